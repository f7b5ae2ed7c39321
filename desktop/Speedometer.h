#pragma once

struct ImDrawList;
struct ImFont;

namespace carlot {

class Scene;

// The speedometer while the player drives: a dial from 0 to 200 km/h with its needle and the speed in figures,
// low on the screen between the driving hint and the driving buttons. It reads the speed the scene holds
// (SpeedReading) and draws nothing while nobody drives.
class Speedometer {
public:
    // `scale` turns the HUD canvas's points into the window's.
    static void Draw(ImDrawList& list, Scene& scene, ImFont* font, float scale);
};

}  // namespace carlot
