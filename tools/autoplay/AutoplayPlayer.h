#pragma once

#include <functional>
#include <iosfwd>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "app/Console.h"
#include "platform/core/Engine.h"
#include "tools/autoplay/AutoplayChecks.h"
#include "tools/autoplay/AutoplayReport.h"
#include "tools/autoplay/LayoutElements.h"

namespace carlot {

// The player the autoplay plays as, shared by every activity: its time (every frame goes through Step, and the
// checks run after it), its doors into the game (the console: buttons clicked by path, text typed, the car's
// pedals), what it sees (the scene's objects, the HUD's elements by their names in the layout) and what it knows
// (its cars, where it is).
class AutoplayPlayer {
public:
    struct OwnedCar {
        std::string path;  ///< "/Cars/Car03"
        std::string name;  ///< as the car card gives it
        float paid = 0;
        float listed = 0;  ///< the price on the office computer
        bool listingChanged = false;
        bool atOffice = false;  ///< in its slot (false while a won lot waits on the auction stage)
        float since = 0;        ///< seconds of play when it was last seen arriving in its slot
    };
    using Check = std::function<bool()>;

    static constexpr float kFrameSeconds = 1.0f / 60.0f;
    static constexpr const char* kWalker = "/FPS_Character";

    AutoplayPlayer(Engine& engine, std::ostream& out);

    // The span of play, `seconds` long from the frame now.
    void Begin(float seconds);

    // Time. All return false once the run is over (out of time, or something broke); WaitFor also when `done` did
    // not come true in time.
    bool Step(int frames = 1);
    bool Wait(float seconds);
    bool React();  ///< the moment a player takes between seeing something and pressing a button
    bool WaitFor(const Check& done, float seconds);
    bool WaitForReload(float seconds);  ///< until the scene has been replaced and has run two frames
    bool Running() const;
    float Now() const;
    float StartedAt() const { return m_start; }
    void AfterFrame();
    void Broke(const std::string& what);
    bool IsBroken() const { return m_broken; }

    // The player's doors, through the console. Each returns whether the game took it; a refusal is told.
    bool Do(const std::string& command, bool quiet = false);
    bool Click(std::string_view path);
    bool Type(std::string_view field, std::string_view text);
    bool SetInput(std::string_view car, std::string_view field, float value);
    void Say(std::string_view line);

    // What the scene shows. Hud and Menu give the path of an element of the play scene's HUD (assets/hud.json) or
    // of the main menu (assets/home.json) by its name in the layout; a name the layout lacks ends the run.
    std::string Hud(std::string_view name);
    std::string Menu(std::string_view name);
    SceneObject* Find(std::string_view path) const;
    bool Shown(std::string_view path) const;
    std::string TextOf(std::string_view path) const;
    float Cash();
    Vec3 WalkerAt() const;
    bool InScene(std::string_view name) const;
    const Ref<SceneObject>& SceneMarker() const { return m_sceneMarker; }
    int SceneFrames() const { return m_sceneFrames; }

    // What the player knows of the city and of its cars.
    std::string LocationOf(Vec3 position) const;
    std::vector<SceneObject*> CarsForSale() const;
    OwnedCar* Owned(std::string_view path);
    std::string CarName(std::string_view path) const;
    std::string DrivenCar() const;
    Check AtCard(const std::string& car);
    int ParkingSlots() const;
    int CarsAtOffice() const;
    void NoteOwnedAtOffice();
    void ArrivedAt(const std::string& location);  ///< a bus ride, a drive or a load of the scene put the player here

    Engine& engine;
    AutoplayChecks checks;
    AutoplayReport report;
    std::vector<OwnedCar> owned;
    std::string location = "Office";
    bool waitedHere = false;  ///< the office's buyers have had their chance since the last trip

private:
    std::ostream& m_out;
    Console m_console;
    LayoutElements m_hud{"/HUD", "assets/hud.json"};
    LayoutElements m_menu{"/Screen", "assets/home.json"};

    float m_end = 0;
    float m_start = 0;
    float m_nextCashSample = 0;
    bool m_broken = false;
    Ref<SceneObject> m_sceneMarker;  ///< an object of the scene last seen: empty once that scene is replaced
    int m_sceneFrames = 0;           ///< frames run in the scene now loaded
    bool m_parkingDue = false;       ///< the play scene just loaded: its cars' slots are checked after a frame
    mutable std::map<std::string, Ref<SceneObject>, std::less<>> m_found;  ///< objects by path, in this scene
};

}  // namespace carlot
