#include "desktop/FrameProbe.h"

#include <SDL.h>

namespace carlot {

std::uint64_t FrameProbe::Now() {
    return SDL_GetPerformanceCounter();
}

double FrameProbe::Seconds(std::uint64_t from, std::uint64_t to) {
    return static_cast<double>(to - from) / static_cast<double>(SDL_GetPerformanceFrequency());
}

double FrameProbe::Milliseconds(std::uint64_t from, std::uint64_t to) {
    return Seconds(from, to) * 1000.0;
}

}  // namespace carlot
