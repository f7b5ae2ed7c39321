#include "tests/app/DemoScene.h"

#include "platform/core/Reflection.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiElement.h"
#include "platform/ui/UiInputField.h"
#include "platform/ui/UiText.h"
#include "tests/app/DemoCounter.h"

namespace carlot {

namespace {

SceneObject& AddElement(Scene& scene, std::string name, SceneObject& parent, ScreenRect rect) {
    auto& object = scene.Create(std::move(name), &parent);
    object.Add<UiElement>().Rect = rect;
    return object;
}

UiText& AddText(SceneObject& object, std::string text) {
    auto& label = object.Add<UiText>();
    label.Text = std::move(text);
    return label;
}

}  // namespace

void BuildDemoScene(Scene& scene) {
    auto& counterObject = scene.Create("Counter");
    counterObject.SetPosition({1, 0, 2});
    auto& counter = counterObject.Add<DemoCounter>();

    auto& pad = scene.Create("Pad");
    pad.Tag = "Spot";
    pad.SetPose({4, 0, -2}, Quat::Euler(0, 90, 0));

    auto& spots = scene.Create("Spots");
    for (const char* name : {"A", "B"}) {
        auto& spot = scene.Create(name, &spots);
        spot.Tag = "Spot";
        counter.Spots.push_back(spot.SelfRef());
    }
    spots.Child(1)->SetLocalPosition({0, 0, 5});

    auto& hud = scene.Create("Hud");
    auto& title = AddElement(scene, "Title", hud, {20, 20, 400, 40});
    counter.Display = AddText(title, "").SelfAs<UiText>();

    auto& clickButton = AddElement(scene, "ClickBtn", hud, {20, 80, 200, 48});
    clickButton.Add<UiButton>().Bind(counter, "CountClick");
    AddText(AddElement(scene, "Label", clickButton, {20, 80, 200, 48}), "Click me");
    counter.Button = clickButton.SelfRef();

    auto& lockedButton = AddElement(scene, "LockedBtn", hud, {240, 80, 200, 48});
    auto& locked = lockedButton.Add<UiButton>();
    locked.Bind(counter, "Add", "10");
    locked.Interactable = false;
    AddText(lockedButton, "Add 10");

    auto& amountField = AddElement(scene, "AmountField", hud, {20, 140, 200, 40});
    auto& field = amountField.Add<UiInputField>();
    field.Placeholder = "Amount";
    field.CharacterLimit = 6;
    field.CharacterFilter = [](const std::string&, int, char c) { return c >= '0' && c <= '9' ? c : '\0'; };
    Ref<DemoCounter> counterRef = counter.SelfAs<DemoCounter>();
    field.OnEndEdit.push_back([counterRef](const std::string& text) {
        if (auto* c = counterRef.Get()) c->SetEntry(text);
    });

    auto& panel = AddElement(scene, "Panel", hud, {400, 200, 480, 320});
    panel.SetActive(false);
    counter.Panel = panel.SelfRef();
    auto& closeButton = AddElement(scene, "CloseBtn", panel, {820, 200, 60, 40});
    closeButton.Add<UiButton>().Bind(counter, "TogglePanel");
    AddText(closeButton, "X");
}

void RegisterDemoScene(Engine& engine) {
    TypeRegistry::Register<DemoCounter>();
    engine.RegisterScene("Demo", BuildDemoScene);
}

}  // namespace carlot
