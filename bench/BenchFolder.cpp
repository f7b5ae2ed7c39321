/*
 * A static object makes the folder on the first call and deletes it when the process exits
 * normally, so all callers share one path.
 */
#include "bench/BenchFolder.h"

#include <cstdlib>
#include <string>

namespace carlot {

namespace {
namespace fs = std::filesystem;

class Folder {
public:
    Folder() {
        const char* chosen = std::getenv("CARLOT_BENCH_DIR");
        std::string pattern =
            ((chosen && *chosen) ? fs::path(chosen) : fs::temp_directory_path()) / "carlot-bench-XXXXXX";
        // mkdtemp fills in the six X's in place; if it fails, the path stays empty and the
        // destructor removes nothing.
        if (mkdtemp(pattern.data())) m_path = pattern;
    }
    ~Folder() {
        std::error_code ignored;
        if (!m_path.empty()) fs::remove_all(m_path, ignored);
    }
    const fs::path& Path() const { return m_path; }

private:
    fs::path m_path;
};
}  // namespace

const std::filesystem::path& BenchFolder() {
    static Folder folder;
    return folder.Path();
}

}  // namespace carlot
