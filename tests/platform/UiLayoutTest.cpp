#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/minimap/MinimapRenderer.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiElement.h"
#include "platform/ui/UiInputField.h"
#include "platform/ui/UiLayout.h"
#include "platform/ui/UiSlider.h"
#include "platform/ui/UiText.h"
#include "tests/platform/RuntimeFixture.h"

namespace carlot::testing {

// A screen controller as the game's are: references to its elements, a list of rows, a value and a registration.
class ScreenProbe : public Component {
    CARLOT_COMPONENT(ScreenProbe)
public:
    // Reflected like the other fields but static, so WireFields has to pass over it: it is neither
    // filled nor reported as empty.
    static Ref<ScreenProbe> Instance;
    Ref<SceneObject> Panel;
    Ref<UiText> Title;
    Ref<UiButton> OkBtn;
    std::vector<Ref<SceneObject>> Panels;
    std::vector<Ref<UiText>> Rows;
    // A reflected field that is no reference. Layouts must leave it out when they count or wire
    // references, and naming it to WireFields is reported just like a misspelt name.
    float Volume = 1;
    int Clicks = 0;

    // Adds rather than counts by one, so the total shows which argument a binding passed and how
    // often it ran.
    void Click(int n) { Clicks += n; }
    // Takes no argument, which lets a slider binding be tested without an "arg"; its effect shows
    // only when Clicks was not zero before.
    void Reset() { Clicks = 0; }
};
Ref<ScreenProbe> ScreenProbe::Instance;
// Reflection is what lets a layout find fields and operations by their text names. The wiring
// messages are expected in the order the fields are listed here.
CARLOT_REFLECT(ScreenProbe, FIELD(Instance), FIELD(Panel), FIELD(Title), FIELD(OkBtn), FIELD(Panels), FIELD(Rows),
               FIELD(Volume), FIELD(Clicks), OP(Click), OP(Reset));

namespace {

// One engine with a root object named Screen, which is why paths in the messages start with
// /Screen. Members are initialised in declaration order: the scene reference needs the engine, and
// the root needs the scene, so they must not be reordered.
struct Screen {
    Engine engine{QuietOptions()};
    Scene& scene = engine.ActiveScene();
    SceneObject& root = scene.Create("Screen");
    UiLayout layout;

    // Builds in the body, when the engine, scene and root all exist. The name "menu.json" is only
    // a label for the messages; no file is read here.
    explicit Screen(std::string_view text) {
        layout = UiLayout::Build(JsonDocument::Parse(text, "menu.json"), root, engine.Logger());
    }
    // Takes the captured log lines and keeps just their text, so that a test can compare them with
    // a plain list of strings.
    std::vector<std::string> Lines() {
        std::vector<std::string> lines;
        for (auto& line : engine.Logger().TakeCaptured()) lines.push_back(line.text);
        return lines;
    }
    SceneObject& At(std::string_view name) {
        SceneObject* object = layout.Find(name);
        EXPECT_TRUE(object) << name;
        return *object;
    }
};

TEST(UiLayout, BuildsNamedElementsWithTheirWidgetsInsideTheirParents) {
    Screen screen(R"({
      "styles": {"panel": [0.1, 0.2, 0.3, 0.9]},
      "elements": [
        {"name": "Title", "kind": "text", "rect": [10, 20, 300, 40], "text": "<b>Garage</b>", "size": 30,
         "align": "left", "color": [1, 0, 0]},
        {"name": "Panel", "style": "panel", "rect": [100, 100, 400, 300], "active": false, "children": [
          {"name": "OkBtn", "kind": "button", "rect": [10, 250, 120, 40], "text": "OK", "key": "k", "bg": [0, 1, 0]},
          {"name": "Volume", "kind": "slider", "min": 0, "max": 2, "value": 5},
          {"name": "Price", "kind": "input", "placeholder": "Type a price", "limit": 7},
          {"name": "Map", "kind": "minimap", "rect": [200, 0, 200, 200]}
        ]}
      ]})");
    // A sound layout logs nothing. The slider's value of 5 above its maximum of 2 counts as sound
    // too: it is brought into range without a message.
    EXPECT_EQ(screen.Lines(), std::vector<std::string>{});

    SceneObject& title = screen.At("Title");
    EXPECT_EQ(title.Parent(), &screen.root);
    auto* text = title.Get<UiText>();
    ASSERT_TRUE(text);
    // The markup stays in the text as written; building the element does not strip the tags.
    EXPECT_EQ(text->Text, "<b>Garage</b>");
    EXPECT_EQ(text->FontSize, 30);
    EXPECT_EQ(text->Alignment, UiText::Align::Left);
    EXPECT_EQ(text->TextColor.g, 0);

