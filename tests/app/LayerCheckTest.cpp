/*
 * Builds a throwaway source tree with permitted and forbidden includes, runs the CMake layer
 * script on it as a child process, and judges the script by its exit status and printed text. The
 * tree must be complete before the script starts, since one run covers all the cases.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace carlot {
namespace {

namespace fs = std::filesystem;

// The include check, run on a small source tree: the JSON library belongs to the JSON door's source alone.
TEST(LayerCheck, OnlyTheJsonDoorIncludesTheJsonLibrary) {
    // mkdtemp replaces the X's inside the string itself, so the pattern holds the real folder name
    // afterwards.
    std::string pattern = (fs::temp_directory_path() / "carlot-layers-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const fs::path root = pattern;
    auto write = [&](const char* file, const char* text) {
        fs::create_directories((root / file).parent_path());
        std::ofstream(root / file) << text;
    };
    write("platform/store/Json.cpp", "#include <nlohmann/json.hpp>\n");
    write("platform/core/ValueText.h", "#include \"platform/store/Json.h\"\n");
    // The directive is on the second line and has spaces after the hash; the expected message
    // repeats that spacing exactly.
    write("platform/audio/AudioClip.h", "#include <string>\n#  include <nlohmann/json.hpp>\n");
    write("economy/CarInventory.cpp", "#include \"nlohmann/json_fwd.hpp\"\n");
    write("app/GamePlayScene.cpp", "#include <nlohmann/json.hpp>\n");
    write("app/main.cpp", "#include \"desktop/DesktopApp.h\"\n");  // app/ wires the window

    const fs::path script = fs::path(CARLOT_TESTS_DIR).parent_path() / "cmake" / "CheckLayers.cmake";
    // popen reads standard output only, so standard error is merged in to capture CMake's error
    // messages too.
    std::string command = "cmake -DSOURCE_DIR=" + root.string() + " -P " + script.string() + " 2>&1";
    std::string output;
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe)) output += buffer;
    // pclose gives a wait status, not an exit code, hence the macros that decode it below.
    int status = ::pclose(pipe);
    fs::remove_all(root);

    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != 0) << output;
    EXPECT_NE(output.find("platform/audio/AudioClip.h: #  include <nlohmann/json.hpp>: the JSON library is for "
                          "platform/store/Json.cpp only: use platform/store/Json.h"),
              std::string::npos)
        << output;
    EXPECT_NE(output.find("economy/CarInventory.cpp: #include \"nlohmann/json_fwd.hpp\": a library header: ask "
                          "platform/ for it"),
              std::string::npos)
        << output;
    EXPECT_NE(
        output.find("app/GamePlayScene.cpp: #include <nlohmann/json.hpp>: a library header: ask platform/ for it"),
        std::string::npos)
        << output;
    // The total also covers ValueText.h, which no other expectation names: a fourth report would
    // change the 3.
    EXPECT_NE(output.find("3 include(s) point up the layers"), std::string::npos) << output;
    // The colon matters: the AudioClip.h message itself contains "Json.cpp only", which must not
    // count as a report against Json.cpp.
    EXPECT_EQ(output.find("Json.cpp:"), std::string::npos) << output;
    EXPECT_EQ(output.find("main.cpp"), std::string::npos) << output;
}

}  // namespace
}  // namespace carlot
