#include "hud/ChatView.h"

#include <algorithm>
#include <cmath>

#include "hud/UI_Manager.h"
#include "platform/core/SceneObject.h"
#include "platform/minimap/MinimapRenderer.h"
#include "world/GameManager.h"

namespace carlot {

CARLOT_REFLECT(ChatView, FIELD(Lens), FIELD(Map), FIELD(LensHeight), FIELD(ClosestDistance), FIELD(CarHalfLength),
               FIELD(CarReach));

namespace {

constexpr float kPersonHeight = 1.2f;  ///< metres: about the chest of someone standing
constexpr float kCarHeight = 0.6f;
constexpr float kDegrees = 3.14159265f / 180.0f;

Vec3 Flat(Vec3 v) {
    return {v.x, 0, v.z};
}

}  // namespace

void ChatView::Frame(SceneObject& person, SceneObject* car, const SceneObject& walker) {
    Vec3 who = person.Position() + Vec3{0, kPersonHeight, 0};
    if (car && Vec3::Distance(Flat(car->Position()), Flat(person.Position())) > CarReach) car = nullptr;
    Vec3 what = car ? car->Position() + Vec3{0, kCarHeight, 0} : who;
    Vec3 middle = (who + what) * 0.5f;

    // From the walker's side, turned towards a side-on view so that neither hides the other.
    Vec3 toWalker = Flat(walker.Position() - middle).Normalized();
    if (toWalker.Length() < 0.5f) toWalker = Flat(person.Forward()).Normalized();
    Vec3 across = Flat(what - who);
    if (across.Length() > 0.5f) {
        Vec3 side = Vec3::Cross(Vec3::Up(), across).Normalized();
        if (Vec3::Dot(side, toWalker) < 0) side = side * -1.0f;
        toWalker = (toWalker + side).Normalized();
    }
    float radius = across.Length() * 0.5f + (car ? CarHalfLength : 1.0f);
    float fov = Lens ? Lens->FieldOfView : 60.0f;
    // The narrower vertical field decides: what is framed fits into it with a little room around.
    float distance = std::max(ClosestDistance, 1.2f * radius / std::tan(0.5f * fov * kDegrees));
    Vec3 eye = middle + toWalker * distance + Vec3{0, LensHeight, 0};
    if (Camera* lens = Lens.Get()) lens->Owner().SetPose(eye, Quat::LookRotation(middle - eye));

    if (MinimapCamera* map = Map.Get()) {
        map->Owner().SetPose(walker.Position(), walker.Rotation());
        if (const auto* walkerMap = walker.Get<MinimapCamera>()) {
            map->ViewSize = walkerMap->ViewSize;
            map->RotateWithOwner = walkerMap->RotateWithOwner;
        }
    }
    Owner().SetActive(true);
    GameManager* game = GameManager::Instance.Get();
    if (MinimapRenderer* minimap = game ? game->MiniMap.Get() : nullptr; minimap && Map) {
        if (minimap->ShownCamera != Map) m_mapBefore = minimap->ShownCamera;
        minimap->Show(Map);
    }
}

// The talk is over once its dialog is closed, or the walker is back on the screen (a purchase hands it back).
void ChatView::OnFrame() {
    UI_Manager* hud = UI_Manager::Instance.Get();
    GameManager* game = GameManager::Instance.Get();
    SceneObject* dialog = hud ? hud->CommunicationPanel.Get() : nullptr;
    SceneObject* walker = game ? game->FPS_Character.Get() : nullptr;
    if (!dialog || !dialog->ActiveInHierarchy() || (walker && walker->ActiveInHierarchy())) Owner().SetActive(false);
}

void ChatView::OnDisabled() {
    GameManager* game = GameManager::Instance.Get();
    if (MinimapRenderer* minimap = game ? game->MiniMap.Get() : nullptr; minimap && minimap->ShownCamera == Map)
        minimap->Show(m_mapBefore);
    m_mapBefore.Reset();
}

}  // namespace carlot
