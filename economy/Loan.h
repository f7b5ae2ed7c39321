#pragma once

#include <string_view>

namespace carlot {

class CarInventory;
class PlayerWallet;
class PreferencesStore;

// A way back for a player left with no car and too little cash for the cheapest one: the office computer lends
// what buys it and a bus ride there, and each sale after pays a share of its offer back until the loan is cleared.
// The sum owed is kept in the store, written in the same commit as the cash it moves.
class Loan {
public:
    static constexpr std::string_view kOwedKey = "Loan.Owed";
    static constexpr float kRepaidShare = 0.25f;  ///< of each sale's offer, until the loan is cleared
    static constexpr float kRoundedTo = 100;

    static float Owed(const PreferencesStore& store);
    // The sum the computer offers now: the cheapest car's lowest price and a fare, rounded up to the next 100; 0
    // while the player owns a car, has that much cash, or owes on another loan.
    static float Offered(const CarInventory& inventory, const PlayerWallet& wallet, const PreferencesStore& store);
    static float Repayment(float offer, float owed);  ///< what a sale at this offer pays back
};

}  // namespace carlot
