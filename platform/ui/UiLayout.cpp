#include "platform/ui/UiLayout.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <optional>

#include "platform/core/AmountText.h"
#include "platform/core/Log.h"
#include "platform/core/Reflection.h"
#include "platform/core/Scene.h"
#include "platform/minimap/MinimapRenderer.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiElement.h"
#include "platform/ui/UiInputField.h"
#include "platform/ui/UiSlider.h"
#include "platform/ui/UiText.h"

namespace carlot {

namespace {

using Kind = JsonValue::Kind;

// Top-level elements are placed within this rect when the layout's parent object has no UiElement
// of its own.
constexpr ScreenRect kCanvas{0, 0, 1280, 720};

constexpr std::string_view kLayoutMembers[] = {"comment", "styles", "elements", "lists"};
constexpr std::string_view kElementMembers[] = {
    "name",   "kind", "rect", "style", "bg",          "text",     "size",    "color",
    "align",  "min",  "max",  "value", "placeholder", "limit",    "fresh",   "submit",
    "active", "key",  "bind", "shows", "hides",       "children", "comment", "passesInput",
};
constexpr std::string_view kBindMembers[] = {"target", "op", "arg", "comment"};

template <std::size_t N>
bool Known(const std::string_view (&names)[N], std::string_view name) {
    return std::find(std::begin(names), std::end(names), name) != std::end(names);
}

template <std::size_t N>
void ReportUnknownMembers(const JsonValue& object, const std::string_view (&known)[N], std::string_view whose) {
    for (const auto& name : object.MemberNames())
        if (!Known(known, name)) object[name].Problem("no " + std::string(whose) + " takes this member; it is ignored");
}

// What a fault leaves in place, for its message: a text, or a function that makes one when there is a fault.
template <class Instead>
std::string Consequence(const Instead& instead) {
    if constexpr (std::is_invocable_v<const Instead&>)
        return instead();
    else
        return std::string(instead);
}

// Whether the value is of `kind`. Another kind is a fault, reported with what the element does instead; a missing
// value is no fault.
template <class Instead>
bool IsKind(const JsonValue& value, Kind kind, const Instead& instead) {
    Kind actual = value.GetKind();
    if (actual == kind) return true;
    if (actual != Kind::Missing)
        value.Problem(std::string("expected ") + JsonValue::KindName(kind) + ", got " + JsonValue::KindName(actual) +
                      "; " + Consequence(instead));
    return false;
}

// A member, when the object gives it. Looking a member up builds its path for messages, so absent ones are not.
std::optional<JsonValue> Given(const JsonValue& object, std::string_view member) {
    if (!object.Has(member)) return std::nullopt;
    return object[member];
}

// Nothing is converted: a number where a text is expected is reported and reads as the fallback.
std::string TextOf(const JsonValue& value, std::string_view fallback = {}) {
    auto instead = [&] {
        return fallback.empty() ? std::string("it reads as empty") : "it reads as " + Quoted(fallback);
    };
    if (!IsKind(value, Kind::Text, instead)) return std::string(fallback);
    return value.Text();
}

// The readers of an element's members: an absent member reads as the fallback, one of the wrong kind too (reported).
std::string TextMember(const JsonValue& object, std::string_view member, std::string_view fallback = {}) {
    auto value = Given(object, member);
    return value ? TextOf(*value, fallback) : std::string(fallback);
}

float NumberMember(const JsonValue& object, std::string_view member, float fallback) {
    auto value = Given(object, member);
    if (!value) return fallback;
    auto instead = [&] { return "it reads as " + AmountText(fallback); };
    if (!IsKind(*value, Kind::Number, instead)) return fallback;
    double number = value->Double(fallback);
    // A JSON number is read as a double and may not fit: 1e39 is above the float maximum of about
    // 3.4e38, and converting it would be undefined. fabs covers large negative numbers with the
    // same test.
    if (std::fabs(number) > static_cast<double>(std::numeric_limits<float>::max())) {
        value->Problem("expected a number within float range, got " + value->Dump() + "; " + instead());
        return fallback;
    }
    return static_cast<float>(number);
}

int WholeMember(const JsonValue& object, std::string_view member, int fallback, int lowest) {
    auto value = Given(object, member);
    if (!value) return fallback;
    auto instead = [&] { return "it reads as " + std::to_string(fallback); };
    if (!IsKind(*value, Kind::Number, instead)) return fallback;
    double number = value->Double(fallback);
    // The range is tested while the number is still a double, since casting one outside int's
    // range is undefined. With lowest 0, 20.0 passes as 20, while 2.5 and -1 are reported and read
    // as the fallback.
    if (std::trunc(number) != number || number < lowest ||
        number > static_cast<double>(std::numeric_limits<int>::max())) {
        value->Problem("expected a whole number from " + std::to_string(lowest) + ", got " + value->Dump() + "; " +
                       instead());
        return fallback;
    }
    return static_cast<int>(number);
}

bool FlagMember(const JsonValue& object, std::string_view member, bool fallback) {
    auto value = Given(object, member);
    if (!value || !IsKind(*value, Kind::Bool, fallback ? "it reads as true" : "it reads as false")) return fallback;
    return value->Bool(fallback);
}

// [r, g, b] or [r, g, b, a], each from 0 to 1. Nothing when absent or unusable (reported, with `instead`).
template <class Instead>
std::optional<Color> ColorOf(const JsonValue& value, const Instead& instead) {
    if (!IsKind(value, Kind::List, instead)) return std::nullopt;
    auto channels = value.Elements();
    // The count is settled before any channel is read by index; one entry that is not a number
    // makes the whole colour unusable.
    bool usable = channels.size() == 3 || channels.size() == 4;
    for (const auto& c : channels) usable = usable && c.IsNumber();
    if (!usable) {
        value.Problem("expected a colour [r, g, b] or [r, g, b, a], got " + value.Dump() + "; " + Consequence(instead));
        return std::nullopt;
    }
    auto channel = [&](std::size_t i) { return static_cast<float>(channels[i].Double()); };
    // Three channels make an opaque colour: [1, 0, 0] reads as red with alpha 1.
    return Color{channel(0), channel(1), channel(2), channels.size() == 4 ? channel(3) : 1.0f};
}

template <class Instead>
std::optional<Color> ColorMember(const JsonValue& object, std::string_view member, const Instead& instead) {
    auto value = Given(object, member);
    return value ? ColorOf(*value, instead) : std::nullopt;
}

// A button's own key: one letter or digit, kept upper case.
std::string KeyMember(const JsonValue& object) {
    auto value = Given(object, "key");
    const char* instead = "the window picks the button's key";
    if (!value || !IsKind(*value, Kind::Text, instead)) return {};
    std::string key = value->Text();
    // The casts are needed because isalnum and toupper are undefined for a negative char, which a
    // byte outside ASCII can be. "b" is kept as "B"; "F1" has two characters and is reported.
    if (key.size() != 1 || !std::isalnum(static_cast<unsigned char>(key[0]))) {
        value->Problem("expected one letter or digit, got " + value->Dump() + "; " + instead);
        return {};
    }
    key[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(key[0])));
    return key;
}

UiText::Align AlignMember(const JsonValue& object) {
    auto value = Given(object, "align");
    // An absent member reads as "center", so the report below is reached only when there is a
    // value to attach it to.
    std::string align = value ? TextOf(*value, "center") : "center";
    if (align == "left") return UiText::Align::Left;
    if (align == "right") return UiText::Align::Right;
    if (align != "center") value->Problem(Quoted(align) + " is no alignment (left, center, right); it is centered");
    return UiText::Align::Center;
}

}  // namespace

