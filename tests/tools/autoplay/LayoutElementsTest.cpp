#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "tools/autoplay/LayoutElements.h"

namespace carlot {
namespace {

// A screen whose button sits two levels down, and an object beside the screen.
void BuildScreens(Scene& scene) {
    auto& hud = scene.Create("HUD");
    auto& panel = scene.Create("Panel", &hud);
    scene.Create("ChatBtn", &scene.Create("Column", &panel));
    scene.Create("City");
}

TEST(LayoutElements, FindsAnElementByItsNameWhereverItSitsAndTellsAMissingOne) {
    EngineOptions options;
    options.QuietLog = true;
    Engine engine(options);
    engine.RegisterScene("Screens", BuildScreens);
    engine.LoadSceneNow("Screens");
    const Scene& scene = engine.ActiveScene();
    std::vector<std::string> problems;
    auto note = [&](const std::string& problem) { problems.push_back(problem); };

    LayoutElements hud("/HUD", "assets/hud.json");
    EXPECT_EQ(hud.Path(scene, "ChatBtn", note), "/HUD/Panel/Column/ChatBtn");
    EXPECT_TRUE(problems.empty());

    // A name the layout no longer has finds nothing, and says which name and file.
    EXPECT_EQ(scene.FindByPath(hud.Path(scene, "TalkBtn", note)), nullptr);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0],
              "assets/hud.json has no element named \"TalkBtn\" under /HUD, which the autoplay looks for by that "
              "name: give it its name back, or the autoplay the new one");

    // In a scene without the screen nothing of it is shown, and nothing is wrong.
    LayoutElements menu("/Screen", "assets/home.json");
    EXPECT_EQ(scene.FindByPath(menu.Path(scene, "PlayBtn", note)), nullptr);
    EXPECT_EQ(problems.size(), 1u);
}

}  // namespace
}  // namespace carlot
