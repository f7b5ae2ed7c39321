/*
 * Stops a fuzz run when a property fails and registers the game's component types.
 */
#include "tests/fuzz/FuzzCheck.h"

#include <cstdio>
#include <cstdlib>

#include "app/GameTypes.h"

namespace carlot::fuzz {

void Failed(std::string_view what) {
    // The view need not end in a NUL, so its length is passed as the precision.
    std::fprintf(stderr, "property failed: %.*s\n", static_cast<int>(what.size()), what.data());
    std::abort();
}

void RegisterTypesOnce() {
    // A local static is initialised once, so repeated calls register nothing again.
    static const bool registered = (RegisterGameTypes(), true);
    (void)registered;
}

}  // namespace carlot::fuzz