// Builds the elements of one layout file into the scene, depth first in file order.
class UiLayout::Builder {
public:
    explicit Builder(UiLayout& layout) : m_layout(layout) {}

    void Build(const JsonValue& root, SceneObject& parent) {
        ReportUnknownMembers(root, kLayoutMembers, "layout");
        // Styles come first because BackgroundOf looks them up while the elements are being built.
        if (auto styles = Given(root, "styles")) ReadStyles(*styles);
        const UiElement* frame = parent.Get<UiElement>();
        ScreenRect parentRect = frame ? frame->Rect : kCanvas;
        auto elements = Given(root, "elements");
        // A missing list is reported here because IsKind treats a missing value as no fault.
        if (!elements) root.Problem("has no \"elements\"; the layout is empty");
        if (!elements || !IsKind(*elements, Kind::List, "the layout is empty")) return;
        int order = 0;
        // The order counts entries in the file, including those left out, so numbers may be
        // skipped but a later sibling still has the higher one and is drawn on top.
        for (const auto& element : elements->Elements()) BuildElement(element, parent, parentRect, order++);
    }

private:
    void ReadStyles(const JsonValue& styles) {
        if (!IsKind(styles, Kind::Object, "no element has a style")) return;
        // A style whose colour is unusable is not stored, so an element that uses it is reported
        // as naming an unknown style and gets no background from it.
        for (const auto& name : styles.MemberNames())
            if (auto color = ColorOf(styles[name], "elements of this style have no background"))
                m_styles.emplace(name, *color);
    }

