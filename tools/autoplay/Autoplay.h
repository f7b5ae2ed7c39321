#pragma once

#include <functional>
#include <iosfwd>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/CommandLine.h"
#include "app/Console.h"
#include "platform/core/Engine.h"
#include "tools/autoplay/AutoplayChecks.h"
#include "tools/autoplay/AutoplayDriver.h"
#include "tools/autoplay/AutoplayReport.h"

namespace carlot {

// The game playing itself, as a player would, for a span of play: from the logo through the main menu into the
// city, it looks at cars and haggles with their sellers, buys, drives its cars to the office on the roads, lists
// them on the office computer, sells them to the buyers who come, rides the bus, bids at the auction, races for a
// bet and goes back to the main menu once. It acts only through the console, the player's doors: buttons clicked by
// path, prices typed key by key, the walker walked (or put next to what it goes to, when that is far or the walk
// stalls) and the car's pedals and wheel. It decides from what the scene shows: the cash on the HUD, the car card,
// the people about, the office computer, the auction's lot card. After every frame AutoplayChecks looks at what
// must always hold; the first thing that breaks ends the run.
class Autoplay {
public:
    Autoplay(Engine& engine, std::ostream& out);

    // Plays for `seconds` of play (frames of 1/60 s) from the scene loaded now, writing a line per action; returns
    // 0, or 1 when something broke. The summary is printed by the caller from Report().
    int Play(float seconds);
    AutoplayReport& Report() { return m_report; }

private:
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

    // Time: every frame goes through Step, which runs the checks after it. All return false once the run is over
    // (out of time, or something broke); WaitFor also when `done` did not come true in time.
    bool Step(int frames = 1);
    bool Wait(float seconds);
    bool React();  ///< the moment a player takes between seeing something and pressing a button
    bool WaitFor(const Check& done, float seconds);
    bool Running() const;
    float Now() const;
    void AfterFrame();
    void Broke(const std::string& what);

    // The player's doors, through the console. Each returns whether the game took it; a refusal is told.
    bool Do(const std::string& command, bool quiet = false);
    bool Click(std::string_view path);
    bool Type(std::string_view field, std::string_view text);
    bool SetInput(std::string_view car, std::string_view field, float value);
    void Say(std::string_view line);

    // What the scene shows.
    SceneObject* Find(std::string_view path) const;
    bool Shown(std::string_view path) const;
    std::string TextOf(std::string_view path) const;
    float Cash() const;
    Vec3 WalkerAt() const;
    bool InScene(std::string_view name) const;

    // Getting about.
    bool WalkTo(std::string_view target, const Check& arrived, std::string_view what, bool detoured = false);
    bool WalkStraight(Vec3 point);
    bool Teleport(std::string_view target, const Check& arrived);
    bool RideBusTo(const std::string& location);
    bool LeaveOffice();
    bool DriveAlong(const std::string& car, std::string_view target, const Check& arrived, std::string_view what);
    bool DriveToOffice(const std::string& car);
    bool ServiceOnTheWay(const std::string& car);
    bool WaitForReload(float seconds);

    // The flows of the game.
    bool ReachMenu();
    bool PlayFromMenu();
    bool MenuTrip();
    void AnswerConsent();
    bool PlayATurn();
    void Unstick();  ///< ClosePanels, then GetOutOfCar
    void ClosePanels();
    void GetOutOfCar();
    void PressSomething();
    std::string WhereToBuy(float cash);
    bool BuyACar(const std::string& location);
    std::optional<float> Haggle(float asking);
    bool TestDrive(const std::string& car);
    bool SellAtOffice(float patience);
    bool ListOnComputer();
    bool SellToBuyer(SceneObject& buyer);
    bool Auction();
    bool Race();
    void NoteOwnedAtOffice();

    std::string LocationOf(Vec3 position) const;
    std::vector<SceneObject*> CarsForSale() const;
    OwnedCar* Owned(std::string_view path);
    std::string CarName(std::string_view path) const;
    std::string DrivenCar() const;
    Check AtCard(const std::string& car);
    int ParkingSlots() const;

    Engine& m_engine;
    std::ostream& m_out;
    Console m_console;
    AutoplayChecks m_checks;
    AutoplayReport m_report;
    AutoplayDriver m_driver;

    float m_end = 0;
    float m_start = 0;
    float m_nextCashSample = 0;
    bool m_broken = false;
    Ref<SceneObject> m_sceneMarker;  ///< an object of the scene last seen: empty once that scene is replaced
    int m_sceneFrames = 0;           ///< frames run in the scene now loaded
    bool m_parkingDue = false;       ///< the play scene just loaded: its cars' slots are checked after a frame
    mutable std::map<std::string, Ref<SceneObject>, std::less<>> m_found;  ///< objects by path, in this scene

    std::string m_location = "Office";
    bool m_waitedHere = false;  ///< the office's buyers have had their chance since the last trip
    std::vector<OwnedCar> m_owned;
    std::map<std::string, float> m_asking;         ///< car path -> the price on its card, as seen
    std::vector<Ref<SceneObject>> m_passedBuyers;  ///< talked to, or out of reach
    float m_bestOffer = 0;
    bool m_auctionDone = false;
    bool m_raceTried = false;
    float m_raceStake = 0;  ///< the stake of the last challenge heard, 0 before any
    int m_raceChallenges = 0;
    bool m_menuTripDone = false;
    bool m_testDriveDone = false;
};

// Runs the autoplay from the game's first scene for the minutes asked for, then prints the summary to `out`.
int RunAutoplay(Engine& engine, const CommandLine& options, std::ostream& out, std::ostream& err);

}  // namespace carlot
