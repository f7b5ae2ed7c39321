#pragma once

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/store/Json.h"

namespace carlot {

class Component;
class Log;
class SceneObject;
class UiButton;
struct TypeInfo;

// What a layout's "bind" names as its target ("target": "UI_Manager"), as the scene that loads the layout finds it.
// A component of the scene is bound to the control as it stands. One that may be replaced while the screen lives
// (a manager kept through scene loads) is looked up at each click instead.
struct UiBindTarget {
    Component* component = nullptr;
    std::function<Component*()> lookup;
    const TypeInfo* lookupType = nullptr;  ///< what `lookup` finds, whose operations a binding may name
};

// A screen built from a layout file: named scene objects with their widgets, and the wiring the file asks for.
//
//     {"styles": {"panel": [0.07, 0.09, 0.13, 0.9]},
//      "elements": [{"name": "PausePanel", "style": "panel", "rect": [0, 0, 1280, 720], "active": false,
//                    "children": [{"name": "ResumeBtn", "kind": "button", "text": "Resume", "key": "R",
//                                  "bind": [{"target": "UI_Manager", "op": "Resume"}], "hides": ["PausePanel"]}]}],
//      "lists": {"Panels": ["PausePanel"]}}
//
// Kinds: "panel" (the default), "text", "button", "slider", "input", "minimap"; every element carries a UiElement
// whose rect [x, y, width, height] is given relative to its parent's. A button may name its key; without one the
// window picks a free key from its label. An input field may be "fresh" (emptied and given the keyboard each time
// it comes on screen) and name the button Enter presses ("submit"); a button that only hides a panel around it is
// that panel's close button, which Esc presses, also from the panel's text fields. "bind" calls an operation by name,
// with an optional text "arg", of a target the scene finds, or of a component of one element
// ("NotEnoughCashPanel:HideObject"); "shows" and "hides" switch elements on and off.
//
// Every fault of the file is one log line naming the file, the member path of the element and the fault, and the
// element is built as well as it can be or left out. Nothing throws.
class UiLayout {
public:
    // Builds every element of the file under `parent`. A file that cannot be read or holds no layout is one log
    // line, and the layout is empty.
    static UiLayout Load(const std::filesystem::path& file, SceneObject& parent, Log& log);
    static UiLayout Build(JsonDocument document, SceneObject& parent, Log& log);

    bool Loaded() const { return m_loaded; }  ///< the file held a layout, faults or not
    const std::string& Source() const { return m_document.Source(); }

    // Elements by name. Objects outside the layout that its wiring may name (a prop that a button shows) join
    // them through AddNamed. Of two objects of one name the first is kept, and the second is reported.
    SceneObject* Find(std::string_view name) const;
    void AddNamed(SceneObject& object);
    std::vector<UiButton*> Buttons() const;  ///< the buttons of every element, in file order

    // Sets the component's reference fields (static ones excepted) by name: a single reference from the element of
    // its name (the object, or its component of the field's type), a list from the list of its name in "lists".
    // With `only`, just those fields are the layout's; the others are left to whoever else builds the scene (a name
    // there that is no reference field is reported too). Each expected field the layout cannot fill is one log
    // line, and so is each name in a list that is no element.
    void WireFields(Component& component);
    void WireFields(Component& component, const std::vector<std::string_view>& only);

    // Connects every "bind", "shows" and "hides", once every object they may name exists: the last step. A target
    // the scene does not find, or an operation it does not have, leaves that binding out quietly, so a layout may
    // name what a later part of the game brings. A name that is no element is reported, and so is a list that no
    // field took.
    void Connect(const std::function<UiBindTarget(std::string_view target)>& findTarget);

private:
    struct Element {
        SceneObject* object;
        JsonValue json;
    };
    struct Binding {
        SceneObject* control;
        JsonValue json;
        std::string target;
        std::string operation;
        std::string argument;
    };
    struct Switch {
        SceneObject* control;
        JsonValue json;  ///< the name in "shows" or "hides"
        std::string name;
        bool show;
    };
    class Builder;

    void Wire(Component& component, const std::vector<std::string_view>* only);
    void ConnectFields();
    JsonValue JsonOf(const SceneObject& object) const;  ///< where the layout gives an element; the root for others
    void Report();

    JsonDocument m_document;
    Log* m_log = nullptr;
    bool m_loaded = false;
    std::vector<Element> m_elements;
    std::unordered_map<std::string, SceneObject*> m_named;
    std::vector<Binding> m_bindings;
    std::vector<Switch> m_switches;
    std::vector<Switch> m_submits;  ///< an input field and the button its "submit" names
    std::set<std::string, std::less<>> m_listsTaken;
};

}  // namespace carlot