    void BuildElement(const JsonValue& element, SceneObject& parent, ScreenRect parentRect, int order) {
        if (!IsKind(element, Kind::Object, "it is left out")) return;
        auto nameValue = Given(element, "name");
        std::string name = nameValue ? TextOf(*nameValue) : std::string();
        if (name.empty()) {
            (nameValue ? *nameValue : element)
                .Problem(std::string(nameValue ? "is empty" : "has no name") + "; the element under " + parent.Path() +
                         " is left out with its children");
            return;
        }
        ReportUnknownMembers(element, kElementMembers, "element");

        SceneObject& object = parent.GetScene().Create(name, &parent);
        m_layout.m_elements.push_back({&object, element});
        m_layout.AddNamed(object);

        auto& ui = object.Add<UiElement>();
        ui.Rect = RectOf(element, parentRect, name);
        ui.Order = order;
        ui.Background = BackgroundOf(element, name);
        ui.PassesInput = FlagMember(element, "passesInput", false);

        std::string kind = TextMember(element, "kind", "panel");
        auto label = [&] {
            auto& text = object.Add<UiText>();
            text.Text = TextMember(element, "text");
            text.FontSize = NumberMember(element, "size", 22);
            text.TextColor = ColorMember(element, "color", "it is white").value_or(Color{1, 1, 1, 1});
            text.Alignment = AlignMember(element);
        };
        if (kind == "text") {
            label();
        } else if (kind == "button") {
            object.Add<UiButton>().Key = KeyMember(element);
            label();
        } else if (kind == "slider") {
            auto& slider = object.Add<UiSlider>();
            slider.MinValue = NumberMember(element, "min", 0);
            slider.MaxValue = NumberMember(element, "max", 1);
            if (slider.MaxValue < slider.MinValue) {
                element["max"].Problem("is below min; the slider stays at " + AmountText(slider.MinValue));
                slider.MaxValue = slider.MinValue;
            }
            slider.Value =
                std::clamp(NumberMember(element, "value", slider.MaxValue), slider.MinValue, slider.MaxValue);
        } else if (kind == "input") {
            auto& field = object.Add<UiInputField>();
            field.Placeholder = TextMember(element, "placeholder");
            field.CharacterLimit = WholeMember(element, "limit", 0, 0);
            field.FreshWhenShown = FlagMember(element, "fresh", false);
            if (auto submit = Given(element, "submit"))
                if (std::string button = TextOf(*submit); !button.empty())
                    m_layout.m_submits.push_back({&object, *submit, std::move(button), true});
        } else if (kind == "minimap") {
            object.Add<MinimapRenderer>();
        } else if (kind != "panel") {
            element["kind"].Problem(Quoted(kind) +
                                    " is no kind of element (panel, text, button, slider, input, minimap); " + name +
                                    " is a panel");
        }
        if (kind != "button" && element.Has("key"))
            element["key"].Problem("only a button takes a key; " + name + " has none");
        for (const char* member : {"fresh", "submit"})
            if (kind != "input" && element.Has(member))
                element[member].Problem("only an input field takes this member; " + name + " ignores it");
        if (!FlagMember(element, "active", true)) object.SetActive(false);

        ReadBindings(element, object, kind == "button" || kind == "slider");
        ReadSwitches(element, object, kind == "button");

        auto children = Given(element, "children");
        if (children && IsKind(*children, Kind::List, [&] { return name + " has no children"; })) {
            int childOrder = 0;
            for (const auto& child : children->Elements()) BuildElement(child, object, ui.Rect, childOrder++);
        }
    }

