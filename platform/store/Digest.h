#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace carlot {

// A 64-bit FNV-1a digest, for telling whether two runs, builds or folders are the same (not for secrets). Text()
// is sixteen lower-case hex digits.
class Digest {
public:
    Digest& Add(std::string_view bytes);
    Digest& Add(std::int64_t number);
    std::uint64_t Value() const { return m_value; }
    std::string Text() const;

    // Every regular file below `folder`, by path relative to it in sorted order, names and contents. Returns "" when
    // the folder cannot be read.
    static std::string OfFolder(const std::filesystem::path& folder);
    // One file's contents; "" when it cannot be read.
    static std::string OfFile(const std::filesystem::path& file);

private:
    std::uint64_t m_value = 14695981039346656037ull;
};

}  // namespace carlot
