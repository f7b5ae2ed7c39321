#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <limits>
#include <sstream>
#include <string>

#include "app/Console.h"
#include "app/SceneRegistry.h"
#include "platform/core/Reflection.h"
#include "platform/store/PreferencesStore.h"
#include "tests/app/DemoCounter.h"
#include "tests/app/DemoScene.h"
#include "tests/economy/EconomyFixture.h"
#include "tests/platform/QuietOptions.h"

namespace carlot {
namespace {

// One command and its entire reply, status line and line breaks included.
struct Case {
    const char* command;
    const char* output;
};

// The console over the demo scene, as a script would drive it.
class ConsoleTest : public ::testing::Test {
protected:
    explicit ConsoleTest(EngineOptions options = testing::QuietOptions())
        : engine(std::move(options)), console(engine) {
        RegisterScenes(engine);
        RegisterDemoScene(engine);
        engine.LoadSceneNow("Demo");
        DemoCounter::ResetTotal();
    }

    std::string Run(std::string_view line) { return console.Execute(line); }
    // Looks the counter up anew on each call, because a load replaces the scene and with it the
    // component. A reference kept from before a load must not be used after it.
    DemoCounter& Counter() { return *engine.ActiveScene().FindComponent<DemoCounter>(); }

    // Runs the cases in order, each seeing what the ones before it did.
    void Expect(std::initializer_list<Case> cases) {
        for (const auto& c : cases) {
            // The trace names the command in a failure, which the line number alone would not,
            // since all rows share one check.
            SCOPED_TRACE(c.command);
            EXPECT_EQ(Run(c.command), c.output);
        }
    }