    // The parent's rect moved by [x, y], with the element's own width and height; the parent's whole rect when
    // none is given.
    static ScreenRect RectOf(const JsonValue& element, ScreenRect parentRect, const std::string& name) {
        auto rect = Given(element, "rect");
        auto instead = [&] { return name + " covers its parent"; };
        if (!rect || !IsKind(*rect, Kind::List, instead)) return parentRect;
        auto numbers = rect->Elements();
        bool usable = numbers.size() == 4;
        for (const auto& n : numbers) usable = usable && n.IsNumber();
        if (!usable) {
            rect->Problem("expected [x, y, width, height], got " + rect->Dump() + "; " + instead());
            return parentRect;
        }
        auto at = [&](std::size_t i) { return static_cast<float>(numbers[i].Double()); };
        // The result is in canvas units, not relative to the parent. In a parent at (100, 50),
        // [20, 10, 80, 30] gives x 120, y 60, width 80 and height 30. Nothing limits the size to
        // the parent's.
        return {parentRect.x + at(0), parentRect.y + at(1), at(2), at(3)};
    }

    // Its own "bg", else its style's colour, else none.
    Color BackgroundOf(const JsonValue& element, const std::string& name) const {
        constexpr Color kNone{0, 0, 0, 0};
        auto styleValue = Given(element, "style");
        Color style = kNone;
        if (std::string styleName = styleValue ? TextOf(*styleValue) : std::string(); !styleName.empty()) {
            auto it = m_styles.find(styleName);
            if (it != m_styles.end())
                style = it->second;
            else
                styleValue->Problem("no style is named " + Quoted(styleName) + "; " + name + " has no background");
        }
        // A given "bg" wins even when it is transparent: [0, 0, 0, 0] removes the style's
        // background. Only an absent or unusable one falls back to the style.
        return ColorMember(element, "bg", [&] { return name + " has its style's background"; }).value_or(style);
    }

    void ReadBindings(const JsonValue& element, SceneObject& control, bool takesBindings) {
        auto bindings = Given(element, "bind");
        if (!bindings) return;
        if (!takesBindings) {
            bindings->Problem("only a button or a slider takes bindings; " + control.Name + " has none");
            return;
        }
        if (!IsKind(*bindings, Kind::List, "the control is bound to nothing")) return;
        for (const auto& bind : bindings->Elements()) {
            if (!IsKind(bind, Kind::Object, "this binding is left out")) continue;
            ReportUnknownMembers(bind, kBindMembers, "binding");
            std::string target = TextMember(bind, "target");
            std::string operation = TextMember(bind, "op");
            if (target.empty() || operation.empty()) {
                bind.Problem(std::string("needs a \"target\" and an \"op\"; this binding of ") + control.Name +
                             " is left out");
                continue;
            }
            // Stored as names only: the target may be an element not built yet, or something
            // outside the layout that Connect asks its caller for. Without "arg" the argument is
            // empty.
            m_layout.m_bindings.push_back(
                {&control, bind, std::move(target), std::move(operation), TextMember(bind, "arg")});
        }
    }

    void ReadSwitches(const JsonValue& element, SceneObject& control, bool isButton) {
        // "shows" is queued before "hides" and Connect adds listeners in that order, so a button
        // should not rely on the order in the file. The first letter tells the two apart further
        // down.
        for (const char* member : {"shows", "hides"}) {
            auto names = Given(element, member);
            if (!names) continue;
            if (!isButton) {
                names->Problem("only a button shows or hides elements; " + control.Name + " does not");
                continue;
            }
            if (!IsKind(*names, Kind::List, "the button switches nothing")) continue;
            for (const auto& entry : names->Elements()) {
                std::string name = TextOf(entry);
                if (name.empty()) continue;
                m_layout.m_switches.push_back({&control, entry, std::move(name), member[0] == 's'});
            }
        }
    }

