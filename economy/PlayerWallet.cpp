#include "economy/PlayerWallet.h"

#include <cmath>

#include "frontend/MenuHandler.h"
#include "hud/UI_Manager.h"
#include "platform/core/AmountText.h"
#include "platform/core/Engine.h"
#include "platform/core/Singleton.h"
#include "platform/store/PreferencesStore.h"
#include "platform/ui/UiText.h"

namespace carlot {

Ref<PlayerWallet> PlayerWallet::Instance;
const std::string PlayerWallet::BALANCE_KEY = "PlayerBalance";

CARLOT_REFLECT(PlayerWallet, FIELD(Instance), FIELD(Balance), FIELD(BALANCE_KEY), FIELD(IsTestCurrency), OP(AddMoney),
               OP(DeductMoney), OP(SaveBalance), OP(LoadBalance), OP(TestCurrency));

namespace {
constexpr float kTestMoney = 10000000.0f;

void ShowOnHud(const std::string& text) {
    UI_Manager* hud = UI_Manager::Instance.Get();
    if (!hud) return;
    if (UiText* balance = hud->Balance.Get()) balance->Text = text;
}
}  // namespace

void PlayerWallet::AddMoney(float amount) {
    if (!CanAdd(amount)) return Refuse("adding", amount);
    Logger().Error("Value Added is: " + AmountText(amount));
    Balance += amount;
    SaveBalance();
}

void PlayerWallet::DeductMoney(float amount) {
    if (!CanAdd(-amount)) return Refuse("deducting", amount);
    Balance -= amount;
    SaveBalance();
}

void PlayerWallet::SaveBalance() {
    // A balance that is no amount would be stored, and the next start would reset the player's cash.
    if (!std::isfinite(Balance)) {
        Logger().Error("PlayerWallet: a balance of " + AmountText(Balance) + " is no amount of cash: it goes back to " +
                       AmountText(m_savedBalance));
        Balance = m_savedBalance;
    }
    if (Balance < 0) Balance = 0;
    m_savedBalance = Balance;
    Prefs().SetFloat(BALANCE_KEY, Balance);
    Prefs().Flush();
    if (GetEngine().ActiveScene().Name() == "Home") {
        if (auto* menu = GetEngine().ActiveScene().FindComponent<MenuHandler>())
            SetText(menu->Currency, AmountText(Balance));
        return;
    }
    ShowOnHud(std::string("$").append(AmountText(Balance)));
}

void PlayerWallet::LoadBalance() {
    PreferencesStore& prefs = Prefs();
    bool usable = false;
    if (prefs.HasKey(BALANCE_KEY)) {
        // A damaged entry must not become the player's cash: it counts as absent, so the scene's balance is used.
        float stored = prefs.GetFloat(BALANCE_KEY, Balance);
        std::string instead = ": starting with " + AmountText(Balance) + " instead";
        if (prefs.KindOf(BALANCE_KEY) != PreferencesStore::Kind::Float)
            Logger().Error(BALANCE_KEY + " is not stored as an amount of cash" + instead);
        else if (!std::isfinite(stored))
            Logger().Error(BALANCE_KEY + " holds " + AmountText(stored) + ", not an amount of cash" + instead);
        else
            usable = true;
        if (usable) Balance = stored;
    }
    m_savedBalance = Balance;
    if (!usable) prefs.SetFloat(BALANCE_KEY, Balance);
    // No currency sign until the first change of cash: the loaded balance has always been shown bare.
    ShowOnHud(AmountText(Balance));
}

bool PlayerWallet::CanAdd(float amount) const {
    return std::isfinite(amount) && std::isfinite(Balance + amount);
}

// A buyer's offer drawn from an extreme price, or an amount typed on the console, must not become the player's cash.
void PlayerWallet::Refuse(std::string_view action, float amount) const {
    Logger().Error("PlayerWallet: " + std::string(action) + " " + AmountText(amount) +
                   " would leave no amount of cash: the balance stays " + AmountText(Balance));
}

void PlayerWallet::TestCurrency() {
    Prefs().SetFloat(BALANCE_KEY, kTestMoney);
}

void PlayerWallet::OnCreated() {
    singleton::RegisterIfNone(Instance, *this);
}

void PlayerWallet::OnFirstFrame() {
    if (IsTestCurrency) TestCurrency();
    LoadBalance();
}

}  // namespace carlot
