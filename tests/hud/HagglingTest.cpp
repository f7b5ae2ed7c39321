/*
 * Plays the price talks with sellers and buyers in a running play scene and checks the chat rows,
 * the counters, the stored prices and the log. UI_Manager holds the talk: chatIndex picks the row
 * an exchange is written to, and bargainCount counts the refusals so far. GameManager's
 * BuyerSeller decides whether ChatWithSeller opens a seller's dialog or a buyer's offer, so tests
 * set it before that call. TakeErrors empties the log it returns, so a comparison covers just the
 * lines since the last call. Removals and camera changes are checked after a Frame.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "economy/CarEntity.h"
#include "hud/ChatView.h"
#include "platform/core/AmountText.h"
#include "platform/core/Scene.h"
#include "platform/minimap/MinimapRenderer.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiFocus.h"
#include "platform/ui/UiInputField.h"
#include "tests/world/PlaySceneFixture.h"

namespace carlot::testing {

namespace {

// The real play scene with the dialog open at the seller of a car asking 13000, who goes down to 10000.
class Haggling : public ::testing::Test {
protected:
    // The order matters: ChatWithSeller goes by the highlighted person and by BuyerSeller, so both
    // are set before it. If the catalogue has no such car, the ASSERT ends SetUp and the test body
    // is not run, so no test sees a null car.
    void SetUp() override {
        play.MarkVisited();
        play.Start();
        // The loop does not stop at a match: with several cars at 13000, the last one found is
        // used.
        for (CarEntity* entity : play.ActiveScene().FindComponents<CarEntity>())
            if (entity->carPrice == 13000) car = &entity->Owner();
        ASSERT_TRUE(car) << "the catalogue has a car at 13000";
        car->Get<CarEntity>()->detailsToBuy();
        seller = car->Child(0);
        play.Game().HighlightedSeller = seller->SelfRef();
        play.Game().BuyerSeller = GameManager::kTalkingToSeller;
        play.Hud().ChatWithSeller();
        // Opening the dialog logs the car's price; dropping that line here lets a test compare the
        // whole log with what it caused itself.
        play.TakeErrors();
    }

    // Turns the rows into plain strings, so that a whole side of the chat compares in one step. An
    // unwritten row gives an empty string, which is why a vector of four default strings stands
    // for an empty chat.
    std::vector<std::string> Rows(const std::vector<Ref<UiText>>& rows) {
        std::vector<std::string> texts;
        for (const auto& row : rows) texts.push_back(TextIn(row));
        return texts;
    }

    // Puts a copy of the first buyer three units from the car and makes it the person the next
    // ChatWithSeller talks to. It leaves BuyersSpawned to the test, and a test that wants the
    // buyer merely waiting has to set BuyerSeller back.
    SceneObject& Buyer() {
        SceneObject& buyer =
            play.ActiveScene().Instantiate(*play.Game().Buyers.front(), car->Position() + Vec3{3, 0, 0}, {});
        play.Game().HighlightedBuyer = buyer.SelfRef();
        play.Game().BuyerSeller = GameManager::kTalkingToBuyer;
        return buyer;
    }

    PlayScene play;
    // Plain pointers that own nothing: they point into the loaded scene and hold only as long as
    // it does, so a test that reloads the scene must look both up again.
    SceneObject* car = nullptr;
    SceneObject* seller = nullptr;
};

}  // namespace

TEST_F(Haggling, ASellerStatesTheAskingPriceInAFreshDialog) {
    UI_Manager& hud = play.Hud();
    // An old text and two counters away from zero make the checks below prove a reset; SetUp's
    // dialog alone would leave them at zero anyway.
    hud.userTextBox[2]->Text = "left from the last talk";
    hud.chatIndex = 2;
    hud.bargainCount = 2;
    hud.ChatWithSeller();
    EXPECT_TRUE(On(hud.CommunicationPanel));
    EXPECT_EQ(TextIn(hud.CarPriceInCommunication), "My Demand is $13000");
    EXPECT_TRUE(hud.CommunicationPanel->Child(0)->ActiveSelf()) << "haggling and buying are offered";
    EXPECT_TRUE(seller->Child(0)->ActiveSelf()) << "the seller's marker shows";
    EXPECT_EQ(Rows(hud.userTextBox), std::vector<std::string>(4));
    EXPECT_EQ(Rows(hud.sellerTextBox), std::vector<std::string>(4));
    EXPECT_EQ(hud.chatIndex, 0);
    EXPECT_EQ(hud.bargainCount, 0);
    EXPECT_FALSE(On(play.Game().FPS_Character));
    EXPECT_EQ(play.TakeErrors(), std::vector<std::string>{"Car Price is :13000"});
}

TEST_F(Haggling, ThreeRefusalsThenTheSellerEndsTheTalk) {
    UI_Manager& hud = play.Hud();
    Show(hud.BarginBtn, true);
    Show(hud.purchaseButton, true);
    for (float proposal : {8000.0f, 9000.0f, 9500.0f}) hud.UserBargains(proposal);
    EXPECT_EQ(hud.chatIndex, 3);
    EXPECT_EQ(hud.bargainCount, 3);
    EXPECT_TRUE(On(hud.BarginBtn));

    // 12000 lies above the 10000 the seller would take, yet after three refusals the price no
    // longer counts. The seller's closing line goes to row 3, the player's row 3 stays empty, and
    // both counters return to 0.
    hud.UserBargainsForSale(12000);
    EXPECT_EQ(Rows(hud.userTextBox),
              (std::vector<std::string>{"How about $8000?", "How about $9000?", "How about $9500?", ""}));
    EXPECT_EQ(Rows(hud.sellerTextBox),
              (std::vector<std::string>{"That's a no from my side", "That's a no from my side",
                                        "That's a no from my side", "I Think You Should Leave"}));
    EXPECT_FALSE(On(hud.BarginBtn));
    EXPECT_FALSE(On(hud.purchaseButton));
    EXPECT_EQ(hud.chatIndex, 0);
    EXPECT_EQ(hud.bargainCount, 0);
    EXPECT_EQ(play.Inventory().ActualPrice, 13000.0f) << "nothing was agreed";
    EXPECT_EQ(play.TakeErrors(), std::vector<std::string>{});
}

TEST_F(Haggling, AProposalOfExactlyTheLowestPriceIsADeal) {
    UI_Manager& hud = play.Hud();
    Show(hud.BarginBtn, true);
    // One cent under the limit is refused in row 0, so the deal at exactly 10000 lands in row 1
    // and shows that the limit itself is included.
    hud.UserBargains(9999.99f);
    hud.UserBargains(10000);
    EXPECT_EQ(TextIn(hud.userTextBox[1]), "How about $10000?");
    EXPECT_EQ(TextIn(hud.sellerTextBox[1]), "Hmm, OK Deal");
    EXPECT_EQ(TextIn(hud.CarPriceInCommunication), "Deal Closed at $10000");
    EXPECT_EQ(play.Inventory().ActualPrice, 10000.0f);
    EXPECT_FALSE(On(hud.BarginBtn));
    // Both counters stand where the single refusal left them, so the next proposal writes over the
    // deal's row 1. The two refusals that follow fill rows 1 and 2 and bring the count to 3, and
    // the third gets the closing line in row 3.
    EXPECT_EQ(hud.chatIndex, 1);
    EXPECT_EQ(hud.bargainCount, 1);
    EXPECT_EQ(play.TakeErrors(), std::vector<std::string>{"Actual Price is :10000"});

    // Counting starts afresh after a deal: two more refusals are allowed before the seller has had enough.
    for (float proposal : {9000.0f, 9000.0f}) hud.UserBargains(proposal);
    EXPECT_EQ(TextIn(hud.sellerTextBox[2]), "That's a no from my side");
    hud.UserBargains(9000);
    EXPECT_EQ(TextIn(hud.sellerTextBox[3]), "I Think You Should Leave");
}

TEST_F(Haggling, ABuyerOffersBetweenHalfAndOneAndAQuarterOfTheListingPrice) {
    UI_Manager& hud = play.Hud();
    SceneObject& buyer = Buyer();
    play.Inventory().ActualPrice = 20000;
    float lowest = 1e9f, highest = 0;
    // Each talk draws a new offer. From 20000 the band runs from 10000 to 25000; were the offers
    // spread evenly, all 400 would miss its lowest 1000 with a chance of about (14/15)^400,
    // roughly one in a million million.
    for (int talk = 0; talk < 400; ++talk) {
        hud.ChatWithSeller();
        lowest = std::min(lowest, hud.offeredPrice);
        highest = std::max(highest, hud.offeredPrice);
        ASSERT_EQ(TextIn(hud.CarPriceInCommunication), "I am Offering " + AmountText(hud.offeredPrice));
    }
    EXPECT_GE(lowest, 10000.0f);
    EXPECT_LE(highest, 25000.0f);
    EXPECT_LT(lowest, 11000.0f) << "the offers spread over the whole band";
    EXPECT_GT(highest, 24000.0f);
    EXPECT_FALSE(hud.CommunicationPanel->Child(0)->ActiveSelf()) << "a buyer is not haggled with";
    EXPECT_TRUE(buyer.Child(0)->ActiveSelf());
    EXPECT_EQ(play.TakeErrors(), std::vector<std::string>{});
}

TEST_F(Haggling, LeavingTheDialogSendsAwayOnlyABuyerWhoWasTalkedTo) {
    UI_Manager& hud = play.Hud();
    GameManager& game = play.Game();
    Ref<SceneObject> waiting = Buyer().SelfRef();  // highlighted, never talked to
    game.BuyerSeller = GameManager::kTalkingToSeller;
    // Set by hand, so that the count can be seen to stay at 1 after the seller's talk and to drop
    // to 0, not to -1, after the buyer's.
    game.BuyersSpawned = 1;
    Show(hud.ChatBtn, true);
    hud.LeaveChat();
    // A buyer sent away exists until the frame ends, so without this frame the check that the
    // buyer stays would pass even if LeaveChat had removed it.
    play.engine.Frame(1.0f / 60);
    EXPECT_TRUE(waiting);
    EXPECT_EQ(game.BuyersSpawned, 1);
    EXPECT_FALSE(seller->Child(0)->ActiveSelf());
    EXPECT_TRUE(On(hud.ChatBtn));
    EXPECT_FALSE(On(hud.CommunicationPanel));
    EXPECT_TRUE(On(game.FPS_Character));
    EXPECT_TRUE(On(hud.FPS_Canvas));

    game.BuyerSeller = GameManager::kTalkingToBuyer;
    hud.ChatWithSeller();
    hud.LeaveChat();
    hud.LeaveChat();  // the buyer is still there until the frame ends, but already counted out
    play.engine.Frame(1.0f / 60);
    EXPECT_FALSE(waiting);
    EXPECT_EQ(game.BuyersSpawned, 0);
    EXPECT_FALSE(On(hud.ChatBtn));
    EXPECT_TRUE(On(game.FPS_Character));
    EXPECT_EQ(play.TakeErrors(), std::vector<std::string>{});
}

// The walker leaves the screen for the talk: the screen then looks at the seller and the car from the walker's
// side, and the minimap keeps drawing around where the player stands, until the talk is over.
TEST_F(Haggling, TheTalkShowsThePersonAndTheCarAndTheMinimapKeepsDrawing) {
    UI_Manager& hud = play.Hud();
    GameManager& game = play.Game();
    // SetUp left a dialog open; it is closed first so that the talk below starts from the walker's
    // new place.
    hud.LeaveChat();
    play.engine.Frame(1.0f / 60);
    SceneObject& walker = play.Walker();
    walker.SetPose(seller->Position() + Vec3{2, 0, 2}, walker.Rotation());
    game.HighlightedCar = car->SelfRef();
    hud.ChatWithSeller();
    play.engine.Frame(1.0f / 60);

    Camera* shown = Camera::Rendering(play.engine);
    ASSERT_TRUE(shown);
    ASSERT_EQ(shown, hud.TalkView->Lens.Get());
    const SceneObject& lens = shown->Owner();
    // Half the field of view in radians. A target is in the picture when the angle between it and
    // the lens's forward direction is smaller, that is, when the dot product of the two unit
    // vectors exceeds the cosine: for a field of 60 degrees, above about 0.87.
    const float halfField = 0.5f * shown->FieldOfView * 3.14159265f / 180.0f;
    // The seller is aimed at 1.2 units above the feet, the car at its own origin.
    for (Vec3 target : {seller->Position() + Vec3{0, 1.2f, 0}, car->Position()}) {
        Vec3 toTarget = (target - lens.Position()).Normalized();
        EXPECT_GT(Vec3::Dot(lens.Forward(), toTarget), std::cos(halfField)) << "in the picture";
        EXPECT_GT(Near(target, lens.Position()), 2.0f) << "not inside it";
    }
    MinimapCamera* map = game.MiniMap->View();
    ASSERT_TRUE(map) << "the minimap has a camera to draw from";
    EXPECT_LT(Near(map->Owner().Position(), walker.Position()), 0.01f);

    hud.LeaveChat();
    play.engine.Frame(1.0f / 60);
    EXPECT_EQ(Camera::Rendering(play.engine), walker.GetInChildren<Camera>()) << "the walker's eyes again";
    EXPECT_EQ(game.MiniMap->View(), walker.Get<MinimapCamera>());
    EXPECT_FALSE(hud.TalkView->Owner().ActiveSelf());
}

// Through the dialog's own controls, as the window plays them: the offer field opens empty with the keyboard, so a
// second offer is never typed onto the first; Enter offers, Esc closes the panel and keeps the last price.
TEST_F(Haggling, EachOfferIsTypedIntoAnEmptyFieldThatHasTheKeyboard) {
    UI_Manager& hud = play.Hud();
    auto click = [&](const char* name) { return play.ActiveScene().Find(name)->Get<UiButton>()->Click(); };
    auto& focus = play.engine.Service<UiFocus>();
    // An ASSERT inside this lambda leaves the lambda only: the test itself goes on with the lines
    // after the call.
    auto offer = [&](const char* price) {
        EXPECT_TRUE(click("MakeOfferBtn"));
        UiInputField* typing = focus.Field();
        ASSERT_EQ(typing, hud.BuyBarginField.Get()) << "the offer field has the keyboard";
        EXPECT_EQ(typing->Text, "");
        typing->Type(price);
        typing->Submit();
    };
    offer("2400");
    EXPECT_FALSE(On(hud.BarginPanel)) << "an offer closes the panel";
    offer("2800");
    EXPECT_EQ(Rows(hud.userTextBox), (std::vector<std::string>{"How about $2400?", "How about $2800?", "", ""}));
    EXPECT_EQ(play.Store().GetFloat("Custom"), 2800.0f);

    click("MakeOfferBtn");
    focus.Field()->Type("9100");
    focus.Field()->Cancel();
    EXPECT_FALSE(On(hud.BarginPanel)) << "Esc closes the panel";
    EXPECT_EQ(focus.Field(), nullptr);
    EXPECT_EQ(play.Store().GetFloat("Custom"), 2800.0f) << "nothing was offered";
    EXPECT_EQ(TextIn(hud.userTextBox[2]), "");

    // Confirmed with no price in the field, nothing is offered: not the last price typed, which was not typed here.
    click("MakeOfferBtn");
    UiButton& confirm = *hud.BuyBarginField->SubmitButton;
    // A lone point gets through the character filter of a price field but is no number, so it has
    // to be stopped just like an empty field.
    for (const char* typed : {"", "."}) {
        SCOPED_TRACE(typed);
        hud.BuyBarginField->SetText(typed);
        EXPECT_FALSE(confirm.Pressable()) << "the button shows it cannot be pressed";
        hud.BuyBarginField->Submit();
        EXPECT_EQ(TextIn(hud.userTextBox[2]), "");
    }
    // The offer lands in row 2, right after 2400 and 2800, so neither the cancelled edit nor the
    // two empty confirmations used up a row. It is also the last offer this seller would answer
    // with a plain refusal.
    hud.BuyBarginField->SetText("3000");
    EXPECT_TRUE(confirm.Pressable());
    hud.BuyBarginField->Submit();
    EXPECT_EQ(TextIn(hud.userTextBox[2]), "How about $3000?");
}

// Every price field of the HUD: Enter presses the button that confirms it, Esc the one that closes its panel.
TEST_F(Haggling, EveryPriceFieldConfirmsWithEnterAndClosesWithEsc) {
    UI_Manager& hud = play.Hud();
    // The two bargain fields share one closing button, while the price editor has its own.
    const struct {
        Ref<UiInputField> field;
        const char* confirm;
        const char* close;
    } cases[] = {
        {hud.BuyBarginField, "OfferBtn", "BarginCloseBtn"},
        {hud.SaleBarginField, "AskBtn", "BarginCloseBtn"},
        {hud.PriceEditor, "ConfirmPriceBtn", "PriceEditClose"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.confirm);
        ASSERT_TRUE(c.field);
        EXPECT_TRUE(c.field->FreshWhenShown);
        ASSERT_TRUE(c.field->SubmitButton);
        EXPECT_EQ(c.field->SubmitButton->Owner().Name, c.confirm);
        ASSERT_TRUE(c.field->CancelButton);
        EXPECT_EQ(c.field->CancelButton->Owner().Name, c.close);
    }
    EXPECT_FALSE(hud.ChatBtn->Closes) << "a button that does more than close is never pressed by Esc";
}

// A row the dialog does not have is left out with a line saying so; the haggling itself goes on.
TEST_F(Haggling, AnExchangeBeyondTheRowsIsNotShownAndStillCounts) {
    UI_Manager& hud = play.Hud();
    // Starts with the quote that closes the chat text in the logged line; the part built in the
    // loop ends with the one that opens it.
    const std::string advice = "\" is not shown; give the chat at least 4 rows in the GamePlay scene";
    for (int row : {-1, 4, 1000}) {
        SCOPED_TRACE(row);
        hud.chatIndex = row;
        // Set back on each pass, because the check below expects exactly one refusal whatever the
        // row.
        hud.bargainCount = 0;
        hud.UserBargains(500);
        EXPECT_EQ(hud.chatIndex, row + 1);
        EXPECT_EQ(hud.bargainCount, 1);
        EXPECT_EQ(Rows(hud.userTextBox), std::vector<std::string>(4));
        EXPECT_EQ(Rows(hud.sellerTextBox), std::vector<std::string>(4));
        const std::string at = " has no row " + std::to_string(row) + " (it has 4): \"";
        EXPECT_EQ(play.TakeErrors(),
                  (std::vector<std::string>{"UI_Manager.userTextBox" + at + "How about $500?" + advice,
                                            "UI_Manager.sellerTextBox" + at + "That's a no from my side" + advice}));
    }
    // With two rows, proposals 1 and 2 fit. The third misses a row on both sides, which logs two
    // lines, and the fourth gets only the seller's closing line, which logs one: three in all.
    hud.userTextBox.resize(2);
    hud.sellerTextBox.resize(2);
    hud.chatIndex = 0;
    hud.bargainCount = 0;
    for (float proposal : {1.0f, 2.0f, 3.0f, 4.0f}) hud.UserBargains(proposal);
    EXPECT_FALSE(On(hud.BarginBtn)) << "the seller still ends the talk after three refusals";
    EXPECT_EQ(play.TakeErrors().size(), 3u);
}

// A price that reads as infinite or as not a number is no price: "Custom" keeps the last one.
TEST_F(Haggling, ATypedPriceThatIsNoNumberStoresNothing) {
    UI_Manager& hud = play.Hud();
    Show(hud.BarginPanel, true);
    Show(hud.BuyBarginPanel, true);
    UiInputField& field = *hud.BuyBarginField;
    // Without a limit all forty digits fit. They make a number near 1e40, beyond the largest float
    // of about 3.4e38, so digits alone can produce a price that is not finite.
    field.CharacterLimit = 0;
    // A known earlier price, so that any write by the edits below shows.
    play.Store().SetFloat("Custom", 11000);
    field.SetText("");
    field.Type(std::string(40, '9'));
    EXPECT_EQ(field.Text, std::string(40, '9')) << "every digit gets through the filter";
    field.EndEdit();
    EXPECT_EQ(play.Store().GetFloat("Custom"), 11000.0f);
    // These are set as whole texts, since the filter for typed characters would drop the letters:
    // 1e39 would shrink to 139, a valid price.
    for (const char* text : {"1e39", "inf", "-INF", "nan", "NaN(1)", "", "."}) {
        SCOPED_TRACE(text);
        // All three fields store under the same key, so each one has to turn the text down by
        // itself.
        for (const auto& f : {hud.PriceEditor, hud.BuyBarginField, hud.SaleBarginField}) {
            f->SetText(text);
            f->EndEdit();
            EXPECT_EQ(play.Store().GetFloat("Custom"), 11000.0f);
        }
    }
    // Turning a text down is silent: the player's typing leaves no line in the log.
    EXPECT_TRUE(play.engine.Logger().TakeCaptured().empty());
}

}  // namespace carlot::testing
