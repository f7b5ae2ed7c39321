#pragma once

#include <string>

namespace carlot {

// What a recording names as the build that made it: the commit the game was built from when the build knew it
// ("commit 89d0f83…"), else a digest of the executable ("binary 1f2e…"). A replay refuses another build's.
class BuildId {
public:
    static const std::string& Get();
};

}  // namespace carlot