    UiLayout& m_layout;
    // Lives only as long as the build; elements copy the colour, so nothing looks a style up
    // afterwards.
    std::unordered_map<std::string, Color> m_styles;
};

UiLayout UiLayout::Load(const std::filesystem::path& file, SceneObject& parent, Log& log) {
    return Build(JsonDocument::ReadFile(file), parent, log);
}

UiLayout UiLayout::Build(JsonDocument document, SceneObject& parent, Log& log) {
    UiLayout layout;
    layout.m_document = std::move(document);
    layout.m_log = &log;
    const std::string& source = layout.Source();
    if (!layout.m_document.Ok()) {
        log.Error(source + " " + layout.m_document.Failure() + "; none of its elements is built");
        return layout;
    }
    const JsonValue root = layout.m_document.Root();
    if (!root.IsObject()) {
        log.Error(source + " holds " + JsonValue::KindName(root.GetKind()) +
                  ", not a layout object; none of its elements is built");
        return layout;
    }
    layout.m_loaded = true;
    Builder(layout).Build(root, parent);
    layout.Report();
    return layout;
}

SceneObject* UiLayout::Find(std::string_view name) const {
    auto it = m_named.find(std::string(name));
    return it == m_named.end() ? nullptr : it->second;
}

// Makes the object known to Find, and so to the wiring. emplace leaves an existing entry alone,
// which is why the first of two objects with the same name is the one used.
void UiLayout::AddNamed(SceneObject& object) {
    auto [it, added] = m_named.emplace(object.Name, &object);
    if (!added)
        m_document.Root().Problem("two objects are named " + Quoted(object.Name) + " (" + it->second->Path() + " and " +
                                  object.Path() + "); the layout's wiring uses the first");
    Report();
}

// In the order of building, so a button comes before any button nested inside it.
std::vector<UiButton*> UiLayout::Buttons() const {
    std::vector<UiButton*> buttons;
    for (const auto& element : m_elements)
        if (auto* button = element.object->Get<UiButton>()) buttons.push_back(button);
    return buttons;
}

void UiLayout::WireFields(Component& component) {
    Wire(component, nullptr);
}

void UiLayout::WireFields(Component& component, const std::vector<std::string_view>& only) {
    Wire(component, &only);
}

// Picks the component's reference fields, all of them or those in `only`, and finds objects for
// each: a single field takes the element that has the field's own name, a list field takes the
// elements named in the list of that name under "lists".
void UiLayout::Wire(Component& component, const std::vector<std::string_view>* only) {
    const TypeInfo& type = component.Type();
    std::vector<const FieldInfo*> fields;
    for (const FieldInfo& field : type.fields)
        if (field.assign && (!only || std::find(only->begin(), only->end(), field.name) != only->end()))
            fields.push_back(&field);
    // The selection above passes over names that match no reference field, so they are looked for
    // separately here to be reported.
    if (only && m_log)
        for (std::string_view name : *only) {
            const FieldInfo* field = type.Field(name);
            if (!field || !field->assign)
                m_log->Error(type.name + " has no reference field " + std::string(name) +
                             " for a layout to wire: fix the name in the scene's builder");
        }
    // One message stands for all the fields; otherwise each would be reported as missing its
    // element.
    if (!m_loaded) {
        if (m_log && !fields.empty())
            m_log->Error(Source() + " could not be used; the " + std::to_string(fields.size()) + " references of " +
                         type.name + " it fills stay empty");
        return;
    }
    const JsonValue root = m_document.Root();
    auto lists = Given(root, "lists");
    // Dropping the value makes the loop treat "lists" as absent, so the faults of the list fields
    // are put on the root.
    if (lists && !IsKind(*lists, Kind::Object, "every list field stays empty")) lists.reset();
    for (const FieldInfo* field : fields) {
        auto fieldName = [&] { return type.name + "." + field->name; };
        // Each object taken, with where the layout names it (for a message about it).
        std::vector<SceneObject*> objects;
        std::vector<JsonValue> namedAt;
        if (field->isList) {
            // Noted even when the layout has no such list. Connect compares the file's lists with
            // this set to find those no field took.
            m_listsTaken.insert(field->name);
            auto list = lists ? Given(*lists, field->name) : std::nullopt;
            if (!list) {
                (lists ? *lists : root)
                    .Problem("no list is named " + Quoted(field->name) + "; " + fieldName() + " stays empty");
            } else if (IsKind(*list, Kind::List, [&] { return fieldName() + " stays empty"; })) {
                for (const auto& entry : list->Elements()) {
                    std::string name = TextOf(entry);
                    if (name.empty()) continue;
                    SceneObject* object = Find(name);
                    if (!object) {
                        entry.Problem("no element is named " + Quoted(name) + "; " + fieldName() + " goes without it");
                        continue;
                    }
                    // The two vectors grow together, so namedAt[i] is where objects[i] was named.
                    // A single field leaves namedAt empty and uses JsonOf for its messages
                    // instead.
                    objects.push_back(object);
                    namedAt.push_back(entry);
                }
            }
        } else if (SceneObject* object = Find(field->name)) {
            objects.push_back(object);
        } else {
            root.Problem("no element is named " + Quoted(field->name) + "; " + fieldName() + " stays empty");
        }
        // A single field with no object is left as it was, while a list field is assigned even
        // when nothing was found for it.
        if (objects.empty() && !field->isList) continue;
        field->assign(&component, objects);
        // An object without the widget the field refers to leaves an empty reference in its place.
        auto targets = field->targets(&component);
        for (std::size_t i = 0; i < targets.size() && i < objects.size(); ++i) {
            if (targets[i]) continue;
            std::string what = objects[i]->Path() + " has no " + field->targetType() + "; " + fieldName() +
                               (field->isList ? " holds an empty entry in its place" : " stays empty");
            (field->isList ? namedAt[i] : JsonOf(*objects[i])).Problem(what);
        }
    }
    Report();
}