    SceneObject& panel = screen.At("Panel");
    EXPECT_FALSE(panel.ActiveSelf());
    // Panel is the second element in the file and Order counts from 0, so it gets 1.
    EXPECT_EQ(panel.Get<UiElement>()->Order, 1);
    // The blue part comes from the third number of the "panel" style, as the element gives no "bg"
    // of its own.
    EXPECT_EQ(panel.Get<UiElement>()->Background.b, 0.3f);

    SceneObject& ok = screen.At("OkBtn");
    EXPECT_EQ(ok.Parent(), &panel);
    const ScreenRect& rect = ok.Get<UiElement>()->Rect;  // relative to the panel's
    // The file gives a child's position from its parent's corner, while Rect holds the sum: 100 +
    // 10 = 110 across and 100 + 250 = 350 down. The size is taken as it stands.
    EXPECT_EQ(rect.x, 110);
    EXPECT_EQ(rect.y, 350);
    EXPECT_EQ(rect.width, 120);
    EXPECT_EQ(ok.Get<UiElement>()->Background.g, 1);
    ASSERT_TRUE(ok.Get<UiButton>());
    // The file says "k": a key is stored in upper case.
    EXPECT_EQ(ok.Get<UiButton>()->Key, "K");
    // A button carries its caption as a UiText on the same object, centred when the file gives no
    // "align".
    EXPECT_EQ(ok.Get<UiText>()->Text, "OK");
    EXPECT_EQ(ok.Get<UiText>()->Alignment, UiText::Align::Center);

