#pragma once

#include <string>
#include <vector>

#include "platform/core/Reflection.h"
#include "platform/core/Sequence.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiInputField.h"
#include "platform/ui/UiSlider.h"
#include "platform/ui/UiText.h"

namespace carlot {

class ChatView;

// The heads-up display of the city: every canvas, panel, button, text and price field the game shows or fills.
// Other game code never looks HUD elements up; it switches and fills them through UI_Manager::Instance and these
// fields. Its own behaviour is small: closing panels, pause and home, the master volume and one countdown timer.
// Registered as soon as it is created, before any object's first frame, so everyone can use it from their own
// first frame on.
class UI_Manager : public Component {
    CARLOT_COMPONENT(UI_Manager)
public:
    static Ref<UI_Manager> Instance;

    // Canvases and panels.
    Ref<SceneObject> FPS_Canvas;        ///< controls and HUD while walking
    Ref<SceneObject> VehicleCanvasObj;  ///< controls and HUD while driving
    Ref<SceneObject> Fader;
    std::vector<Ref<SceneObject>> Panels;        ///< every panel TurnOffAllPanels closes
    std::vector<Ref<SceneObject>> TravelPanels;  ///< one view per bus destination
    Ref<SceneObject> BuyBarginPanel;
    Ref<SceneObject> SaleBarginPanel;
    Ref<SceneObject> purchaseUI;  ///< the car card with its buttons
    Ref<SceneObject> PausePanel;
    Ref<SceneObject> ComputerScreen;
    Ref<SceneObject> BarginPanel;
    Ref<SceneObject> BusRide;
    Ref<SceneObject> TravelingPanel;
    Ref<SceneObject> LoadingPanel;
    Ref<SceneObject> CommunicationPanel;  ///< the chat dialog; its first child shows while talking to a seller
    Ref<SceneObject> NotEnoughCashPanel;
    Ref<SceneObject> LotFullPanel;  ///< a purchase refused because every parking slot is taken
    Ref<SceneObject> CutScenePanel;
    Ref<SceneObject> BasePanel;
    Ref<SceneObject> InstructionsPanel;
    Ref<SceneObject> SavePanel;
    Ref<SceneObject> SaleAtHighPrice;  ///< child 0's child 0 holds the notice text; child 1 flashes
    Ref<SceneObject> ExceededAllowedPrice;
    Ref<SceneObject> CarRepairUI;
    Ref<SceneObject> CarWashUI;
    Ref<SceneObject> RaceUI;      ///< child 0 is the challenge dialog
    Ref<SceneObject> Racestatus;  ///< child 1 the winner's badge, child 2 the loser's
    Ref<SceneObject> RaceLights;
    Ref<SceneObject> GetACarFirst;
    Ref<SceneObject> SetDestinationAfterCarPurchase;

    // Texts.
    Ref<UiText> timerText;  ///< its parent object is the timer box
    Ref<UiText> Balance;
    Ref<UiText> CarName;
    Ref<UiText> CarModel;
    Ref<UiText> CarYear;
    Ref<UiText> CarPrice;
    Ref<UiText> CarPriceInCommunication;
    Ref<UiText> RaceStatusTxt;
    Ref<UiText> RaceBetTxt;
    Ref<UiText> ComputerScreenName;
    Ref<UiText> ComputerScreenModel;
    Ref<UiText> ComputerScreenCarYear;
    Ref<UiText> ComputerScreenCarPrice;
    Ref<UiText> ComputerScreenTextBWEdit;
    Ref<UiText> CountDown;
    std::vector<Ref<UiText>> userTextBox;    ///< the player's chat lines, one per row (at least 4 rows)
    std::vector<Ref<UiText>> sellerTextBox;  ///< the other side's chat lines, row for row

    // Other widgets. A button is shown or hidden by switching its object (Show(), with the panels).
    Ref<UiSlider> VolumeSlider;
    Ref<UiButton> ShiftToFpsBtnInVehicle;
    Ref<UiButton> purchaseButton;
    Ref<UiButton> SaleButton;
    Ref<UiButton> TestDriveBtn;
    Ref<UiButton> DoorBtn;
    Ref<UiButton> ComputerBtn;
    Ref<UiButton> ChangePriceOnPCBtn;
    Ref<UiButton> LoanBtn;  ///< on the computer: shown while a loan is offered
    Ref<UiButton> NextInInventoryBtn;
    Ref<UiButton> PreviousInInventoryBtn;
    Ref<UiButton> GoToOfficeBtn;
    Ref<UiButton> DriveOwnedCarBtn;  ///< on the card of the player's own car while it stands still: drive it again
    Ref<UiButton> BarginBtn;
    Ref<UiButton> PaintBtn;
    Ref<UiButton> CarWashBtn;
    Ref<UiButton> RepairCarBtn;
    Ref<UiButton> ChatBtn;
    Ref<UiButton> TurnToFPSBtn;
    Ref<UiButton> skipCutSceneBtn;
    Ref<UiInputField> PriceEditor;
    Ref<UiInputField> BuyBarginField;
    Ref<UiInputField> SaleBarginField;
    Ref<ChatView> TalkView;  ///< what the screen shows during a talk

    // Values of the haggling dialog and the timer.
    float offeredPrice = 0;  ///< the buyer's current offer, what a sale pays
    int chatIndex = 0;
    int bargainCount = 0;
    bool isTimerRunning = false;

    void TurnOffAllPanels();
    void TurnOffChatBtn();

    // The pause menu. The way home starts only when the main menu can be loaded; quitting asks first (the pause
    // panel's confirmation) and loses nothing, since every action is saved as it happens.
    void Pause();
    void Resume();
    void Home();
    Sequence sceneLoad();
    void Quit();

    void VolumeValue();  ///< the master volume follows VolumeSlider

    // One countdown at a time, shown as mm:ss in timerText.
    void StartCustomTimer(float durationInSeconds);
    Sequence TimerRoutine(float durationInSeconds);
    void UpdateTimerDisplay(float timeInSeconds);
    void TimerEnded();

    // The chat with the buyer or seller at hand (GameManager.BuyerSeller: 2 a buyer, 3 a seller). A buyer names an
    // offer for the current car, a seller its asking price; each proposal the player makes is answered in the next
    // row, and after three refusals the other side ends the talk. The dialog stays open until LeaveChat().
    // The buyer's offer (offeredPrice, 0.5 to 1.25 times the price on the table) is drawn here, when the chat opens:
    // this is where to look for what a buyer pays.
    void ChatWithSeller();
    void LeaveChat();
    void EndNegotiation();
    void UserBargains(float proposedValue);
    void UserBargainsForSale(float proposedValue);

    // The three price fields accept digits and one decimal point; the typed value is kept under "Custom".
    char ValidateInput(const std::string& text, int charIndex, char addedChar);
    char ValidateInputForBuyBargin(const std::string& text, int charIndex, char addedChar);
    char ValidateInputForSaleBargin(const std::string& text, int charIndex, char addedChar);
    void OnInputEnd(std::string text);
    void OnInputEndForBuyBargin(std::string text);
    void OnInputEndForSaleBargin(std::string text);

    void OnCreated() override;
    void OnFirstFrame() override;
    void OnFrame() override;

private:
    Ref<SceneObject> m_walkHint;  ///< the walking keys' line, shown only while the walker is on

    static char PriceCharacter(const std::string& text, char addedChar);
    bool StoreTypedPrice(const std::string& text);
    void WriteChatRow(const std::vector<Ref<UiText>>& rows, int row, std::string line, std::string_view rowsName);
};

}  // namespace carlot