// An object that is registered by name but was not built from an element has no JSON of its own,
// so its faults go to the root.
JsonValue UiLayout::JsonOf(const SceneObject& object) const {
    for (const auto& element : m_elements)
        if (element.object == &object) return element.json;
    return m_document.Root();
}

// Adds to the handlers of buttons and sliders without removing earlier ones, so it is meant to be
// called once per layout, after the WireFields calls. Otherwise each operation would run twice per
// press, and lists wired later would be reported as unused.
void UiLayout::Connect(const std::function<UiBindTarget(std::string_view target)>& findTarget) {
    if (!m_loaded) return;
    for (const auto& b : m_bindings) {
        auto* button = b.control->Get<UiButton>();
        auto* slider = b.control->Get<UiSlider>();
        Component* component = nullptr;
        UiBindTarget found;
        // A colon names a component on one of the layout's own elements: "Volume:UiSlider" is the
        // UiSlider on the element Volume. A target without a colon is left to findTarget, which
        // can answer with a component or with a lookup.
        if (auto colon = b.target.find(':'); colon != std::string::npos) {
            std::string elementName = b.target.substr(0, colon);
            std::string typeName = b.target.substr(colon + 1);
            SceneObject* element = Find(elementName);
            if (!element) {
                b.json["target"].Problem("no element is named " + Quoted(elementName) + "; this binding of " +
                                         b.control->Name + " is left out");
                continue;
            }
            component = element->GetByTypeName(typeName);
            if (!component) {
                b.json["target"].Problem(element->Path() + " has no " + typeName + "; this binding of " +
                                         b.control->Name + " is left out");
                continue;
            }
        } else {
            found = findTarget ? findTarget(b.target) : UiBindTarget{};
            component = found.component;
        }
        if (component) {
            if (!component->Type().Operation(b.operation)) continue;
            if (button) {
                button->Bind(*component, b.operation, b.argument);
            } else if (slider) {
                // The slider's new value is not passed on; the operation gets the argument from
                // the layout. The reference is held instead of a pointer so that a change after
                // the component is gone calls nothing.
                slider->OnValueChanged.push_back(
                    [ref = component->SelfRef(), op = b.operation, arg = b.argument](float) {
                        if (auto* c = ref.Get()) CallOperation(*c, op, arg);
                    });
            }
        } else if (found.lookup) {
            if (found.lookupType && !found.lookupType->Operation(b.operation)) continue;
            // The lookup runs at each press or change, so the component need not exist yet when
            // the layout is connected and may be a different one each time. It is copied because
            // `found` ends with this turn of the loop.
            auto call = [lookup = found.lookup, op = b.operation, arg = b.argument] {
                if (auto* c = lookup()) CallOperation(*c, op, arg);
            };
            if (button)
                button->Listeners.push_back(call);
            else if (slider)
                slider->OnValueChanged.push_back([call](float) { call(); });
        }
    }
    // Switches are added after all the bindings, so the listeners made for lookups above run
    // before a panel is shown or hidden by the same button.
    for (const auto& s : m_switches) {
        SceneObject* target = Find(s.name);
        if (!target) {
            s.json.Problem("no element is named " + Quoted(s.name) + "; " + s.control->Name + " does not " +
                           (s.show ? "show" : "hide") + " it");
            continue;
        }
        if (auto* button = s.control->Get<UiButton>())
            button->Listeners.push_back([ref = target->SelfRef(), shown = s.show] {
                if (auto* o = ref.Get()) o->SetActive(shown);
            });
    }
    ConnectFields();
    if (auto lists = Given(m_document.Root(), "lists"))
        for (const auto& name : lists->MemberNames())
            if (!m_listsTaken.count(name)) (*lists)[name].Problem("no field takes this list; it is not used");
    Report();
}