    auto* volume = screen.At("Volume").Get<UiSlider>();
    ASSERT_TRUE(volume);
    EXPECT_EQ(volume->MaxValue, 2);
    EXPECT_EQ(volume->Value, 2) << "the value is kept within the slider's range";
    EXPECT_EQ(screen.At("Volume").Get<UiElement>()->Rect.x, 100) << "no rect: the parent's";
    auto* price = screen.At("Price").Get<UiInputField>();
    ASSERT_TRUE(price);
    EXPECT_EQ(price->Placeholder, "Type a price");
    EXPECT_EQ(price->CharacterLimit, 7);
    EXPECT_TRUE(screen.At("Map").Get<MinimapRenderer>());
    // Buttons() holds the very components that sit on the elements. The slider and the input field
    // take no place in it.
    EXPECT_EQ(screen.layout.Buttons(), std::vector<UiButton*>{ok.Get<UiButton>()});
}

// Each fault is one line naming the file, the member path and the fault, and says what is built instead.
TEST(UiLayout, EveryFaultIsOneLineAndTheRestIsBuilt) {
    // Each row's element goes second in the list, behind Base, which is why the expected paths
    // read elements[1]. The bindings in these rows are judged by their shape alone: Connect is not
    // called, so no target is looked up.
    const struct {
        const char* element;
        const char* line;
    } cases[] = {
        {R"({"kind": "text", "text": "lost", "children": [{"name": "Inner"}]})",
         "menu.json: elements[1]: has no name; the element under /Screen is left out with its children"},
        {R"({"name": "Odd", "kind": "slidr"})",
         "menu.json: elements[1].kind: \"slidr\" is no kind of element (panel, text, button, slider, input, minimap); "
         "Odd is a panel"},
        {R"({"name": "Odd", "rect": [1, 2, 3]})",
         "menu.json: elements[1].rect: expected [x, y, width, height], got [1,2,3]; Odd covers its parent"},
        {R"({"name": "Odd", "style": "shiny"})",
         "menu.json: elements[1].style: no style is named \"shiny\"; Odd has no background"},
        {R"({"name": "Odd", "bg": [1, 0]})",
         "menu.json: elements[1].bg: expected a colour [r, g, b] or [r, g, b, a], got [1,0]; Odd has its style's "
         "background"},
        {R"({"name": "Odd", "kind": "text", "size": "big"})",
         "menu.json: elements[1].size: expected a number, got text; it reads as 22"},
        {R"({"name": "Odd", "kind": "button", "key": "F1"})",
         "menu.json: elements[1].key: expected one letter or digit, got \"F1\"; the window picks the button's key"},
        {R"({"name": "Odd", "kind": "text", "key": "F"})",
         "menu.json: elements[1].key: only a button takes a key; Odd has none"},
        {R"({"name": "Odd", "kind": "slider", "min": 5, "max": 1})",
         "menu.json: elements[1].max: is below min; the slider stays at 5"},
        {R"({"name": "Odd", "kind": "input", "limit": -3})",
         "menu.json: elements[1].limit: expected a whole number from 0, got -3; it reads as 0"},
        {R"({"name": "Odd", "active": "no"})",
         "menu.json: elements[1].active: expected true or false, got text; it reads as true"},
        {R"({"name": "Odd", "txet": "typo"})",
         "menu.json: elements[1].txet: no element takes this member; it is ignored"},
        {R"({"name": "Odd", "kind": "text", "bind": [{"target": "ScreenProbe", "op": "Reset"}]})",
         "menu.json: elements[1].bind: only a button or a slider takes bindings; Odd has none"},
        {R"({"name": "Odd", "kind": "button", "bind": [{"op": "Reset"}]})",
         "menu.json: elements[1].bind[0]: needs a \"target\" and an \"op\"; this binding of Odd is left out"},
        {R"({"name": "Odd", "kind": "text", "hides": ["Base"]})",
         "menu.json: elements[1].hides: only a button shows or hides elements; Odd does not"},
        {R"({"name": "Base"})",
         "menu.json: two objects are named \"Base\" (/Screen/Base and /Screen/Base); the layout's wiring uses the "
         "first"},
        {R"(7)", "menu.json: elements[1]: expected an object, got a number; it is left out"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.element);
        // Wraps the row's element into a whole document. The last row, for example, becomes
        // {"elements": [{"name": "Base"}, 7]}.
        Screen screen(std::string(R"({"elements": [{"name": "Base"}, )") + c.element + "]}");
        // The whole list is compared, so a fault that set off a second message would fail here.
        EXPECT_EQ(screen.Lines(), std::vector<std::string>{c.line});
        // A faulty neighbour must not cost the elements before it; in the row with two elements
        // named Base the name still finds one.
        EXPECT_TRUE(screen.layout.Find("Base"));
        // This matters for the first row, where Inner is the child of an element without a name
        // and must go with it. The other rows have no Inner at all.
        EXPECT_EQ(screen.layout.Find("Inner"), nullptr);
    }
}

TEST(UiLayout, AFileThatHoldsNoLayoutIsOneLineAndAnEmptyScreen) {
    namespace fs = std::filesystem;
    fs::path missing = fs::temp_directory_path() / "carlot-no-such-dir" / "menu.json";
    const struct {
        const char* text;  ///< nullptr: read `missing`
        std::string line;
    } cases[] = {
        {"{\"elements\": [\n  {\"name\": oops",
         "menu.json is not valid JSON (line 2, column 12); none of its elements is built"},
        {"[1, 2]", "menu.json holds a list, not a layout object; none of its elements is built"},
        {nullptr, "menu.json cannot be read (" + missing.string() +
                      "): no such file or directory; none of its elements is built"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        Engine engine(QuietOptions());
        SceneObject& root = engine.ActiveScene().Create("Screen");
        UiLayout layout = c.text ? UiLayout::Build(JsonDocument::Parse(c.text, "menu.json"), root, engine.Logger())
                                 : UiLayout::Load(missing, root, engine.Logger());
        auto& probe = engine.ActiveScene().Create("Probe").Add<ScreenProbe>();
        layout.WireFields(probe);
        layout.Connect({});
        auto lines = engine.Logger().TakeCaptured();
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[0].text, c.line);
        EXPECT_EQ(lines[1].text, "menu.json could not be used; the 5 references of ScreenProbe it fills stay empty");
        EXPECT_FALSE(layout.Loaded());
        EXPECT_EQ(root.ChildCount(), 0u);
    }
}

// A field is matched to the element of the same name, at whatever depth it sits: Title and OkBtn
// are inside Panel. The field's type decides what it gets, the object itself or its UiText or
// UiButton. Vector fields are matched to the "lists" part in the same way.
TEST(UiLayout, ReferenceFieldsAreWiredByTheNamesOfElementsAndLists) {
    Screen screen(R"({
      "elements": [
        {"name": "Panel", "children": [{"name": "Title", "kind": "text"}, {"name": "OkBtn", "kind": "button"}]},
        {"name": "Help"},
        {"name": "Row0", "kind": "text"}, {"name": "Row1", "kind": "text"}
      ],
      "lists": {"Panels": ["Help", "Panel"], "Rows": ["Row0", "Row1"]}})");
    auto& probe = screen.scene.Create("Probe").Add<ScreenProbe>();
    screen.layout.WireFields(probe);
    EXPECT_EQ(screen.Lines(), std::vector<std::string>{});
    EXPECT_EQ(probe.Panel.Get(), &screen.At("Panel"));
    EXPECT_EQ(probe.Title.Get(), screen.At("Title").Get<UiText>());
    EXPECT_EQ(probe.OkBtn.Get(), screen.At("OkBtn").Get<UiButton>());
    ASSERT_EQ(probe.Panels.size(), 2u);
    // The entries follow the order of the list, Help before Panel, and not the order in which the
    // elements stand in the file.
    EXPECT_EQ(probe.Panels[0].Get(), &screen.At("Help"));
    EXPECT_EQ(probe.Panels[1].Get(), &screen.At("Panel"));
    ASSERT_EQ(probe.Rows.size(), 2u);
    EXPECT_EQ(probe.Rows[1].Get(), screen.At("Row1").Get<UiText>());
    EXPECT_FALSE(ScreenProbe::Instance) << "a static reference is no scene wiring";
}

