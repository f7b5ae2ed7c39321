#pragma once

#include <filesystem>

namespace carlot {

// One fresh folder for every bench that writes files, so the store and plain-file writes hit the same disk; it is
// removed when the bench run ends. CARLOT_BENCH_DIR picks the disk; otherwise it is made under the system's
// temporary folder. Empty when it cannot be made.
const std::filesystem::path& BenchFolder();

}  // namespace carlot
