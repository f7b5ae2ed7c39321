#pragma once

#include <string>
#include <string_view>

#include "economy/Books.h"
#include "platform/core/Reflection.h"

namespace carlot {

// The player's cash, and the only owner of the stored balance: it loads it when play begins, and every change of
// cash, made here or by a Part that sets Balance itself, ends in SaveBalance(), which clamps at zero, stores,
// flushes and refreshes the balance on screen. One wallet lives in the play scene and one in the main menu.
class PlayerWallet : public Component {
    CARLOT_COMPONENT(PlayerWallet)
public:
    static Ref<PlayerWallet> Instance;  ///< the first live wallet; a later one leaves it in place
    float Balance = 5000.0f;            ///< whole currency units; fractions are possible after haggling
    static const std::string BALANCE_KEY;
    bool IsTestCurrency = false;  ///< test money: every start of play stores 10,000,000

    // Moving cash. Neither tests what the player can afford: callers that want a refusal test Balance first, and a
    // shortfall ends at 0. What is no amount of cash is refused, with a log line, and the balance stays: an amount
    // that is not finite, or one that would leave the balance so. A balance set to such a value by a caller goes
    // back to the last one saved.
    void AddMoney(float amount);
    void DeductMoney(float amount);
    void SaveBalance();
    bool CanAdd(float amount) const;  ///< whether AddMoney takes it (DeductMoney takes what CanAdd(-amount) does)

    // The books: every change of cash is booked by SaveBalance() in the same commit, with the kind and car named
    // here before the change; a change nobody named (the console, a Part setting Balance) is an adjustment.
    void NextChangeIs(Books::Kind kind, std::string_view car = {});

    // The stored balance.
    void LoadBalance();
    void TestCurrency();

    void OnCreated() override;
    void OnFirstFrame() override;

private:
    void Refuse(std::string_view action, float amount);
    void BookOutsideChange();
    void Book(Books::Kind kind, double amount, std::string car);
    Books::Kind m_nextKind = Books::Kind::Adjustment;
    std::string m_nextCar;
    float m_savedBalance = 5000.0f;  ///< the balance as last loaded or saved
};

}  // namespace carlot
