#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "economy/CarEntity.h"
#include "economy/CarInventory.h"
#include "economy/Career.h"
#include "hud/UI_Manager.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "platform/store/PreferencesStore.h"
#include "platform/ui/UiText.h"
#include "platform/vehicles/CarController.h"
#include "platform/vehicles/DrivingCamera.h"
#include "platform/vehicles/VehicleSettings.h"
#include "platform/visuals/AnimationController.h"
#include "platform/visuals/MeshRenderer.h"
#include "platform/visuals/TimelinePlayer.h"
#include "platform/visuals/Tween.h"
#include "world/GameManager.h"

namespace carlot {

namespace {

// The work-bay screens come up together with their first child.
void ShowWithFirstChild(const Ref<SceneObject>& element) {
    if (SceneObject* o = element.Get()) {
        o->SetActive(true);
        ShowChild(*o, 0, true);
    }
}

constexpr float kWashPrice = 1000;
constexpr float kRepairPrice = 1000;
constexpr float kBrushWashSeconds = 10;
constexpr float kRepairSeconds = 6;
constexpr Vec3 kAfterWash{-3, 1, 0};            ///< the car rolls out of the wash bay
constexpr Vec3 kMechanicUnderCar{0, -2, 0.5f};  ///< under the raised car
constexpr Vec3 kAfterRepair{0, -2, -5};         ///< off the lifts and out of the bay
constexpr const char* kHigherPriceNotice =
    "Now You Can Demand even more for this Car Use your Computer to update car price";

struct BodyPaint {
    std::string_view name;
    Color colour;
};
constexpr std::array<BodyPaint, 6> kBodyPaints = {{
    {"Green", {0, 1, 0, 1}},
    {"Red", {1, 0, 0, 1}},
    {"Yellow", {1, 0.92156863f, 0.015686275f, 1}},
    {"Blue", {0, 0, 1, 1}},
    {"Black", {0, 0, 0, 1}},
    {"Gray", {0.5f, 0.5f, 0.5f, 1}},
}};

// The notice that a serviced car may now be listed higher: its text, and a flash of its second child.
void WriteHigherPriceNotice(UI_Manager& ui) {
    SceneObject* notice = ui.SaleAtHighPrice.Get();
    if (!notice) return;
    if (SceneObject* box = notice->Child(0))
        if (SceneObject* line = box->Child(0))
            if (auto* text = line->Get<UiText>()) text->Text = kHigherPriceNotice;
    if (SceneObject* flash = notice->Child(1)) {
        flash->SetActive(false);
        flash->SetActive(true);
    }
}

}  // namespace

// Free, and not part of the saved car: the paint lasts until the play scene is loaded again.
void GameManager::PaintThisCar(std::string Coloris) {
    auto paint =
        std::find_if(kBodyPaints.begin(), kBodyPaints.end(), [&](const BodyPaint& p) { return p.name == Coloris; });
    if (paint == kBodyPaints.end()) return;
    CarController* driven = GetEngine().Service<VehicleSettings>().ActivePlayerVehicle().Get();
    auto* entity = driven ? driven->Owner().Get<CarEntity>() : nullptr;
    if (!entity || !entity->CarMat) {
        Logger().Error("PaintThisCar " + Coloris + ": no car of the player's is being driven; nothing is painted");
        return;
    }
    entity->CarMat->MainColor = paint->colour;
    if (Career* career = Career::Instance.Get()) career->CarServiced("paint", entity->CarID);
}

void GameManager::TurnOnCarWash() {
    SceneObject* car = CarInHand("TurnOnCarWash");
    if (!car) return;
    UI_Manager* ui = UI_Manager::Instance.Get();
    if (ui) Show(ui->BasePanel, false);
    car->SetActive(false);
    if (SceneObject* bay = CarWashPos.Get()) car->SetPose(bay->Position(), bay->Rotation());
    car->SetActive(true);
    if (ui) {
        Show(ui->VehicleCanvasObj, false);
        ShowWithFirstChild(ui->CarWashUI);
    }
    Show(CarWashCam, true);
    Show(VehicleCamera, false);
    // Kinematic and straight back: the body forgets the speed it came in with.
    if (auto* body = car->Get<RigidBody>()) {
        body->SetKinematic(true);
        body->SetKinematic(false);
    }
}

void GameManager::TurnOnWashSpray() {
    Show(WashSpray, true);
}

void GameManager::TurnOnWashBrush() {
    for (const auto& brush : WashBrush)
        if (auto* tween = brush ? brush->Get<Tween>() : nullptr) tween->Play();
    ScheduleWashEnd(kBrushWashSeconds);
}

void GameManager::TurnOffCarWash() {
    float length = 0;
    if (SceneObject* cutScene = CarWashCutScene.Get())
        if (auto* timeline = cutScene->Get<TimelinePlayer>()) length = timeline->Duration;
    ScheduleWashEnd(length);
}

// One wash is paid once: brushes and the cut-scene both ending it, or a second press, must not charge again.
void GameManager::ScheduleWashEnd(float delay) {
    if (HasPendingCall("CarWash")) return;
    CallLater("CarWash", delay);
}

void GameManager::CarWash() {
    SceneObject* car = CarInHand("CarWash");
    if (!car) return;
    UI_Manager* ui = UI_Manager::Instance.Get();
    PreferencesStore::Scope commit(Prefs());  // the charge and the clean car land together
    Charge(kWashPrice, Books::Kind::Wash, car);
    if (ui) Show(ui->VehicleCanvasObj, true);
    Show(VehicleCamera, true);
    Show(CarWashCutScene, false);
    if (ui) {
        Show(ui->BasePanel, true);
        Show(ui->CutScenePanel, false);
        Show(ui->SaleAtHighPrice, true);
        WriteHigherPriceNotice(*ui);
    }
    Prefs().SetString(CarKey(*car) + "Dirty", "No");
    if (Career* career = Career::Instance.Get()) career->CarServiced("wash", CarKey(*car));
    ShowChild(*car, CarEntity::kDirtLook, false);
    car->SetPosition(car->Position() + kAfterWash);
    Show(CarWashCam, false);
    if (ui) Show(ui->CarWashUI, false);
    for (const auto& brush : WashBrush)
        if (auto* tween = brush ? brush->Get<Tween>() : nullptr) tween->Pause();
    Show(WashSpray, false);
}

void GameManager::RepairThisCar() {
    SceneObject* car = CarInHand("RepairThisCar");
    if (!car) return;
    UI_Manager* ui = UI_Manager::Instance.Get();
    if (ui) ShowWithFirstChild(ui->CarRepairUI);
    Show(VehicleCamera, false);
    if (ui) Show(ui->VehicleCanvasObj, false);
    Show(CarRepairCam, true);
    car->SetActive(false);
    if (SceneObject* bay = RepairPos.Get()) car->SetPose(bay->Position(), bay->Rotation());
    car->SetActive(true);
    if (auto* controller = car->Get<CarController>()) {
        controller->StopEngine();
        controller->SetEnabled(false);
    }
    // A solid top on each lift, so the lifts carry the car as they rise.
    for (const auto& lifter : Lifters) {
        SceneObject* lift = lifter.Get();
        if (!lift) continue;
        auto& top = lift->Add<Collider>();
        top.Shape = Collider::Kind::Box;
        if (auto* mesh = lift->Get<MeshRenderer>()) top.Size = mesh->Size;
    }
}

void GameManager::LiftCar() {
    for (const auto& lifter : Lifters)
        if (auto* tween = lifter ? lifter->Get<Tween>() : nullptr) tween->Play();
}

void GameManager::RepairCarNow() {
    // The mechanic is at work: a second press would lose where he stood and charge again for one repair.
    if (HasPendingCall("RepairedCar")) return;
    SceneObject* car = CarInHand("RepairCarNow");
    if (!car) return;
    if (AnimationController* mechanic = RepairMan.Get()) {
        SceneObject& man = mechanic->Owner();
        Pos = man.Position();
        man.SetPosition(car->Position() + kMechanicUnderCar);
        Vec3 heading = car->Rotation().EulerDegrees();
        man.SetRotation(Quat::Euler(heading.x, heading.y + 180, heading.z));
        mechanic->SetBool("Repair", true);
    }
    Show(RepairPartile, true);
    CallLater("RepairedCar", kRepairSeconds);
}

void GameManager::RepairedCar() {
    SceneObject* car = CarInHand("RepairedCar");
    if (!car) return;
    UI_Manager* ui = UI_Manager::Instance.Get();
    PreferencesStore::Scope commit(Prefs());  // the charge and the repaired car land together
    Show(RepairPartile, false);
    // "Yes" under the repair key means repaired.
    Prefs().SetString(CarKey(*car) + "Damaged", "Yes");
    if (Career* career = Career::Instance.Get()) career->CarServiced("repair", CarKey(*car));
    if (auto* entity = car->Get<CarEntity>()) entity->Damaged = false;
    ShowChild(*car, CarEntity::kDamageLook, false);
    if (ui) Show(ui->RepairCarBtn, false);
    // Down by the lifts' height, but never below the bay's floor: a car repaired without raising the lift would
    // otherwise be put two metres into the ground and fall out of the world.
    Vec3 after = car->Position() + kAfterRepair;
    if (SceneObject* bay = RepairPos.Get()) after.y = std::max(after.y, bay->Position().y);
    car->SetPosition(after);
    AnimationController* mechanic = RepairMan.Get();
    if (mechanic) mechanic->Owner().SetPosition(Pos);
    Charge(kRepairPrice, Books::Kind::Repair, car);
    auto* controller = car->Get<CarController>();
    if (controller) controller->SetEnabled(true);
    Show(CarRepairCam, false);
    Show(VehicleCamera, true);
    if (ui) {
        Show(ui->VehicleCanvasObj, true);
        WriteHigherPriceNotice(*ui);
        Show(ui->SaleAtHighPrice, true);
        // The repair screen goes with the repair: its buttons would otherwise send the mechanic after the car.
        Show(ui->CarRepairUI, false);
    }
    if (controller) controller->StartEngine();
    if (mechanic) mechanic->SetBool("Repair", false);
    for (const auto& lifter : Lifters)
        if (auto* tween = lifter ? lifter->Get<Tween>() : nullptr) tween->Rewind();
}

// The serviced car's saved condition goes under its own id: the car whose look has just changed.
std::string GameManager::CarKey(const SceneObject& car) const {
    if (auto* entity = car.Get<CarEntity>()) return entity->CarID;
    CarInventory* inventory = CarInventory::Instance.Get();
    return inventory ? inventory->ActualID : std::string();
}

}  // namespace carlot
