#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Reflection.h"

namespace carlot {

// A HUD button. Its click runs the operations bound to it in the scene (by name, with an optional text argument,
// such as RideBusTo with "Auction"), then any listeners added in code.
class UiButton : public Component {
    CARLOT_COMPONENT(UiButton)
public:
    struct Binding {
        Ref<Component> Target;
        std::string Operation;
        std::string Argument;
    };

    bool Interactable = true;
    // The key the window gives this button: one upper-case letter or digit, from the layout. Empty: the window picks
    // a free one from the label.
    std::string Key;
    Ref<SceneObject> Closes;  ///< the panel this button does nothing but close, from the layout; Esc presses it
    std::vector<Binding> OnClick;
    std::vector<std::function<void()>> Listeners;
    // Asked at each press and each drawing: while it says no, the button does nothing and is drawn as one that
    // cannot be pressed (a confirm button with nothing to confirm yet). Empty: always ready.
    std::function<bool()> Ready;

    // Interactable, and ready if it is asked.
    bool Pressable() const { return Interactable && (!Ready || Ready()); }
    void Bind(Component& target, std::string operation, std::string argument = {});
    // What a press does: nothing while the button is hidden, switched off or not pressable.
    // Returns false when it did nothing.
    bool Click();
};

}  // namespace carlot
