#pragma once

#include <string>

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

    // Moving cash. Neither refuses: callers that want a refusal test Balance first; a shortfall ends at 0.
    void AddMoney(float amount);
    void DeductMoney(float amount);
    void SaveBalance();

    // The stored balance.
    void LoadBalance();
    void TestCurrency();

    void OnCreated() override;
    void OnFirstFrame() override;
};

}  // namespace carlot
