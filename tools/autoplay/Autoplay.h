#pragma once

#include <iosfwd>

#include "app/CommandLine.h"
#include "platform/core/Engine.h"
#include "tools/autoplay/AutoplayAuction.h"
#include "tools/autoplay/AutoplayBus.h"
#include "tools/autoplay/AutoplayBuying.h"
#include "tools/autoplay/AutoplayDrive.h"
#include "tools/autoplay/AutoplayHabits.h"
#include "tools/autoplay/AutoplayListing.h"
#include "tools/autoplay/AutoplayMenu.h"
#include "tools/autoplay/AutoplayPlayer.h"
#include "tools/autoplay/AutoplayRace.h"
#include "tools/autoplay/AutoplayReport.h"
#include "tools/autoplay/AutoplaySelling.h"
#include "tools/autoplay/AutoplayWalk.h"

namespace carlot {

// The game playing itself, as a player would, for a span of play: from the logo through the main menu into the
// city, it looks at cars and haggles with their sellers, buys, drives its cars to the office on the roads, lists
// them on the office computer, sells them to the buyers who come, rides the bus, bids at the auction, races for a
// bet and goes back to the main menu once. It acts only through the console, the player's doors: buttons clicked by
// path, prices typed key by key, the walker walked (or put next to what it goes to, when that is far or the walk
// stalls) and the car's pedals and wheel. It decides from what the scene shows: the cash on the HUD, the car card,
// the people about, the office computer, the auction's lot card. After every frame AutoplayChecks looks at what
// must always hold; the first thing that breaks ends the run. Each activity is a class of its own; this one decides
// what to do next.
class Autoplay {
public:
    Autoplay(Engine& engine, std::ostream& out);

    // Plays for `seconds` of play (frames of 1/60 s) from the scene loaded now, writing a line per action; returns
    // 0, or 1 when something broke. The summary is printed by the caller from Report().
    int Play(float seconds);
    AutoplayReport& Report() { return m_player.report; }

private:
    // What to do next, from where the player is, the cash on the HUD and the cars the player has.
    bool PlayATurn();
    void Summarise();

    AutoplayPlayer m_player;
    AutoplayHabits m_habits{m_player};
    AutoplayWalk m_walk{m_player};
    AutoplayDrive m_drive{m_player, m_habits};
    AutoplayBus m_bus{m_player, m_walk};
    AutoplayMenu m_menu{m_player, m_habits};
    AutoplayBuying m_buying{m_player, m_walk, m_drive, m_habits};
    AutoplayListing m_listing{m_player, m_walk};
    AutoplaySelling m_selling{m_player, m_walk, m_listing, m_habits};
    AutoplayAuction m_auction{m_player, m_walk, m_habits};
    AutoplayRace m_race{m_player, m_walk};
};

// Runs the autoplay from the game's first scene for the minutes asked for, then prints the summary to `out`.
int RunAutoplay(Engine& engine, const CommandLine& options, std::ostream& out, std::ostream& err);

}  // namespace carlot