// Covers each way a reference can stay empty: no such element, an element without the needed
// component, no such list, and a list entry with one of the first two faults. Panel is filled all
// the same.
TEST(UiLayout, EachReferenceTheLayoutCannotFillIsReportedByName) {
    Screen screen(R"({
      "elements": [{"name": "Panel"}, {"name": "Title"}, {"name": "Row0", "kind": "text"}, {"name": "Row1"}],
      "lists": {"Rows": ["Row0", "Row9", "Row1"], "Spare": ["Panel"]}})");
    auto& probe = screen.scene.Create("Probe").Add<ScreenProbe>();
    screen.layout.WireFields(probe);
    // Called after the wiring, so that a list is judged unused only when the component has had its
    // chance to take it.
    screen.layout.Connect({});
    EXPECT_EQ(screen.Lines(),
              (std::vector<std::string>{
                  "menu.json: elements[1]: /Screen/Title has no UiText; ScreenProbe.Title stays empty",
                  "menu.json: no element is named \"OkBtn\"; ScreenProbe.OkBtn stays empty",
                  "menu.json: lists: no list is named \"Panels\"; ScreenProbe.Panels stays empty",
                  "menu.json: lists.Rows[1]: no element is named \"Row9\"; ScreenProbe.Rows goes without it",
                  "menu.json: lists.Rows[2]: /Screen/Row1 has no UiText; ScreenProbe.Rows holds an empty entry in its "
                  "place",
                  "menu.json: lists.Spare: no field takes this list; it is not used",
              }));
    EXPECT_EQ(probe.Panel.Get(), &screen.At("Panel"));
    // Three names make two entries: Row9 does not exist and is dropped, while Row1 exists but has
    // no UiText and keeps an empty place.
    ASSERT_EQ(probe.Rows.size(), 2u) << "the rows keep their places";
    EXPECT_TRUE(probe.Rows[0]);
    EXPECT_FALSE(probe.Rows[1]);
}

// A component whose other references are someone else's: only the named fields are the layout's.
TEST(UiLayout, OnlyTheNamedFieldsAreWiredAndExpected) {
    Screen screen(R"({"elements": [{"name": "Panel"}, {"name": "Title", "kind": "text"}]})");
    auto& probe = screen.scene.Create("Probe").Add<ScreenProbe>();
    SceneObject& elsewhere = screen.scene.Create("Elsewhere");
    // The layout has an element named Panel as well, so wiring without a list of names would
    // overwrite this reference.
    probe.Panel = elsewhere.SelfRef();
    // With names given, the fields left out are not expected either: OkBtn, Panels and Rows match
    // nothing in this layout, and still no line is logged.
    screen.layout.WireFields(probe, {"Title"});
    EXPECT_EQ(screen.Lines(), std::vector<std::string>{});
    EXPECT_TRUE(probe.Title);
    EXPECT_EQ(probe.Panel.Get(), &elsewhere) << "not the layout's field: left as it was";

    // The first name is misspelt on purpose; the second is a real field, but a float. Both are
    // faults of the calling code, so the messages do not name the layout file.
    screen.layout.WireFields(probe, {"Tilte", "Volume"});
    EXPECT_EQ(screen.Lines(),
              (std::vector<std::string>{
                  "ScreenProbe has no reference field Tilte for a layout to wire: fix the name in the scene's builder",
                  "ScreenProbe has no reference field Volume for a layout to wire: fix the name in the scene's builder",
              }));
}

