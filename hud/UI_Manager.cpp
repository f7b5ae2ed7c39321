#include "hud/UI_Manager.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <limits>

#include "ads/AdMoment.h"
#include "economy/CarInventory.h"
#include "hud/ChatView.h"
#include "platform/audio/AudioMixer.h"
#include "platform/core/AmountText.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Singleton.h"
#include "platform/core/ValueText.h"
#include "platform/store/PreferencesStore.h"
#include "world/GameManager.h"

namespace carlot {

Ref<UI_Manager> UI_Manager::Instance;

CARLOT_REFLECT(UI_Manager, FIELD(Instance), FIELD(FPS_Canvas), FIELD(VehicleCanvasObj), FIELD(Fader), FIELD(Panels),
               FIELD(TravelPanels), FIELD(BuyBarginPanel), FIELD(SaleBarginPanel), FIELD(purchaseUI), FIELD(PausePanel),
               FIELD(ComputerScreen), FIELD(BarginPanel), FIELD(BusRide), FIELD(TravelingPanel), FIELD(LoadingPanel),
               FIELD(CommunicationPanel), FIELD(NotEnoughCashPanel), FIELD(LotFullPanel), FIELD(CutScenePanel),
               FIELD(BasePanel), FIELD(InstructionsPanel), FIELD(SavePanel), FIELD(SaleAtHighPrice),
               FIELD(ExceededAllowedPrice), FIELD(CarRepairUI), FIELD(CarWashUI), FIELD(RaceUI), FIELD(Racestatus),
               FIELD(RaceLights), FIELD(GetACarFirst), FIELD(SetDestinationAfterCarPurchase), FIELD(timerText),
               FIELD(Balance), FIELD(CarName), FIELD(CarModel), FIELD(CarYear), FIELD(CarPrice),
               FIELD(CarPriceInCommunication), FIELD(RaceStatusTxt), FIELD(RaceBetTxt), FIELD(ComputerScreenName),
               FIELD(ComputerScreenModel), FIELD(ComputerScreenCarYear), FIELD(ComputerScreenCarPrice),
               FIELD(ComputerScreenTextBWEdit), FIELD(CountDown), FIELD(userTextBox), FIELD(sellerTextBox),
               FIELD(VolumeSlider), FIELD(ShiftToFpsBtnInVehicle), FIELD(purchaseButton), FIELD(SaleButton),
               FIELD(TestDriveBtn), FIELD(DoorBtn), FIELD(ComputerBtn), FIELD(ChangePriceOnPCBtn), FIELD(LoanBtn),
               FIELD(NextInInventoryBtn), FIELD(PreviousInInventoryBtn), FIELD(GoToOfficeBtn), FIELD(DriveOwnedCarBtn),
               FIELD(BarginBtn), FIELD(PaintBtn), FIELD(CarWashBtn), FIELD(RepairCarBtn), FIELD(ChatBtn),
               FIELD(TurnToFPSBtn), FIELD(skipCutSceneBtn), FIELD(PriceEditor), FIELD(BuyBarginField),
               FIELD(SaleBarginField), FIELD(TalkView), FIELD(offeredPrice),
               // The dialog's rows, and the refusals before the other side ends the talk, run from 0 to 3.
               FIELD_RANGE(chatIndex, 0, 3), FIELD_RANGE(bargainCount, 0, 3), FIELD(isTimerRunning),
               OP(TurnOffAllPanels), OP(TurnOffChatBtn), OP(Pause), OP(Resume), OP(Home), OP(Quit), OP(VolumeValue),
               OP(StartCustomTimer), OP(UpdateTimerDisplay), OP(TimerEnded), OP(ChatWithSeller), OP(LeaveChat),
               OP(EndNegotiation), OP(UserBargains), OP(UserBargainsForSale), OP(OnInputEnd),
               OP(OnInputEndForBuyBargin), OP(OnInputEndForSaleBargin));

namespace {

constexpr int kRefusalsBeforeLeave = 2;  ///< the proposal after the third refusal only gets told to leave
constexpr std::string_view kHomeScene = "Home";

// The first child of a person in the street is the marker shown while the player talks to them.
SceneObject* MarkerOf(const Ref<SceneObject>& person) {
    SceneObject* p = person.Get();
    return p ? p->Child(0) : nullptr;
}

// "00"-style padding: at least two digits, the sign in front.
std::string TwoDigits(long long value) {
    char buffer[32];
    if (value < 0)
        std::snprintf(buffer, sizeof buffer, "-%02lld", -value);
    else
        std::snprintf(buffer, sizeof buffer, "%02lld", value);
    return buffer;
}

// Whole minutes or seconds of the countdown. A duration typed on the console may be beyond what an int holds, or
// not a number at all; it saturates (nothing is 0) instead of wrapping.
int WholeUnits(float value) {
    double whole = std::floor(static_cast<double>(value));
    if (std::isnan(whole)) return 0;
    if (whole >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    if (whole <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    return static_cast<int>(whole);
}

}  // namespace

// Registering here, not on the first frame, is what lets every other component use the HUD from its own first
// frame on.
void UI_Manager::OnCreated() {
    singleton::RegisterIfNone(Instance, *this);
    auto self = SelfAs<UI_Manager>();
    auto install = [&](const Ref<UiInputField>& field, char (UI_Manager::*filter)(const std::string&, int, char),
                       void (UI_Manager::*ended)(std::string)) {
        UiInputField* f = field.Get();
        if (!f) return;
        f->CharacterFilter = [self, filter](const std::string& text, int index, char c) {
            UI_Manager* ui = self.Get();
            return ui ? (ui->*filter)(text, index, c) : '\0';
        };
        f->OnEndEdit.push_back([self, ended](const std::string& text) {
            if (UI_Manager* ui = self.Get()) (ui->*ended)(text);
        });
    };
    install(PriceEditor, &UI_Manager::ValidateInput, &UI_Manager::OnInputEnd);
    install(BuyBarginField, &UI_Manager::ValidateInputForBuyBargin, &UI_Manager::OnInputEndForBuyBargin);
    install(SaleBarginField, &UI_Manager::ValidateInputForSaleBargin, &UI_Manager::OnInputEndForSaleBargin);
    // A price field's confirm button works only while the field holds a price: confirmed empty (or with a lone
    // "."), it would put on the table the last price typed anywhere, which the player never typed here.
    for (const Ref<UiInputField>& field : {PriceEditor, BuyBarginField, SaleBarginField}) {
        UiInputField* f = field.Get();
        UiButton* confirm = f ? f->SubmitButton.Get() : nullptr;
        if (!confirm) continue;
        confirm->Ready = [field] {
            float value = 0;
            const UiInputField* typed = field.Get();
            return typed && ParseFloatText(typed->Text, value).empty();
        };
    }
}

void UI_Manager::OnFirstFrame() {
    CallLater("TurnOffChatBtn", 1.0f);
    if (SceneObject* hint = GetScene().Find("WalkHint")) m_walkHint = hint->SelfRef();
}

// The walking keys' line tells what the keys do while walking: whenever the walker is off (talking, seated at the
// computer, driving, the race's challenge) it goes, and it comes back with the walker, whichever way that happens.
void UI_Manager::OnFrame() {
    GameManager* game = GameManager::Instance.Get();
    if (!m_walkHint || !game) return;
    SceneObject* walker = game->FPS_Character.Get();
    bool walking = walker && walker->ActiveSelf();
    if (m_walkHint->ActiveSelf() != walking) m_walkHint->SetActive(walking);
}

void UI_Manager::TurnOffAllPanels() {
    for (auto& panel : Panels) Show(panel, false);
}

void UI_Manager::TurnOffChatBtn() {
    Show(ChatBtn, false);
}

void UI_Manager::Pause() {
    // The slider shows the volume as it is: the settings panel or an earlier run may have changed it.
    if (auto* slider = VolumeSlider.Get()) slider->Value = GetEngine().Service<AudioMixer>().Volume();
    Show(PausePanel, true);
    PlaceAdMoment({BannerSwap::ToNative, "PauseButton_Ad_Active", AdType::INTERSTITIAL, "PauseButton_Clicked"});
    GetEngine().Clock().TimeScale = 0;
}

void UI_Manager::Resume() {
    LeaveAdMoment("ResumeButton_Clicked");
    Show(PausePanel, false);
    GetEngine().Clock().TimeScale = 1;
}

void UI_Manager::Home() {
    // Refused before the loading cover goes up: a way home that could never arrive is not started.
    if (!GetEngine().CanLoadScene(kHomeScene)) return;
    StartSequence(sceneLoad());
    PlaceAdMoment({BannerSwap::ToNative, "HomeButton_Ad_Active", AdType::INTERSTITIAL, "HomeButton_Clicked"});
}

// Real time, so that the way home also runs from the pause menu, where game time stands still.
Sequence UI_Manager::sceneLoad() {
    Show(LoadingPanel, true);
    co_await WaitRealSeconds(5);
    GetEngine().LoadScene(kHomeScene);
}

void UI_Manager::Quit() {
    Logger().Info("the player quits the game");
    GetEngine().RequestQuit();
}

void UI_Manager::VolumeValue() {
    if (auto* slider = VolumeSlider.Get()) GetEngine().Service<AudioMixer>().SetVolume(slider->Value);
}

void UI_Manager::StartCustomTimer(float durationInSeconds) {
    if (isTimerRunning) return;
    if (auto* text = timerText.Get())
        if (auto* box = text->Owner().Parent()) box->SetActive(true);
    // This also ends a pending way home: a countdown on screen means play goes on.
    StopAllSequences();
    StartSequence(TimerRoutine(durationInSeconds));
}

Sequence UI_Manager::TimerRoutine(float durationInSeconds) {
    isTimerRunning = true;
    float t = durationInSeconds;
    while (t > 0) {
        UpdateTimerDisplay(t);
        co_await WaitSeconds(1);
        t -= 1;
    }
    TimerEnded();
}

void UI_Manager::UpdateTimerDisplay(float timeInSeconds) {
    int minutes = WholeUnits(timeInSeconds / 60.0f);
    int seconds = WholeUnits(std::fmod(timeInSeconds, 60.0f));
    SetText(timerText, TwoDigits(minutes) + ":" + TwoDigits(seconds));
}

void UI_Manager::TimerEnded() {
    if (auto* text = timerText.Get()) {
        if (auto* box = text->Owner().Parent()) box->SetActive(false);
        text->Text = "00:00";
    }
    isTimerRunning = false;
}

void UI_Manager::ChatWithSeller() {
    TurnOffAllPanels();
    Show(CommunicationPanel, true);
    GameManager* game = GameManager::Instance.Get();
    CarInventory* inventory = CarInventory::Instance.Get();
    float onTable = inventory ? inventory->ActualPrice : 0.0f;
    SceneObject* dialog = CommunicationPanel.Get();
    // The dialog's first child holds what only a seller offers (haggling, buying the car).
    SceneObject* sellerOnly = dialog ? dialog->Child(0) : nullptr;
    int who = game ? game->BuyerSeller : 0;
    if (who == GameManager::kTalkingToBuyer) {
        if (SceneObject* marker = MarkerOf(game->HighlightedBuyer)) marker->SetActive(true);
        offeredPrice = Rand().Range(onTable * 0.5f, onTable + onTable * 0.25f);
        SetText(CarPriceInCommunication, "I am Offering " + AmountText(offeredPrice));
        if (sellerOnly) sellerOnly->SetActive(false);
    } else if (who == GameManager::kTalkingToSeller) {
        if (SceneObject* marker = MarkerOf(game->HighlightedSeller)) marker->SetActive(true);
        SetText(CarPriceInCommunication, "My Demand is $" + AmountText(onTable));
        Logger().Error("Car Price is :" + AmountText(onTable));
        if (sellerOnly) sellerOnly->SetActive(true);
    }
    for (const auto* rows : {&userTextBox, &sellerTextBox})
        for (const auto& row : *rows) SetText(row, {});
    chatIndex = 0;
    bargainCount = 0;
    if (game) Show(game->FPS_Character, false);
    // With the walker's eyes gone, the screen looks at the person and the car the talk is about.
    SceneObject* person = nullptr;
    if (who == GameManager::kTalkingToBuyer) person = game->HighlightedBuyer.Get();
    if (who == GameManager::kTalkingToSeller) person = game->HighlightedSeller.Get();
    if (ChatView* view = TalkView.Get(); view && person && game->FPS_Character)
        view->Frame(*person, game->HighlightedCar.Get(), *game->FPS_Character);
}

// A buyer the player has talked to (its marker shows) goes when the dialog closes; the spawner may send another.
void UI_Manager::LeaveChat() {
    TurnOffAllPanels();
    if (GameManager* game = GameManager::Instance.Get()) {
        if (SceneObject* marker = MarkerOf(game->HighlightedSeller)) marker->SetActive(false);
        if (SceneObject* marker = MarkerOf(game->HighlightedBuyer); marker && marker->ActiveSelf()) {
            Show(ChatBtn, false);
            game->BuyerLeaves(game->HighlightedBuyer, GameManager::BuyerExit::LeftChat);
            GetScene().Destroy(*game->HighlightedBuyer);
        }
        Show(game->FPS_Character, true);
    }
    Show(FPS_Canvas, true);
}

void UI_Manager::EndNegotiation() {
    chatIndex = 0;
    bargainCount = 0;
}

// Each exchange fills row chatIndex: the player's proposal, then the answer, measured against the seller's lowest
// price in single precision (a proposal of exactly the lowest price is a deal). A deal starts the counting afresh
// from row 1.
void UI_Manager::UserBargains(float proposedValue) {
    const int row = chatIndex;
    if (bargainCount > kRefusalsBeforeLeave) {
        WriteChatRow(sellerTextBox, row, "I Think You Should Leave", "sellerTextBox");
        Show(BarginBtn, false);
        Show(purchaseButton, false);
        chatIndex = 0;
        bargainCount = 0;
        return;
    }
    WriteChatRow(userTextBox, row, "How about $" + AmountText(proposedValue) + "?", "userTextBox");
    CarInventory* inventory = CarInventory::Instance.Get();
    float lowest = inventory ? inventory->LowestPrice : 0.0f;
    if (proposedValue < lowest) {
        WriteChatRow(sellerTextBox, row, "That's a no from my side", "sellerTextBox");
        if (chatIndex < std::numeric_limits<int>::max()) chatIndex += 1;  // set from outside, it may be anything
        bargainCount += 1;
        return;
    }
    WriteChatRow(sellerTextBox, row, "Hmm, OK Deal", "sellerTextBox");
    Show(BarginBtn, false);
    if (inventory) inventory->SetActualPrice(proposedValue);
    Logger().Error("Actual Price is :" + AmountText(proposedValue));
    SetText(CarPriceInCommunication, "Deal Closed at $" + AmountText(proposedValue));
    chatIndex = 1;
    bargainCount = 1;
}

void UI_Manager::UserBargainsForSale(float proposedValue) {
    UserBargains(proposedValue);
}

// A row the dialog does not have shows nothing; the exchange itself still counts.
void UI_Manager::WriteChatRow(const std::vector<Ref<UiText>>& rows, int row, std::string line,
                              std::string_view rowsName) {
    if (row < 0 || static_cast<std::size_t>(row) >= rows.size()) {
        Logger().Error("UI_Manager." + std::string(rowsName) + " has no row " + std::to_string(row) + " (it has " +
                       std::to_string(rows.size()) + "): \"" + line +
                       "\" is not shown; give the chat at least 4 rows in the GamePlay scene");
        return;
    }
    SetText(rows[static_cast<std::size_t>(row)], std::move(line));
}

char UI_Manager::PriceCharacter(const std::string& text, char addedChar) {
    if (std::isdigit(static_cast<unsigned char>(addedChar))) return addedChar;
    if (addedChar == '.' && text.find('.') == std::string::npos) return addedChar;
    return '\0';
}

char UI_Manager::ValidateInput(const std::string& text, int, char addedChar) {
    return PriceCharacter(text, addedChar);
}
char UI_Manager::ValidateInputForBuyBargin(const std::string& text, int, char addedChar) {
    return PriceCharacter(text, addedChar);
}
char UI_Manager::ValidateInputForSaleBargin(const std::string& text, int, char addedChar) {
    return PriceCharacter(text, addedChar);
}

// An empty field or a lone "." stores nothing, so "Custom" keeps the last price that was typed.
bool UI_Manager::StoreTypedPrice(const std::string& text) {
    float value = 0;
    if (!ParseFloatText(text, value).empty()) return false;
    Prefs().SetFloat(CarInventory::kCustomPriceKey, value);
    return true;
}

void UI_Manager::OnInputEnd(std::string text) {
    if (StoreTypedPrice(text))
        Logger().Info("Saved value: " + AmountText(Prefs().GetFloat(CarInventory::kCustomPriceKey)));
}

void UI_Manager::OnInputEndForBuyBargin(std::string text) {
    StoreTypedPrice(text);
}

void UI_Manager::OnInputEndForSaleBargin(std::string text) {
    if (StoreTypedPrice(text))
        Logger().Info("Saved value: " + AmountText(Prefs().GetFloat(CarInventory::kCustomPriceKey)));
}

}  // namespace carlot
