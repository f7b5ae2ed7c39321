#pragma once

#include <string>
#include <vector>

namespace carlot {

// Where the time of each frame went, and whether a full-screen HUD panel (a full-screen ad) hid the world in it:
// the frames in which such a panel came or went are the ones players feel as a hitch, and this tells them apart
// from the frames between.
class FrameStatsAroundCovers {
public:
    // Milliseconds of one frame, phase by phase, in the order the frame runs them.
    struct Frame {
        double Input = 0;    ///< events, the HUD's input, the walker and the car's keys
        double Game = 0;     ///< the game's frame and the sound
        double World = 0;    ///< collecting the scene, drawing it and its shadows, to the GPU's end
        double Minimap = 0;  ///< the minimap's pictures, to the GPU's end
        double Hud = 0;      ///< the HUD, the overlays and their drawing, to the GPU's end
        double Present = 0;  ///< the swap
        bool Covered = false;
        double Total() const { return Input + Game + World + Minimap + Hud + Present; }
    };

    static constexpr int kBefore = 2, kAfter = 3;  ///< frames shown around each change

    void Add(const Frame& frame) { m_frames.push_back(frame); }
    std::size_t Shows() const;

    // One line per frame around each show and hide, then the medians and the worst of the frames in which a
    // panel came, in which it went, and of those between with the world in view. Empty when no panel came or went.
    std::string Report() const;

private:
    std::vector<std::size_t> Changes() const;

    std::vector<Frame> m_frames;
};

}  // namespace carlot