    // The order matters: the console is built on the engine, so the engine has to be constructed
    // first and destroyed last.
    Engine engine;
    Console console;
};

// One long scenario in which each row depends on those above. One click and an Add of 2 make 3
// clicks, and setting Clicks to 7 afterwards leaves the static total at 3, as the end shows.
// Reading the log empties it, so the second log command prints only ok. The load then starts
// Clicks again from 0.
TEST_F(ConsoleTest, CommandsActOnTheSceneAndEndWithOk) {
    Expect({
        {"scene", "Demo\nok\n"},
        {"click /Hud/ClickBtn", "ok\n"},
        {"call DemoCounter.Add 2", "ok\n"},
        {"get DemoCounter.Clicks", "3\nok\n"},
        {"text /Hud/Title", "Clicks: 3\nok\n"},
        {"set DemoCounter.Clicks 7", "ok\n"},
        {"get DemoCounter.Clicks", "7\nok\n"},
        {"type /Hud/AmountField 12a3 4", "ok\n"},  // the field takes digits only
        {"text /Hud/AmountField", "1234\nok\n"},
        {"endedit /Hud/AmountField", "ok\n"},
        {"get DemoCounter.Entry", "1234\nok\n"},
        {"active /Hud/Panel", "off\nok\n"},
        {"call DemoCounter.TogglePanel", "ok\n"},
        {"active /Hud/Panel", "on\nok\n"},
        {"click /Hud/Panel/CloseBtn", "ok\n"},
        {"active /Hud/Panel", "off\nok\n"},
        {"pos /Pad", "4 0 -2\nok\n"},
        {"rot /Pad", "0 90 0\nok\n"},
        {"place /Counter /Pad", "ok\n"},
        {"pos /Counter", "4 0 -2\nok\n"},
        {"rot /Counter", "0 90 0\nok\n"},
        {"contact begin /Counter /Pad", "ok\n"},
        {"get DemoCounter.Contacts", "1\nok\n"},
        {"get DemoCounter.LastContact", "/Pad\nok\n"},
        {"contact persist /Counter /Pad", "ok\n"},
        {"contact end /Counter /Pad", "ok\n"},
        {"get DemoCounter.Contacts", "0\nok\n"},
        {"find-tag Spot", "/Pad\n/Spots/A\n/Spots/B\nok\n"},
        {"children /Spots", "/Spots/A\n/Spots/B\nok\n"},
        {"children /Pad", "ok\n"},
        {"log", "[info] demo counter at 1\n[info] demo counter at 3\n[info] demo entry \"1234\"\nok\n"},
        {"log", "ok\n"},
        {"load Demo", "ok\n"},
        {"scene", "Demo\nok\n"},
        {"get DemoCounter.Clicks", "0\nok\n"},
        {"get DemoCounter.TotalClicks", "3\nok\n"},  // static: kept through the load
        {"quit", "ok\n"},
    });
    EXPECT_TRUE(console.Finished());
}

// The first half reads the demo scene's starting values, one kind of field after another. The
// second half sets a value and reads it back, so what get prints must be accepted by set. The
// double space in the text must survive, which rules out splitting the value into words and
// joining them again. A record may be given with its keys in any order and is printed in a fixed
// one.
TEST_F(ConsoleTest, ValuesPrintByKindAndSetBackInTheSameForm) {
    Expect({
        {"get DemoCounter.TickInterval", "0.5\nok\n"},
        {"get DemoCounter.Ticks", "0\nok\n"},
        {"get DemoCounter.Counting", "true\nok\n"},
        {"get DemoCounter.Display", "/Hud/Title\nok\n"},
        {"get DemoCounter.LastContact", "none\nok\n"},
        {"get DemoCounter.Spots", "/Spots/A\n/Spots/B\nok\n"},
        {"get DemoCounter.LastRun", "{\"Clicks\":0,\"Entry\":\"\"}\nok\n"},
        {"get DemoCounter.Entry", "ok\n"},  // an empty text prints no line
        {"get /Hud/Title:UiElement.Background", "0 0 0 0\nok\n"},

        {"set DemoCounter.TickInterval 0.25", "ok\n"},
        {"get DemoCounter.TickInterval", "0.25\nok\n"},
        {"set DemoCounter.Counting off", "ok\n"},
        {"get DemoCounter.Counting", "false\nok\n"},
        {"set DemoCounter.Entry two  words", "ok\n"},
        {"get DemoCounter.Entry", "two  words\nok\n"},
        {"set DemoCounter.LastContact /Spots/B", "ok\n"},
        {"get DemoCounter.LastContact", "/Spots/B\nok\n"},
        {"set DemoCounter.LastContact DemoCounter.Spots[0]", "ok\n"},
        {"get DemoCounter.LastContact", "/Spots/A\nok\n"},
        {"set DemoCounter.LastContact none", "ok\n"},
        {"get DemoCounter.LastContact", "none\nok\n"},
        {"set DemoCounter.LastRun {\"Entry\":\"x y\",\"Clicks\":4}", "ok\n"},
        {"get DemoCounter.LastRun", "{\"Clicks\":4,\"Entry\":\"x y\"}\nok\n"},
        {"set /Hud/Title:UiElement.Background 1 0.5 0 1", "ok\n"},
        {"get /Hud/Title:UiElement.Background", "1 0.5 0 1\nok\n"},
        {"call DemoCounter.SetEntry a b", "ok\n"},
        {"get DemoCounter.Entry", "a b\nok\n"},
    });
}

// A client reads lines until "ok" or "error: ...": a value that looks like either is sent behind a backslash.
TEST_F(ConsoleTest, OutputNeverLooksLikeAStatusLine) {
    Expect({
        {"set DemoCounter.Entry ok", "ok\n"},
        {"get DemoCounter.Entry", "\\ok\nok\n"},
        {"set DemoCounter.Entry error: not really", "ok\n"},
        {"get DemoCounter.Entry", "\\error: not really\nok\n"},
        {"set DemoCounter.Entry \\x", "ok\n"},
        {"get DemoCounter.Entry", "\\\\x\nok\n"},
        {"set DemoCounter.Entry an ok error:", "ok\n"},
        {"get DemoCounter.Entry", "an ok error:\nok\n"},
    });
    // A log line starts with its level in brackets, so it cannot be taken for a status line and
    // needs no backslash.
    engine.Logger().Error("ok then");
    EXPECT_EQ(Run("log"), "[error] ok then\nok\n");
}

TEST_F(ConsoleTest, PathsReachObjectsByNamesFieldsElementsAndChildIndices) {
    // A second counter, reached only by PATH:Type; the type's live instance stays the first one.
    auto& padCounter = engine.ActiveScene().Find("Pad")->Add<DemoCounter>();
    // The rows check that the two counters stay apart: setting 9 through /Pad leaves the one
    // reached by bare type name at 0. The contact is reported to both sides, each naming the other
    // object.
    Expect({
        {"text DemoCounter.Button", "Click me\nok\n"},  // the label below the button
        {"text DemoCounter.Button/0", "Click me\nok\n"},
        {"text /Hud/1/0", "Click me\nok\n"},
        {"pos DemoCounter.Spots[1]", "0 0 5\nok\n"},
        {"children DemoCounter.Panel", "/Hud/Panel/CloseBtn\nok\n"},
        {"active DemoCounter.Panel/0", "on\nok\n"},  // its own flag, though its panel is hidden
        {"get DemoCounter.Button:UiButton.Interactable", "true\nok\n"},
        {"get /Hud/LockedBtn:UiButton.Interactable", "false\nok\n"},
        {"set /Pad:DemoCounter.Clicks 9", "ok\n"},
        {"get /Pad:DemoCounter.Clicks", "9\nok\n"},
        {"get DemoCounter.Clicks", "0\nok\n"},
        {"call /Pad:DemoCounter.Add 1", "ok\n"},
        {"contact begin /Counter /Pad", "ok\n"},
        {"get /Pad:DemoCounter.LastContact", "/Counter\nok\n"},
        {"get DemoCounter.LastContact", "/Pad\nok\n"},
        {"get DemoCounter.Display:UiText.Text", "Clicks: 0\nok\n"},
    });
    // The 9 set through the path plus the 1 added by the call, read from the component itself
    // rather than through the console.
    EXPECT_EQ(padCounter.Clicks, 10);
}

// Sends each bad command to the same scene and afterwards checks that nothing moved. A row that
// did take effect would therefore show up at the end, even if its reply looked right.
TEST_F(ConsoleTest, BadCommandsGiveOneErrorLineAndChangeNothing) {
    // The messages are kept without their line break, which the loop adds. The rows cover each
    // stage at which a command can fail: its name, its argument count, the target, the member, the
    // value, and an object that is not in a state to respond, such as a hidden or locked button.
    const struct {
        const char* command;
        const char* error;
    } cases[] = {
        {"bogus", "error: unknown command \"bogus\" (help lists the commands)"},
        {"scene extra", "error: usage: scene"},
        {"get Nobody.Field", "error: unknown component type Nobody"},
        {"get DemoCounter.Nope", "error: DemoCounter has no field Nope"},
        {"get DemoCounter.Tick", "error: DemoCounter.Tick is an operation: use call"},
        {"get DemoCounter",
         "error: \"DemoCounter\" is not TARGET.MEMBER (Type.Member, or PATH:Type.Member for an "
         "object's component)"},
        {"get /Counter.Clicks", "error: \"/Counter\" names an object, not a component: add :Type after it"},
        {"get /Counter:UiText.Text", "error: /Counter has no UiText"},
        {"get UiSlider.Value", "error: no live UiSlider in the scene"},
        {"call DemoCounter.Nope", "error: DemoCounter has no operation Nope"},
        {"call DemoCounter.Clicks", "error: DemoCounter.Clicks is a field: use get or set"},
        {"call DemoCounter.Add lots", "error: DemoCounter.Add: \"lots\" is not a whole number"},
        {"call DemoCounter.Add", "error: DemoCounter.Add: expected a whole number, got nothing"},
        {"call DemoCounter.Tick 3", "error: DemoCounter.Tick takes no argument"},
        {"call DemoCounter.Fail", "error: DemoCounter.Fail failed: the demo counter was asked to fail"},
        {"set DemoCounter.Clicks 1.5", "error: DemoCounter.Clicks: \"1.5\" is not a whole number"},
        {"set DemoCounter.Spots /Pad", "error: DemoCounter.Spots cannot be set from text"},
        {"set DemoCounter.LastRun {\"Entry\": 4}",
         "error: DemoCounter.LastRun: not a valid record: Entry: expected text, got a number; Clicks: is missing"},
        {"set DemoCounter.LastRun [1]",
         "error: DemoCounter.LastRun: not a valid record: expected an object, got a list"},
        {"set DemoCounter.LastRun {\"Entry\"",
         "error: DemoCounter.LastRun: not a valid record: not valid JSON (line 1, column 8)"},
        {"set DemoCounter.Display /Pad", "error: DemoCounter.Display: object /Pad has no such component"},
        {"set DemoCounter.LastContact /Nowhere",
         "error: DemoCounter.LastContact: no object at /Nowhere (nothing named or numbered \"Nowhere\" at the root)"},
        {"text DemoCounter.Spots[5]", "error: DemoCounter.Spots has 2 entries, no [5]"},
        {"text DemoCounter.LastContact", "error: DemoCounter.LastContact is none"},
        {"text /Spots", "error: /Spots has no text, nor has anything below it"},
        {"text /Hud/9", "error: no object at /Hud/9 (nothing named or numbered \"9\" under /Hud)"},
        {"click /Pad", "error: /Pad has no button"},
        {"click /Hud/LockedBtn", "error: the button at /Hud/LockedBtn did nothing: it is not interactable"},
        {"click /Hud/Panel/CloseBtn", "error: the button at /Hud/Panel/CloseBtn did nothing: it is hidden"},
        {"type /Hud/Title 12", "error: /Hud/Title has no input field"},
        {"type /Hud/AmountField", "error: usage: type PATH TEXT"},
        {"endedit /Pad", "error: /Pad has no input field"},
        {"active", "error: usage: active PATH"},
        {"pos /Counter /Pad", "error: usage: pos PATH"},
        {"place /Counter", "error: usage: place PATH_A PATH_B"},
        {"contact touch /Counter /Pad", "error: contact takes begin, persist or end, got \"touch\""},
        {"contact begin /Counter /Hud/Panel/CloseBtn",
         "error: /Hud/Panel/CloseBtn is hidden: physics raises no contacts for it"},
        {"contact begin /Counter /Counter", "error: an object cannot touch itself"},
        {"pref get Missing", "error: there is no preference \"Missing\""},
        {"pref setint Key x", "error: \"x\" is not a whole number"},
        {"pref setfloat Key nan", "error: \"nan\" is not a finite number"},
        {"pref setint Key 1 2", "error: usage: pref has|get|del KEY | pref setint|setfloat|settext KEY VALUE"},
        {"pref frob Key", "error: pref takes has, get, del, setint, setfloat or settext, got \"frob\""},
        {"frames -1", "error: frames takes 0 or more frames, got -1"},
        {"frames many", "error: \"many\" is not a whole number"},
        {"advance -1", "error: advance takes 0 to 1000000 seconds, got -1"},
        {"advance 1e9", "error: advance takes 0 to 1000000 seconds, got 1e9"},
        {"quit now", "error: usage: quit"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        // The reply is compared whole, so an error has to be a single line with no ok after it.
        EXPECT_EQ(Run(c.command), std::string(c.error) + "\n");
    }
    // The list of scenes is taken from the engine, so registering another scene does not break
    // this test. The first name gets no comma before it.
    std::string scenes;
    for (const auto& name : engine.SceneNames()) scenes += (scenes.empty() ? "" : ", ") + name;
    EXPECT_EQ(Run("load Nowhere"), "error: there is no scene named \"Nowhere\" (scenes: " + scenes + ")\n");

    // These fields are the ones the refused calls, contacts and records would have changed.
    EXPECT_EQ(Counter().Clicks, 0);
    EXPECT_EQ(Counter().Contacts, 0);
    EXPECT_EQ(Counter().LastRun.Entry, "");
    // No frame has been played, so the refused frames, advance and load commands did not step the
    // engine either.
    EXPECT_EQ(engine.Clock().FrameCount, 0);
    // Key is the name used by the refused setint and setfloat rows, which must leave no entry
    // behind.
    EXPECT_FALSE(engine.Prefs().HasKey("Key"));
    EXPECT_FALSE(console.Finished());
    EXPECT_EQ(Run("scene"), "Demo\nok\n");
}

TEST_F(ConsoleTest, FramesAndAdvanceStepRealTimeWhileGameTimeFollowsTheScale) {
    // The counter ticks every half second of game time.
    EXPECT_EQ(Run("frames 30"), "ok\n");
    // A frame lasts 1/60 second, so 30 frames make half a second of game time and one tick.
    EXPECT_EQ(Counter().Ticks, 1);
    EXPECT_EQ(Run("advance 1"), "ok\n");
    // One more second is 60 frames, which brings the count to 90 and the game time to 1.5 seconds,
    // or three ticks.
    EXPECT_EQ(Counter().Ticks, 3);
    EXPECT_EQ(engine.Clock().FrameCount, 90);

    // At half scale the next second still takes 60 frames of real time but adds only half a second
    // of game time: one more tick, the fourth, at frame 150.
    engine.Clock().TimeScale = 0.5f;
    EXPECT_EQ(Run("advance 1"), "ok\n");
    EXPECT_EQ(Counter().Ticks, 4);
    EXPECT_EQ(engine.Clock().FrameCount, 150);
    // The frame length is computed as a float and then widened, because 1.0f / 60.0f differs
    // slightly from the double 1.0 / 60.0. Over 150 frames that difference would exceed what this
    // comparison allows.
    EXPECT_DOUBLE_EQ(engine.Clock().RealTime, 150 * double(1.0f / 60.0f));

    // Zero frames is accepted and plays nothing, so the step from 150 to 151 below comes from the
    // load alone.
    EXPECT_EQ(Run("frames 0"), "ok\n");
    EXPECT_EQ(Run("load Demo"), "ok\n");  // the new scene, built at once, plays its first frame
    EXPECT_EQ(engine.Clock().FrameCount, 151);
    EXPECT_EQ(Counter().Ticks, 0);
}

// Rows run in order on one store. The double space in the name must be kept, and setting text over
// a whole number replaces both the value and its kind. Deleting a key that is already gone still
// answers ok, unlike getting one, which is an error.
TEST_F(ConsoleTest, PrefEditsAreStoredAndPrintByKind) {
    Expect({
        {"pref has Balance", "false\nok\n"},
        {"pref setint Balance 5000", "ok\n"},
        {"pref setfloat Rate 12.5", "ok\n"},
        {"pref settext Name Old  Town", "ok\n"},
        {"pref has Balance", "true\nok\n"},
        {"pref get Balance", "5000\nok\n"},
        {"pref get Rate", "12.5\nok\n"},
        {"pref get Name", "Old  Town\nok\n"},
        {"pref settext Balance rich", "ok\n"},  // another kind replaces the key
        {"pref get Balance", "rich\nok\n"},
        {"pref del Balance", "ok\n"},
        {"pref has Balance", "false\nok\n"},
        {"pref del Balance", "ok\n"},
    });
}

class ConsolePrefsOnDisk : public ConsoleTest {
protected:
    static EngineOptions WithDataDir() {
        EngineOptions options = testing::QuietOptions();
        options.DataDir =
            std::filesystem::temp_directory_path() / ("carlot-console-" + std::to_string(::getpid()) + "-" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(*options.DataDir);
        return options;
    }
    ConsolePrefsOnDisk() : ConsoleTest(WithDataDir()) {}
    ~ConsolePrefsOnDisk() override { std::filesystem::remove_all(engine.Prefs().File().parent_path()); }
};

TEST_F(ConsolePrefsOnDisk, EditsAreSavedAtOnceAsAnOutsideEditWould) {
    EXPECT_EQ(Run("pref setint Balance 5000"), "ok\n");
    EXPECT_EQ(Run("pref settext Gone x"), "ok\n");
    EXPECT_EQ(Run("pref del Gone"), "ok\n");
    // The second store gets a log of its own, so anything it reports stays out of the engine's
    // log.
    Log log;
    log.Quiet = true;
    // Opened while the engine still has its own store on the same file, so the values can be found
    // only if each command had already saved them. A store that saved at shutdown would fail here.
    PreferencesStore reopened(engine.Prefs().File(), log);
    EXPECT_EQ(reopened.GetInt("Balance"), 5000);
    EXPECT_FALSE(reopened.HasKey("Gone"));
}

// Follows two readers of the same lines. The echo gets warnings and errors but not the info line,
// and each of them once. The log command lists all levels and empties only its own list, so
// echoing a line does not take it away from the log.
TEST_F(ConsoleTest, LogListsEveryLevelAndWarningsAreEchoedAsTheyHappen) {
    std::ostringstream echo;
    // Logged before the echo is set, to check that lines already waiting are passed on and not
    // lost.
    engine.Logger().Warning("before the console listened");
    console.EchoWarningsTo(&echo);
    engine.Logger().Info("quiet");
    engine.Logger().Error("loud");
    // An unrelated command, whose own reply must stay free of the echoed lines.
    EXPECT_EQ(Run("scene"), "Demo\nok\n");
    EXPECT_EQ(echo.str(), "[warning] before the console listened\n[error] loud\n");
    EXPECT_EQ(Run("log"), "[warning] before the console listened\n[info] quiet\n[error] loud\nok\n");
    engine.Logger().Warning("after");
    EXPECT_EQ(Run("log"), "[warning] after\nok\n");
    // Still one copy of each line after two log commands, so listing the log does not echo its
    // lines again.
    EXPECT_EQ(echo.str(), "[warning] before the console listened\n[error] loud\n[warning] after\n");
}

TEST_F(ConsoleTest, RunSkipsCommentsAndBlankLinesAndStopsAtQuit) {
    // The scene line ends in a carriage return and a line feed, as a script saved on Windows
    // would, and must still be recognised. The line of spaces counts as blank.
    std::istringstream in("# a scenario comment\n\n   \nscene\r\nclick /Hud/ClickBtn\nquit\nclick /Hud/ClickBtn\n");
    std::ostringstream out;
    console.Run(in, out);
    // Three commands answer: scene with its name and ok, then the click, then quit. The click
    // after quit is never read as a command, so the counter ends at 1 and not 2.
    EXPECT_EQ(out.str(), "Demo\nok\nok\nok\n");
    EXPECT_EQ(Counter().Clicks, 1);
}

TEST_F(ConsoleTest, RunStopsWhenTheGameAsksToQuit) {
    std::istringstream in("frames 1\nscene\n");
    std::ostringstream out;
    // The request is made before the first line is read, so not even that line may be answered and
    // the output stays empty.
    engine.RequestQuit();
    console.Run(in, out);
    EXPECT_EQ(out.str(), "");
}

// A count the console set to the end of an int stays there when the game counts on.
TEST_F(ConsoleTest, CountsStopAtTheEndsOfAnInt) {
    // The total starts one below the top, so the first click brings it to 2147483647 and the
    // second has to leave it there. Adding -5 to -2147483647 would give -2147483652, which is
    // below the lowest int, so the result is -2147483648. The 60 frames are one second, or two
    // ticks that must not wrap the tick count round.
    Expect({
        {"set DemoCounter.Clicks 2147483647", "ok\n"},
        {"set DemoCounter.TotalClicks 2147483646", "ok\n"},
        {"click /Hud/ClickBtn", "ok\n"},
        {"click /Hud/ClickBtn", "ok\n"},
        {"get DemoCounter.Clicks", "2147483647\nok\n"},
        {"get DemoCounter.TotalClicks", "2147483647\nok\n"},
        {"set DemoCounter.Clicks -2147483647", "ok\n"},
        {"call DemoCounter.Add -5", "ok\n"},
        {"get DemoCounter.Clicks", "-2147483648\nok\n"},
        {"set DemoCounter.Ticks 2147483647", "ok\n"},
        {"frames 60", "ok\n"},
        {"get DemoCounter.Ticks", "2147483647\nok\n"},
        {"set DemoCounter.Contacts 2147483647", "ok\n"},
        {"contact begin /Counter /Pad", "ok\n"},
        {"get DemoCounter.Contacts", "2147483647\nok\n"},
    });
}

// Where the game bounds a number, the console refuses to set it outside the bounds; the game's own counting keeps
// within them, and a count set from elsewhere to the end of an int stays there.
TEST(ConsoleRanges, ABoundedFieldRefusesAValueOutsideItsRange) {
    // The bounded fields belong to the game's own components, which the demo scene lacks, so this
    // test builds an economy world instead of using the fixture.
    testing::EconomyWorld world;
    world.Start();
    Console console(world.engine);
    // The first row moves chatIndex to its upper bound, so the refusals after it can show that the
    // old value, 3, is kept. The final get confirms that by reading it.
    const Case cases[] = {
        {"set UI_Manager.chatIndex 3", "ok\n"},
        {"set UI_Manager.chatIndex 4",
         "error: UI_Manager.chatIndex: expected a value from 0 to 3, got 4: it stays 3\n"},
        {"set UI_Manager.chatIndex 2147483647",
         "error: UI_Manager.chatIndex: expected a value from 0 to 3, got 2147483647: it stays 3\n"},
        {"set UI_Manager.bargainCount -1",
         "error: UI_Manager.bargainCount: expected a value from 0 to 3, got -1: it stays 0\n"},
        {"set UI_Manager.bargainCount 0", "ok\n"},
        {"get UI_Manager.chatIndex", "3\nok\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        EXPECT_EQ(console.Execute(c.command), c.output);
    }
    // The bound is read from the field's reflection data, which holds it as a floating-point
    // number, hence 3.0 for an int field.
    const FieldInfo* chatIndex = UI_Manager::StaticType().Field("chatIndex");
    // Stops the test if the field or its range is missing, since the next line dereferences both.
    ASSERT_TRUE(chatIndex && chatIndex->range);
    EXPECT_EQ(chatIndex->range->highest, 3.0);

    UI_Manager& hud = world.Hud();
    // Writing the member directly bypasses the console's range check, which is how a value far
    // outside 0 to 3 gets in here.
    hud.chatIndex = std::numeric_limits<int>::max();
    world.Inventory().LowestPrice = 10000;
    // The offer of 8000 is below the lowest price of 10000. The bargain count rises from 0 to 1,
    // while the index, already at the largest int, must not be counted past it.
    hud.UserBargains(8000);
    EXPECT_EQ(hud.chatIndex, std::numeric_limits<int>::max());
    EXPECT_EQ(hud.bargainCount, 1);

    // Unlike the fields above, this count accepts the largest int from the console, so the
    // purchase below starts with no room to add one.
    EXPECT_EQ(console.Execute("set CarInventory.TotalCars 2147483647"), "ok\n");
    world.Inventory().ActualID = "Car01";
    world.Inventory().ActualPrice = 2000;
    world.Game().HighlightedCar = world.Car("Car01").Owner().SelfRef();
    world.Inventory().TryToPurchaseCar();
    EXPECT_EQ(world.Inventory().TotalCars, std::numeric_limits<int>::max());
    // The opposite end: a sale takes one away, and one less than the lowest int cannot be
    // represented, so the count must stay put.
    world.Inventory().TotalCars = std::numeric_limits<int>::min();
    world.Hud().offeredPrice = 1000;
    world.Inventory().SellCar();
    EXPECT_EQ(world.Inventory().TotalCars, std::numeric_limits<int>::min());
    EXPECT_TRUE(world.Inventory().carList.empty());
}

// The scene a run starts in is replaced by a load before it ever plays, so the saved list is read once per scene
// started: one log line per fault of the list, however many cars it holds.
TEST(ConsoleLoad, TheSavedListIsReadOncePerSceneStarted) {
    Engine engine(testing::QuietOptions());
    RegisterScenes(engine);
    engine.Prefs().SetString("CarList",
                             R"({"list":[{"id":"Car01","year":1e30,"price":-1},{"id":"Car02","year":2.5}]})");
    engine.LoadSceneNow("GamePlay");  // as the headless runner starts
    Console console(engine);
    auto listFaults = [&] {
        int count = 0;
        for (const auto& line : engine.Logger().TakeCaptured()) count += line.text.starts_with("CarList: ");
        return count;
    };
    EXPECT_EQ(console.Execute("load GamePlay"), "ok\n");
    EXPECT_EQ(listFaults(), 4);
    EXPECT_EQ(console.Execute("frames 3"), "ok\n");
    EXPECT_EQ(listFaults(), 0);
    // A scene that has played is left for the new one, which reads the list again.
    EXPECT_EQ(console.Execute("load GamePlay"), "ok\n");
    EXPECT_EQ(listFaults(), 4);

    // A load the game asked for is overtaken by the console's, at the end of a frame.
    engine.LoadScene("Home");
    EXPECT_EQ(console.Execute("load GamePlay"), "ok\n");
    EXPECT_EQ(engine.ActiveScene().Name(), "GamePlay");
    EXPECT_FALSE(engine.HasPendingLoad());
    EXPECT_EQ(listFaults(), 4);
}

// Each command stands in the help on a line of its own, its usage (starting with the name the console knows it by)
// and then its summary.
TEST_F(ConsoleTest, HelpNamesEveryCommand) {
    const std::string help = Run("help");
    ASSERT_FALSE(Console::Commands().empty());
    for (const auto& command : Console::Commands()) {
        const std::string name(command.name);
        const std::string usage(command.usage);
        SCOPED_TRACE(name);
        EXPECT_TRUE(usage == name || usage.starts_with(name + " ")) << usage;
        const std::size_t at = help.find(usage + "\n    " + std::string(command.summary) + "\n");
        ASSERT_NE(at, std::string::npos);
        EXPECT_TRUE(at == 0 || help[at - 1] == '\n');
    }
    EXPECT_TRUE(help.ends_with("\nok\n"));
}

}  // namespace
}  // namespace carlot
