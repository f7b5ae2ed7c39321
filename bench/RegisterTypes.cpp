#include "app/GameTypes.h"

// The benchmarks build the game's scenes, whose wiring finds component types by name.
namespace {
[[maybe_unused]] const bool kRegistered = (carlot::RegisterGameTypes(), true);
}