// A button that does nothing but hide a panel around it is that panel's close button: Esc presses it, and it is
// the cancel of every text field in the panel (the nearest panel's, when panels nest). Enter presses the button a
// field names in "submit".
void UiLayout::ConnectFields() {
    // Looks at the bindings as the file gives them, so a button counts as bound even if Connect
    // left its binding out. Listeners added in code are not seen here.
    auto bound = [&](const SceneObject* control) {
        return std::any_of(m_bindings.begin(), m_bindings.end(),
                           [&](const Binding& b) { return b.control == control; });
    };
    std::unordered_map<const SceneObject*, UiButton*> closers;
    for (const auto& s : m_switches) {
        SceneObject* panel = s.show ? nullptr : Find(s.name);
        auto* button = s.control->Get<UiButton>();
        if (!panel || !button || bound(s.control)) continue;
        bool around = false;
        // The walk starts at the button's parent and ends at the root, so a button that hides
        // itself, or a panel elsewhere in the scene, is not taken for a close button.
        for (const SceneObject* p = s.control->Parent(); p && !around; p = p->Parent()) around = p == panel;
        if (!around) continue;
        button->Closes = panel->SelfRef();
        // With two close buttons in one panel, both get Closes, but emplace keeps the first as the
        // one that the panel's fields use for cancel.
        closers.emplace(panel, button);
    }
    for (const auto& element : m_elements) {
        auto* field = element.object->Get<UiInputField>();
        if (!field) continue;
        // Walking outwards makes the first match the nearest panel: a field in a dialog inside a
        // shop gets the dialog's close button, and the shop's only if the dialog has none.
        for (const SceneObject* p = element.object->Parent(); p; p = p->Parent())
            if (auto it = closers.find(p); it != closers.end()) {
                field->CancelButton = it->second->SelfAs<UiButton>();
                break;
            }
    }
    for (const auto& s : m_submits) {
        SceneObject* target = Find(s.name);
        // An unknown name and an element that is no button both end up null here; the message
        // tells them apart by `target`. The field's SubmitButton then stays empty, and Submit
        // skips the press.
        auto* button = target ? target->Get<UiButton>() : nullptr;
        if (!button) {
            s.json.Problem((target ? target->Path() + " is no button" : "no element is named " + Quoted(s.name)) +
                           "; Enter in " + s.control->Name + " only ends the edit");
            continue;
        }
        if (auto* field = s.control->Get<UiInputField>()) field->SubmitButton = button->SelfAs<UiButton>();
    }
}

// Called at the end of the build, of each wiring and of Connect, so a fault is logged at the stage
// that found it. Without a log nothing is passed on.
void UiLayout::Report() {
    if (!m_log) return;
    m_document.ReportNew([&](const std::string& line) { m_log->Error(line); });
}

}  // namespace carlot
