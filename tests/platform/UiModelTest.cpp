/*
 * Drives input fields, buttons and the keyboard focus by direct calls, without a window or real
 * key presses. Typing passes each character through the field's filter and edits at the caret;
 * ending an edit hands the text to the OnEndEdit listeners. The focus service knows the one field
 * that has the keyboard, and moving it ends the edit of the field that had it. Submit and Cancel
 * lead from a field to its two buttons, which is where the order of the events matters.
 */
#include <gtest/gtest.h>

#include <functional>

#include "platform/ui/UiButton.h"
#include "platform/ui/UiFocus.h"
#include "platform/ui/UiInputField.h"
#include "tests/platform/RuntimeFixture.h"

namespace carlot {
namespace {

TEST(UiModel, InputFieldFilterSeesTextIndexAndCharacterAndMayRefuse) {
    Engine engine(testing::QuietOptions());
    auto& field = engine.ActiveScene().Create("Field").Add<UiInputField>();
    std::vector<std::string> seen;
    // The filter is asked once for each character and answers with the character to insert; a null
    // character refuses it.
    field.CharacterFilter = [&](const std::string& text, int index, char c) -> char {
        seen.push_back(text + "|" + std::to_string(index) + "|" + c);
        return (c >= '0' && c <= '9') ? c : '\0';
    };
    std::string ended;
    field.OnEndEdit.push_back([&](const std::string& text) { ended = text; });
    field.Type("1a2");
    EXPECT_EQ(field.Text, "12");
    // The text passed is the one before the insertion. The refused a leaves text and caret alone,
    // so the 2 arrives at index 1 again.
    EXPECT_EQ(seen, (std::vector<std::string>{"|0|1", "1|1|a", "1|1|2"}));
    field.EndEdit();
    EXPECT_EQ(ended, "12");
}

// Each row starts from "1234" with the caret at the end, as typing leaves it, and plays keys on it.
TEST(UiModel, InputFieldEditsAtTheCaretAndReplacesTheSelection) {
    Engine engine(testing::QuietOptions());
    auto& field = engine.ActiveScene().Create("Field").Add<UiInputField>();
    std::string filtered;
    // Keeps only the latest call, which is what the check after the table needs, and refuses
    // nothing but x.
    field.CharacterFilter = [&](const std::string& text, int index, char c) -> char {
        filtered = text + "|" + std::to_string(index);
        return c == 'x' ? '\0' : c;
    };
    using Keys = std::function<void(UiInputField&)>;
    // Moves stop at the ends: left by 9 from 4 gives 0, where backspace finds nothing to remove.
    // Without shift, left drops a selection and goes to its start, not one place back from the
    // caret: after "select all" it stands at 0, and typing 0 gives "01234". The shift moves select
    // "34" from the end, so delete leaves "12".
    const struct {
        const char* what;
        Keys keys;
        const char* text;
        int caret;
    } cases[] = {
        {"backspace", [](UiInputField& f) { f.Backspace(); }, "123", 3},
        {"delete at the end", [](UiInputField& f) { f.Delete(); }, "1234", 4},
        {"left, left, type", [](UiInputField& f) { f.MoveCaret(-2), f.Type("9"); }, "12934", 3},
        {"home, delete", [](UiInputField& f) { f.MoveCaretTo(0), f.Delete(); }, "234", 0},
        {"left past the start", [](UiInputField& f) { f.MoveCaret(-9), f.Backspace(); }, "1234", 0},
        {"select all, type", [](UiInputField& f) { f.SelectAll(), f.Type("56"); }, "56", 2},
        {"select all, backspace", [](UiInputField& f) { f.SelectAll(), f.Backspace(); }, "", 0},
        {"shift-left twice, delete", [](UiInputField& f) { f.MoveCaret(-1, true), f.MoveCaret(-1, true), f.Delete(); },
         "12", 2},
        {"select all, left drops it at the start", [](UiInputField& f) { f.SelectAll(), f.MoveCaret(-1), f.Type("0"); },
         "01234", 1},
        {"a refused character keeps the selection", [](UiInputField& f) { f.SelectAll(), f.Type("x"); }, "1234", 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The same field serves all rows, and the last may leave a selection behind. Emptying it
        // first makes the typed text start from nothing.
        field.SetText("");
        field.Type("1234");
        c.keys(field);
        EXPECT_EQ(field.Text, c.text);
        EXPECT_EQ(field.Caret(), c.caret);
    }
    field.SetText("1234");
    field.MoveCaretTo(1);
    // Keeps the anchor at 1 and so selects "23". The filter is then shown "14" at index 1, the
    // text without the selection, and the accepted 7 goes between the two.
    field.MoveCaretTo(3, true);
    field.Type("7");
    EXPECT_EQ(filtered, "14|1") << "the filter sees the text the character goes into";
    EXPECT_EQ(field.Text, "174");
    field.Text = "55";  // written by code: typing goes on at its end
    field.Type("6");
    EXPECT_EQ(field.Text, "556");
}

TEST(UiModel, AFreshFieldIsEmptyAndHasTheKeyboardEachTimeItsPanelOpens) {
    Engine engine(testing::QuietOptions());
    Scene& scene = engine.ActiveScene();
    SceneObject& panel = scene.Create("Panel");
    auto& field = scene.Create("Price", &panel).Add<UiInputField>();
    auto& other = scene.Create("Other").Add<UiInputField>();
    // Makes the field empty itself and take the keyboard when it becomes active, also when that
    // happens through its parent.
    field.FreshWhenShown = true;
    std::vector<std::string> ended;
    other.OnEndEdit.push_back([&](const std::string& text) { ended.push_back("other:" + text); });
    field.OnEndEdit.push_back([&](const std::string& text) { ended.push_back("price:" + text); });
    // Hidden first, so that switching it on below is a real opening.
    panel.SetActive(false);
    auto& focus = engine.Service<UiFocus>();

    other.Focus();
    other.Type("ab");
    panel.SetActive(true);
    EXPECT_EQ(focus.Field(), &field);
    EXPECT_EQ(ended, std::vector<std::string>{"other:ab"}) << "the field that had the keyboard ends its edit";
    field.Type("2400");
    // Hides the field with 2400 still in it; the next opening must show none of that.
    panel.SetActive(false);
    panel.SetActive(true);
    EXPECT_EQ(field.Text, "");
    EXPECT_TRUE(field.HasFocus());
    field.Type("2800");
    EXPECT_EQ(field.Text, "2800");

    focus.Release(false);
    EXPECT_EQ(focus.Field(), nullptr);
    // Still only the entry from the other field: neither hiding the panel nor Release(false) told
    // the price field's listeners that an edit had ended.
    EXPECT_EQ(ended.size(), 1u);
    field.Focus();
    scene.Destroy(panel);
    // The focus is checked after a full frame, once the destruction has had time to take effect.
    engine.Frame(1.0f / 60);
    EXPECT_EQ(focus.Field(), nullptr) << "a field gone with its panel has the keyboard no longer";
}

TEST(UiModel, EnterConfirmsAfterTheEditEndsAndEscClosesWithoutIt) {
    Engine engine(testing::QuietOptions());
    Scene& scene = engine.ActiveScene();
    auto& field = scene.Create("Field").Add<UiInputField>();
    auto& confirm = scene.Create("Confirm").Add<UiButton>();
    auto& close = scene.Create("Close").Add<UiButton>();
    field.SubmitButton = confirm.SelfAs<UiButton>();
    field.CancelButton = close.SelfAs<UiButton>();
    std::vector<std::string> events;
    field.OnEndEdit.push_back([&](const std::string& text) { events.push_back("ended " + text); });
    confirm.Listeners.push_back([&] { events.push_back("confirmed"); });
    close.Listeners.push_back([&] { events.push_back("closed"); });

    field.Focus();
    field.Type("2400");
    field.Submit();
    // The edit has to end first, so that whatever the confirm button runs already finds the new
    // price stored by an OnEndEdit listener.
    EXPECT_EQ(events, (std::vector<std::string>{"ended 2400", "confirmed"}));
    EXPECT_TRUE(field.HasSelection()) << "the confirmed price is replaced by the next one typed";
    field.Type("2800");
    EXPECT_EQ(field.Text, "2800");

    events.clear();
    field.Cancel();
    // The typed 2800 is not handed to the listeners: cancelling clicks the close button and ends
    // no edit.
    EXPECT_EQ(events, std::vector<std::string>{"closed"});
    EXPECT_FALSE(field.HasFocus());
}

TEST(UiModel, ButtonRunsItsBoundOperationsOnlyWhileShown) {
    Engine engine(testing::QuietOptions());
    Scene& scene = engine.ActiveScene();
    auto& probe = scene.Create("Target").Add<testing::Probe>();
    auto& button = scene.Create("Button").Add<UiButton>();
    // Arguments are given as text and turned into what the operation takes, a number for Add and a
    // string for SetLabel.
    button.Bind(probe, "Add", "5");
    button.Bind(probe, "SetLabel", "Auction");
    EXPECT_TRUE(button.Click());
    EXPECT_EQ(probe.Ticks, 5);
    EXPECT_EQ(probe.Label, "Auction");
    button.Owner().SetActive(false);
    // Click reports whether it ran. On the hidden button it did not, so Ticks stays at 5 instead
    // of reaching 10.
    EXPECT_FALSE(button.Click());
    EXPECT_EQ(probe.Ticks, 5);
}

}  // namespace
}  // namespace carlot
