#pragma once

#include <string>
#include <string_view>

namespace carlot {

class Engine;

// Where a screenshot of the play scene is taken from, by name: one of the six places (Office, MarketPlace...), seen
// through the walker's eyes where the bus leaves the player, or one of the work bays (CarWash, RepairBay,
// PaintPlatform) seen from beside it. The intro counts as seen, so the picture shows the city as it is played.
class ScreenshotSpot {
public:
    static bool Known(std::string_view name);
    static std::string NameList();  ///< "Office, MarketPlace, ..., PaintPlatform", for messages

    // Before the play scene is built: its start-up will place the walker at the place (at the office for a bay).
    static void BeforeLoad(Engine& engine, std::string_view name);
    // Once the scene has started: a bay's view, and the sky of that name when one is given ("" keeps the sky the
    // start-up chose). Returns "" or why not.
    static std::string Arrange(Engine& engine, std::string_view name, std::string_view sky);
};

}  // namespace carlot
