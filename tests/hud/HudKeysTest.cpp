#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/ui/UiButton.h"
#include "platform/ui/UiElement.h"
#include "platform/ui/UiText.h"
#include "tests/world/PlaySceneFixture.h"

namespace carlot::testing {

namespace {

// The HUD's top-level elements that the game shows at one time, by the situations of play. A button's key must
// be its own among everything on screen with it. Every top-level element with buttons takes part in one at least.
// A situation may name a panel inside a top-level element when only that panel is up with the rest.
const std::map<std::string, std::vector<std::string>> kSituations = {
    {"walking", {"FPS_Canvas", "BasePanel", "purchaseUI", "InstructionsPanel"}},
    {"at a bus stop", {"FPS_Canvas", "BasePanel", "purchaseUI", "BusRide", "InstructionsPanel"}},
    {"talking", {"FPS_Canvas", "BasePanel", "CommunicationPanel", "BarginPanel", "NotEnoughCashPanel"}},
    {"just bought", {"FPS_Canvas", "BasePanel", "CommunicationPanel", "BarginPanel", "SetDestinationAfterCarPurchase"}},
    {"at the office computer", {"FPS_Canvas", "ComputerScreen", "ExceededAllowedPrice"}},
    {"driving", {"VehicleCanvasObj", "BasePanel", "SaleAtHighPrice"}},
    {"washing", {"CarWashUI"}},
    {"repairing", {"BasePanel", "CarRepairUI"}},
    {"offered a race", {"FPS_Canvas", "BasePanel", "purchaseUI", "RaceUI", "GetACarFirst"}},
    {"after a race", {"VehicleCanvasObj", "BasePanel", "Racestatus"}},
    {"at the auction", {"FPS_Canvas", "BasePanel", "AuctionHUD"}},
    {"at the auction's door beside your own car", {"FPS_Canvas", "BasePanel", "purchaseUI", "AuctionStartPanel"}},
    {"buying with the lot full", {"FPS_Canvas", "BasePanel", "purchaseUI", "CommunicationPanel", "LotFullPanel"}},
    {"bidding with the lot full", {"FPS_Canvas", "BasePanel", "AuctionHUD", "LotFullPanel"}},
    {"the intro", {"FPS_Canvas", "CutScenePanel"}},
    {"paused", {"PausePanel"}},
    {"asked for consent", {"FPS_Canvas", "BasePanel", "CutScenePanel", "ConsentPanel"}},
};

// Buttons of one element that the game never shows at once, so they may share a key: the car card offers a car
// for sale a test drive and the player's own car a drive, each on E.
const std::set<std::pair<std::string, std::string>> kNeverTogether = {{"DriveOwnedCarBtn", "TestDriveBtn"}};

void ButtonsUnder(SceneObject& object, std::vector<UiButton*>& buttons) {
    if (auto* button = object.Get<UiButton>()) buttons.push_back(button);
    for (SceneObject* child : object.Children()) ButtonsUnder(*child, buttons);
}

class HudKeys : public ::testing::Test {
protected:
    void SetUp() override {
        play.MarkVisited();
        play.Start();
        for (SceneObject* top : play.Hud().Owner().Children()) ButtonsUnder(*top, buttons[top->Name]);
    }
    // The buttons of a top-level element, or of a panel found by its name inside one.
    std::vector<UiButton*>* ButtonsOf(const std::string& element) {
        if (buttons.count(element)) return &buttons[element];
        SceneObject* panel = play.ActiveScene().Find(element);
        if (!panel) return nullptr;
        ButtonsUnder(*panel, inner[element]);
        return &inner[element];
    }
    PlayScene play;
    std::map<std::string, std::vector<UiButton*>> buttons;  ///< by top-level element
    std::map<std::string, std::vector<UiButton*>> inner;    ///< by panel inside one
};

}  // namespace

TEST_F(HudKeys, EveryButtonDeclaresAKeyOfItsOwnAmongThoseOnScreenWithIt) {
    std::set<std::string> covered;
    for (const auto& [situation, elements] : kSituations) {
        SCOPED_TRACE(situation);
        std::map<char, std::string> owner;
        for (const auto& element : elements) {
            std::vector<UiButton*>* list = ButtonsOf(element);
            ASSERT_TRUE(list) << element << " is no element of hud.json";
            covered.insert(element);
            for (UiButton* button : *list) {
                const std::string& name = button->Owner().Name;
                ASSERT_EQ(button->Key.size(), 1u) << name << " declares no key in hud.json";
                char key = button->Key[0];
                EXPECT_EQ(std::string("WASD").find(key), std::string::npos)
                    << name << ": " << key << " moves the player";
                auto [it, added] = owner.emplace(key, name);
                added = added || kNeverTogether.count({std::min(name, it->second), std::max(name, it->second)});
                EXPECT_TRUE(added) << name << " and " << it->second << " both have " << key;
            }
        }
    }
    for (const auto& [element, list] : buttons) {
        if (!list.empty()) {
            EXPECT_TRUE(covered.count(element)) << element << " is in no situation of this test";
        }
    }
}

// Pause is Esc (the window presses the pause button) and P, whose press resumes again from the pause panel.
TEST_F(HudKeys, PauseAndResumeAreP) {
    auto key = [&](const char* name) { return play.ActiveScene().Find(name)->Get<UiButton>()->Key; };
    EXPECT_EQ(key("PauseBtn"), "P");
    EXPECT_EQ(key("ResumeBtn"), "P");
}

// The key's badge stands at the button's right end and the label is laid out beside it: on the HUD's 1280 x 720
// canvas every label fits, word by word, into what the badge leaves of its button. Widths are reckoned generously
// for the HUD's face (DejaVu Sans), at 0.62 of the text size per character.
TEST_F(HudKeys, EveryLabelLeavesRoomForItsBadge) {
    constexpr float kCharacter = 0.62f, kBadge = 32, kPadding = 8, kLine = 1.15f;
    for (const auto& [element, list] : buttons)
        for (UiButton* button : list) {
            const auto* text = button->Owner().Get<UiText>();
            const auto* ui = button->Owner().Get<UiElement>();
            ASSERT_TRUE(text && ui);
            SCOPED_TRACE(button->Owner().Name);
            float room = ui->Rect.width - kBadge - kPadding;
            int lines = 1;
            float used = 0;
            std::istringstream words(text->Text);
            for (std::string word; words >> word;) {
                float width = static_cast<float>(word.size()) * kCharacter * text->FontSize;
                EXPECT_LE(width, room) << "\"" << word << "\" does not fit beside the badge";
                float space = used > 0 ? kCharacter * text->FontSize : 0;
                if (used + space + width > room) {
                    ++lines;
                    used = width;
                } else {
                    used += space + width;
                }
            }
            EXPECT_LE(static_cast<float>(lines) * text->FontSize * kLine, ui->Rect.height)
                << "\"" << text->Text << "\" needs " << lines << " lines";
        }
}

}  // namespace carlot::testing
