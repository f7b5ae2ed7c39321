/*
 * Turns a press into calls: Bind stores a target, an operation name and an argument, and Click
 * looks each one up by name, then runs the listeners.
 */
#include "platform/ui/UiButton.h"

#include "platform/core/Engine.h"

namespace carlot {

CARLOT_REFLECT(UiButton, FIELD(Interactable), FIELD(Key), OP(Click));

void UiButton::Bind(Component& target, std::string operation, std::string argument) {
    // A wrong name is only logged; the binding is still added.
    if (!target.Type().Operation(operation))
        Logger().Error("button " + Owner().Path() + ": " + target.Type().name + " has no operation " + operation +
                       "; fix the scene's wiring");
    OnClick.push_back({target.SelfRef(), std::move(operation), std::move(argument)});
}

// True means the press was accepted, even if a binding failed or its target was gone.
bool UiButton::Click() {
    if (!Pressable() || !ActiveAndEnabled()) return false;
    // The bindings may destroy this button (a closing panel): work from copies.
    auto bindings = OnClick;
    auto listeners = Listeners;
    // Fetched before the loop, while this button surely still exists.
    Engine& engine = GetEngine();
    for (auto& b : bindings) {
        Component* target = b.Target.Get();
        if (!target) continue;
        engine.Guard("button " + b.Operation, [&] {
            std::string error = CallOperation(*target, b.Operation, b.Argument);
            if (!error.empty()) engine.Logger().Error("button " + b.Operation + ": " + error);
        });
    }
    for (auto& l : listeners) engine.Guard("button listener", l);
    return true;
}

}  // namespace carlot