// Targets come in two forms. A plain name goes to the finder that the scene passes to Connect,
// while "Object:Type" means a component on an element of the layout itself. Only the second form
// is reported when its object or component is not there.
TEST(UiLayout, BindingsShowsAndHidesAreConnectedToWhatTheSceneFinds) {
    Screen screen(R"({
      "elements": [
        {"name": "Dialog", "active": false, "children": [{"name": "Body", "kind": "text"}]},
        {"name": "AddBtn", "kind": "button",
         "bind": [{"target": "ScreenProbe", "op": "Click", "arg": "2"}, {"target": "ScreenProbe", "op": "Later"},
                  {"target": "Nobody", "op": "Click"}, {"target": "Dialog:UiElement", "op": "Nothing"}],
         "shows": ["Dialog"], "hides": ["AddBtn"]},
        {"name": "LiveBtn", "kind": "button", "bind": [{"target": "Live", "op": "Click", "arg": "10"}]},
        {"name": "Volume", "kind": "slider", "bind": [{"target": "ScreenProbe", "op": "Reset"}]},
        {"name": "BrokenBtn", "kind": "button", "bind": [{"target": "Ghost:UiText", "op": "Click"},
                                                        {"target": "Body:UiButton", "op": "Click"}],
         "shows": ["Ghost"]}
      ]})");
    auto& probe = screen.scene.Create("Probe").Add<ScreenProbe>();
    auto& live = screen.scene.Create("Live").Add<ScreenProbe>();
    Ref<ScreenProbe> current = live.SelfAs<ScreenProbe>();
    // Returns a fixed component, a lookup to be repeated, or an empty result. The empty result, as
    // for Nobody, makes Connect drop the binding without a line.
    screen.layout.Connect([&](std::string_view target) {
        UiBindTarget found;
        if (target == "ScreenProbe") found.component = &probe;
        if (target == "Live") {
            // Captures current by reference, so a later assignment to it changes what the lookup
            // finds. The type is given beside it because the lookup itself yields only a plain
            // Component pointer.
            found.lookup = [&] { return static_cast<Component*>(current.Get()); };
            found.lookupType = &ScreenProbe::StaticType();
        }
        return found;
    });
    // BrokenBtn is the fifth element, hence index 4. The unknown operations Later and Nothing and
    // the unknown target Nobody leave no line.
    EXPECT_EQ(screen.Lines(),
              (std::vector<std::string>{
                  "menu.json: elements[4].bind[0].target: no element is named \"Ghost\"; this binding of BrokenBtn is "
                  "left out",
                  "menu.json: elements[4].bind[1].target: /Screen/Dialog/Body has no UiButton; this binding of "
                  "BrokenBtn is left out",
                  "menu.json: elements[4].shows[0]: no element is named \"Ghost\"; BrokenBtn does not show it",
              }));

    auto& add = *screen.At("AddBtn").Get<UiButton>();
    // Of AddBtn's four bindings only Click on ScreenProbe remains. What the button shows and hides
    // is kept apart from OnClick and does not add to its size.
    EXPECT_EQ(add.OnClick.size(), 1u) << "operations and targets the scene lacks are left out";
    EXPECT_TRUE(add.Click());
    // The "arg" is text in the file and reaches Click as the number 2.
    EXPECT_EQ(probe.Clicks, 2);
    EXPECT_TRUE(screen.At("Dialog").ActiveSelf());
    // The button hides itself with its own click, and the operation and the showing of Dialog
    // still take place.
    EXPECT_FALSE(screen.At("AddBtn").ActiveSelf());

    // A looked-up target is found again at each click: a replaced one gets the next click.
    auto& replacement = screen.scene.Create("Live2").Add<ScreenProbe>();
    screen.At("LiveBtn").Get<UiButton>()->Click();
    current = replacement.SelfAs<ScreenProbe>();
    screen.At("LiveBtn").Get<UiButton>()->Click();
    // Each probe got one click of 10. A target kept from the first lookup would have left 20 here
    // and 0 on the replacement.
    EXPECT_EQ(live.Clicks, 10);
    EXPECT_EQ(replacement.Clicks, 10);

    // Setting a new value runs the slider's bindings. Clicks stood at 2 from AddBtn, so the zero
    // below shows that Reset really ran.
    screen.At("Volume").Get<UiSlider>()->SetValue(0.5f);
    EXPECT_EQ(probe.Clicks, 0);
}

}  // namespace
}  // namespace carlot::testing
