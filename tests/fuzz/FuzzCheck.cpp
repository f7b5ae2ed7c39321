#include "tests/fuzz/FuzzCheck.h"

#include <cstdio>
#include <cstdlib>

#include "app/GameAssets.h"
#include "app/GameTypes.h"

namespace carlot::fuzz {

void Failed(std::string_view what) {
    // The view need not end in a NUL, so its length is passed as the precision.
    std::fprintf(stderr, "property failed: %.*s\n", static_cast<int>(what.size()), what.data());
    std::abort();
}

void RegisterTypesOnce() {
    static const bool registered = (RegisterGameTypes(), GameAssets::Use(CARLOT_TEST_ASSETS_DIR), true);
    (void)registered;
}

}  // namespace carlot::fuzz
