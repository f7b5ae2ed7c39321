#include <gtest/gtest.h>

#include "platform/ui/UiButton.h"
#include "platform/ui/UiInputField.h"
#include "tests/platform/RuntimeFixture.h"

namespace carlot {
namespace {

TEST(UiModel, InputFieldFilterSeesTextIndexAndCharacterAndMayRefuse) {
    Engine engine(testing::QuietOptions());
    auto& field = engine.ActiveScene().Create("Field").Add<UiInputField>();
    std::vector<std::string> seen;
    field.CharacterFilter = [&](const std::string& text, int index, char c) -> char {
        seen.push_back(text + "|" + std::to_string(index) + "|" + c);
        return (c >= '0' && c <= '9') ? c : '\0';
    };
    std::string ended;
    field.OnEndEdit.push_back([&](const std::string& text) { ended = text; });
    field.Type("1a2");
    EXPECT_EQ(field.Text, "12");
    EXPECT_EQ(seen, (std::vector<std::string>{"|0|1", "1|1|a", "1|1|2"}));
    field.EndEdit();
    EXPECT_EQ(ended, "12");
}

TEST(UiModel, ButtonRunsItsBoundOperationsOnlyWhileShown) {
    Engine engine(testing::QuietOptions());
    Scene& scene = engine.ActiveScene();
    auto& probe = scene.Create("Target").Add<testing::Probe>();
    auto& button = scene.Create("Button").Add<UiButton>();
    button.Bind(probe, "Add", "5");
    button.Bind(probe, "SetLabel", "Auction");
    EXPECT_TRUE(button.Click());
    EXPECT_EQ(probe.Ticks, 5);
    EXPECT_EQ(probe.Label, "Auction");
    button.Owner().SetActive(false);
    EXPECT_FALSE(button.Click());
    EXPECT_EQ(probe.Ticks, 5);
}

}  // namespace
}  // namespace carlot
