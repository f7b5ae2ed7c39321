#pragma once

#include <iosfwd>
#include <string>
#include <utility>
#include <vector>

namespace carlot {

// What one run of the autoplay did, for its closing summary: cash over time, the cars bought and sold, the trips,
// auctions and races, how the player got about, and what broke if anything did.
class AutoplayReport {
public:
    struct Trade {
        std::string car;    ///< "Marlow Hatch 1.2 (Car01)"
        std::string where;  ///< "junk yard, haggled from 2000", "at auction", "to a buyer"
        float price = 0;
    };

    std::vector<std::pair<float, float>> cash;  ///< (seconds of play, cash) once a minute and at the end
    std::vector<Trade> bought;
    std::vector<Trade> sold;
    std::string noPurchaseReason;  ///< why nothing was bought, when nothing was
    std::string noSaleReason;      ///< why nothing was sold, when nothing was

    int busRides = 0;
    int menuTrips = 0;  ///< pause, main menu and Play again
    int testDrives = 0;
    int services = 0;  ///< washes, repairs and paint jobs
    int haggles = 0;   ///< talks with a seller in which the player made offers
    int hagglesWon = 0;
    int oddPrices = 0;        ///< odd texts typed into price fields ("1e9", ".", "abc")
    int randomPresses = 0;    ///< buttons pressed at random, as a curious player does
    int listingChanges = 0;   ///< listing prices changed on the office computer
    int listingRefusals = 0;  ///< prices the computer refused
    int buyersTalkedTo = 0;
    int offersTurnedDown = 0;
    int auctionsEntered = 0;
    int auctionLotsWon = 0;
    std::string auctionNote;  ///< why no auction, or how it went
    int racesRun = 0;
    int racesWon = 0;
    int racesRefused = 0;
    int racesDeclined = 0;
    std::string raceNote;  ///< why no race, or how the last challenge went

    float walkedMetres = 0;
    float teleportedMetres = 0;
    int teleports = 0;
    float drivenMetres = 0;
    int carsPutInArrivalZone = 0;  ///< deliveries that fell back to putting the car in the zone
    int recoveries = 0;            ///< the car recovered with the game's button

    int commands = 0;  ///< console commands run
    int commandsRefused = 0;
    int diagnosticLines = 0;  ///< the game's own error-level diagnostics seen
    float playSeconds = 0;
    double wallSeconds = 0;
    std::string broken;  ///< what broke; empty when everything held

    void Print(std::ostream& out) const;
    void PrintSpeed(std::ostream& err) const;  ///< the play time against the wall time: what the machine made of it
};

}  // namespace carlot
