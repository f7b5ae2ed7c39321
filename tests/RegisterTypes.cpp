#include "app/GameTypes.h"

// Every test finds the game's component types by name, as the game does, so they are registered before any test runs.
namespace {
[[maybe_unused]] const bool kRegistered = (carlot::RegisterGameTypes(), true);
}
