// No test reaches any address but the loopback: the whole test binary, and every copy of the game it starts, runs
// with the HTTP client refusing every other address before any name is looked up. ctest sets the same.
#include <cstdlib>

namespace {

const bool kLoopbackOnly = [] {
    setenv("CARLOT_LOOPBACK_ONLY", "1", 1);
    return true;
}();

}  // namespace
