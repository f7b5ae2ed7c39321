#pragma once

#include <string>

namespace carlot {

class Engine;

// Where a run got to, as a recording's end and its replay compare it: the store's keys and values, and the scene's
// cash, owned cars, location and each owned car's place. State is the same in words ("cash 5000; location
// Office; cars: Car01 at 1.5 0 -3"), Value a digest of all of it.
struct ReplayDigest {
    std::string Value;
    std::string State;

    static ReplayDigest Of(Engine& engine);
};

}  // namespace carlot
