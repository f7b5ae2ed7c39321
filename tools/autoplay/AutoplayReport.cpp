#include "tools/autoplay/AutoplayReport.h"

#include <cmath>
#include <cstdio>
#include <ostream>

#include "platform/core/AmountText.h"

namespace carlot {

namespace {

std::string Fixed(double value, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

std::string Clock(float seconds) {
    int whole = static_cast<int>(std::lround(seconds));
    char text[32];
    std::snprintf(text, sizeof text, "%d:%02d", whole / 60, whole % 60);
    return text;
}

void PrintTrades(std::ostream& out, const char* what, const std::vector<AutoplayReport::Trade>& trades,
                 const std::string& reason) {
    out << "  " << what << ": " << trades.size();
    if (trades.empty() && !reason.empty()) out << " (" << reason << ")";
    out << "\n";
    for (const auto& trade : trades)
        out << "    " << trade.car << ", " << trade.where << ": $" << AmountText(trade.price) << "\n";
}

}  // namespace

void AutoplayReport::Print(std::ostream& out) const {
    out << "summary: " << Fixed(playSeconds, 1) << " s of play\n";
    out << "  cash:";
    for (const auto& [seconds, amount] : cash) out << " " << Clock(seconds) << " $" << AmountText(amount);
    out << "\n";
    PrintTrades(out, "cars bought", bought, noPurchaseReason);
    PrintTrades(out, "cars sold", sold, noSaleReason);
    out << "  haggling: " << haggles << " with sellers, " << hagglesWon << " deals; buyers: " << buyersTalkedTo
        << " talked to, " << offersTurnedDown << " offers turned down; office computer: " << listingChanges
        << " prices listed, " << listingRefusals << " refused\n";
    out << "  bus rides: " << busRides << "; test drives: " << testDrives
        << "; washes, repairs and paint jobs: " << services << "; back to the main menu: " << menuTrips << "\n";
    out << "  auctions: " << auctionsEntered << " entered, " << auctionLotsWon << " lots won";
    if (!auctionNote.empty()) out << " (" << auctionNote << ")";
    out << "\n";
    out << "  races: " << racesRun << " run, " << racesWon << " won, " << racesRefused << " refused, " << racesDeclined
        << " declined";
    if (!raceNote.empty()) out << " (" << raceNote << ")";
    out << "\n";
    out << "  on foot: " << Fixed(walkedMetres, 0) << " m walked, " << Fixed(teleportedMetres, 0) << " m teleported ("
        << teleports << " times); driving: " << Fixed(drivenMetres, 0) << " m, " << carsPutInArrivalZone
        << " cars put in the office's arrival zone, " << recoveries << " recoveries\n";
    out << "  odd prices typed: " << oddPrices << "; buttons pressed at random: " << randomPresses << "\n";
    out << "  console commands: " << commands << ", " << commandsRefused << " refused; the game's diagnostics at "
        << "error level: " << diagnosticLines << "\n";
    if (broken.empty())
        out << "  every check held\n";
    else
        out << "  BROKEN: " << broken << "\n";
}

void AutoplayReport::PrintSpeed(std::ostream& err) const {
    err << "autoplay: " << Fixed(playSeconds, 1) << " s of play in " << Fixed(wallSeconds, 2) << " s";
    if (wallSeconds > 0) err << " (" << Fixed(playSeconds / wallSeconds, 0) << " times real time)";
    err << "\n";
}

}  // namespace carlot
