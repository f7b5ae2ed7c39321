/*
 * Keeps one entry per path and compares whole texts, not file times, to decide whether the stored
 * document still serves.
 */
#include "app/gameplay/ContentFiles.h"

#include <fstream>
#include <iterator>

namespace carlot {

JsonDocument ContentFiles::Read(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        // Dropping the entry means a file that becomes readable again is parsed anew, even with
        // its old text.
        m_files.erase(file);
        return JsonDocument::ReadFile(file);  // which names what went wrong
    }
    std::string text(std::istreambuf_iterator<char>(in), {});
    auto it = m_files.find(file);
    if (it != m_files.end() && it->second.text == text && it->second.document.Problems().empty())
        return it->second.document;
    JsonDocument document = JsonDocument::Parse(text, file.filename().string());
    m_files[file] = {std::move(text), document};
    return document;
}

}  // namespace carlot
