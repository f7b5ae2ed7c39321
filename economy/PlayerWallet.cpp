#include "economy/PlayerWallet.h"

#include <cmath>

#include "economy/Career.h"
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
    BookOutsideChange();
    Balance += amount;
    SaveBalance();
}

void PlayerWallet::DeductMoney(float amount) {
    if (!CanAdd(-amount)) return Refuse("deducting", amount);
    BookOutsideChange();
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
    // What the wallet actually changed: a charge beyond the cash is booked as the cash it took.
    const double change = static_cast<double>(Balance) - static_cast<double>(m_savedBalance);
    if (change != 0) Book(m_nextKind, change, std::move(m_nextCar));
    m_nextKind = Books::Kind::Adjustment;
    m_nextCar.clear();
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
    // A balance the books do not explain (an older save, the test currency, the console) is booked as it stands;
    // it lands with the next commit, and a load before that books it again the same way.
    if (!Books::Started(prefs))
        Book(Books::Kind::Opening, Balance, {});
    else if (const double sum = Books::Sum(prefs); !Books::Agrees(sum, Balance))
        Book(Books::Kind::Adjustment, static_cast<double>(Balance) - sum, {});
    // No currency sign until the first change of cash: the loaded balance has always been shown bare.
    ShowOnHud(AmountText(Balance));
}

bool PlayerWallet::CanAdd(float amount) const {
    return std::isfinite(amount) && std::isfinite(Balance + amount);
}

// A buyer's offer drawn from an extreme price, or an amount typed on the console, must not become the player's cash;
// the kind named for it is not left to a later change.
void PlayerWallet::Refuse(std::string_view action, float amount) {
    m_nextKind = Books::Kind::Adjustment;
    m_nextCar.clear();
    Logger().Error("PlayerWallet: " + std::string(action) + " " + AmountText(amount) +
                   " would leave no amount of cash: the balance stays " + AmountText(Balance));
}

void PlayerWallet::NextChangeIs(Books::Kind kind, std::string_view car) {
    m_nextKind = kind;
    m_nextCar = std::string(car);
}

// A balance set from outside since the last save (the console) is booked before the change that follows it.
void PlayerWallet::BookOutsideChange() {
    if (!std::isfinite(Balance) || Balance == m_savedBalance) return;
    Book(Books::Kind::Adjustment, static_cast<double>(Balance) - static_cast<double>(m_savedBalance), {});
    m_savedBalance = Balance;
}

void PlayerWallet::Book(Books::Kind kind, double amount, std::string car) {
    const Career* career = Career::Instance.Get();
    Books::Add(Prefs(), {kind, amount, career ? career->PlayTime() : Clock().Time, std::move(car)});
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
