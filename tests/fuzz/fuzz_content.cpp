// The play scene's content files through the JSON door: the input's first byte picks cars.json, city.json or
// hud.json, the rest is that file's text, and the GamePlay scene is built from a content folder holding it beside the
// game's own other files, then plays its first frames. hud.json is also read by the layout loader alone, and wired
// and connected as the HUD is. Whatever the text:
//   - nothing crashes and the builder throws nothing ("building scene GamePlay failed" is never logged);
//   - a scene is built, and plays.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/GamePlayScene.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/store/Json.h"
#include "platform/ui/UiLayout.h"
#include "tests/fuzz/FuzzCheck.h"
#include "tests/platform/QuietOptions.h"
#include "world/GameManager.h"

namespace carlot::fuzz {
namespace {

namespace fs = std::filesystem;

const char* const kFiles[] = {"cars.json", "city.json", "hud.json"};

fs::path MakeFolder() {
    std::string pattern = (fs::temp_directory_path() / "carlot-fuzz-content-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) Failed("cannot make a content folder in the temporary directory");
    fs::path made = pattern;
    for (const char* file : {"cars.json", "city.json", "hud.json", "audio.json"})
        fs::copy_file(fs::path(CARLOT_TEST_ASSETS_DIR) / file, made / file);
    return made;
}

// A content folder of this run, holding a copy of the game's content files; removed when the run ends, before the
// path itself goes (what is registered later is undone first).
const fs::path& Folder() {
    static const fs::path folder = MakeFolder();
    static const bool removedAtExit = (std::atexit([] { fs::remove_all(Folder()); }), true);
    (void)removedAtExit;
    return folder;
}

void Write(const fs::path& file, std::string_view text) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    Check(static_cast<bool>(out), "the content folder takes the file");
}

void CheckNoBuilderFault(Engine& engine) {
    for (const auto& line : engine.Logger().TakeCaptured())
        if (line.text.starts_with("building scene ")) Failed("the builder threw: " + line.text);
}

void BuildAndPlay(std::string_view file, std::string_view text) {
    const fs::path folder = Folder();
    Write(folder / file, text);
    GameManager::ResetStatics();
    {
        Engine engine(testing::QuietOptions());
        engine.RegisterScene("GamePlay", [&](Scene& scene) { BuildGamePlayFrom(scene, folder); });
        engine.LoadSceneNow("GamePlay");
        CheckNoBuilderFault(engine);
        Check(engine.ActiveScene().Name() == "GamePlay", "the play scene is built");
        for (int frame = 0; frame < 3; ++frame) engine.Frame(1.0f / 60);
        CheckNoBuilderFault(engine);
    }
    fs::copy_file(fs::path(CARLOT_TEST_ASSETS_DIR) / file, folder / file, fs::copy_options::overwrite_existing);
}

void LoadLayout(std::string_view text) {
    Engine engine(testing::QuietOptions());
    engine.RegisterScene("Layout", [&](Scene& scene) {
        SceneObject& root = scene.Create("HUD");
        UiLayout layout = UiLayout::Build(JsonDocument::Parse(text, "hud.json"), root, engine.Logger());
        layout.Connect([](std::string_view) { return UiBindTarget{}; });
    });
    engine.LoadSceneNow("Layout");
    engine.Frame(1.0f / 60);
}

}  // namespace
}  // namespace carlot::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace carlot::fuzz;
    if (size == 0) return 0;
    RegisterTypesOnce();
    const char* file = kFiles[data[0] % 3];
    const std::string_view text = TextOf(data + 1, size - 1);
    BuildAndPlay(file, text);
    if (data[0] % 3 == 2) LoadLayout(text);
    return 0;
}
