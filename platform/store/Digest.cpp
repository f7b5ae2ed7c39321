#include "platform/store/Digest.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <vector>

namespace carlot {

namespace {

// Adds a file's bytes; false when it cannot be read.
bool AddFile(Digest& digest, const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    std::array<char, 65536> buffer{};
    while (in) {
        in.read(buffer.data(), buffer.size());
        digest.Add(std::string_view(buffer.data(), static_cast<std::size_t>(in.gcount())));
    }
    return !in.bad();
}

}  // namespace

Digest& Digest::Add(std::string_view bytes) {
    for (unsigned char c : bytes) {
        m_value ^= c;
        m_value *= 1099511628211ull;
    }
    return *this;
}

Digest& Digest::Add(std::int64_t number) {
    return Add(std::to_string(number) + ";");
}

std::string Digest::Text() const {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string text(16, '0');
    for (int i = 0; i < 16; ++i) text[15 - i] = kHex[(m_value >> (4 * i)) & 0xf];
    return text;
}

std::string Digest::OfFolder(const std::filesystem::path& folder) {
    std::error_code error;
    std::vector<std::filesystem::path> files;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error))
        if (it->is_regular_file(error)) files.push_back(it->path().lexically_relative(folder));
    if (error) return {};
    std::sort(files.begin(), files.end());
    Digest digest;
    for (const auto& file : files) {
        const std::string name = file.generic_string();
        digest.Add(static_cast<std::int64_t>(name.size())).Add(name);
        if (!AddFile(digest, folder / file)) return {};
    }
    return digest.Text();
}

std::string Digest::OfFile(const std::filesystem::path& file) {
    Digest digest;
    return AddFile(digest, file) ? digest.Text() : std::string();
}

}  // namespace carlot
