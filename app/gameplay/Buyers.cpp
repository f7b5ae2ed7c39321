#include "app/gameplay/GamePlayBuilder.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "world/GameManager.h"
#include "world/selfDistruct.h"

namespace carlot {

// Buyer templates: the spawner copies them next to the player's parked cars.
void GamePlayBuilder::BuildBuyers(const JsonValue& buyers) {
    for (const auto& look : ListOf(buyers)) {
        SceneObject& buyer = m_scene.CreateTemplate(look["name"].Text("Buyer"));
        Person(buyer, ColorOf(look["color"], {0.3f, 0.3f, 0.35f, 1}), "Buyer");
        buyer.Add<selfDistruct>();
        // A buyer is sent to the height of a car's origin, which rides above the ground: the figure and its volume
        // stand that much lower, on the ground beside the car.
        for (SceneObject* part : buyer.Children())
            part->SetLocalPosition(part->LocalPosition() - Vec3{0, kRideHeight, 0});
        if (auto* volume = buyer.Get<Collider>()) volume->Center.y -= kRideHeight;
        m_game->Buyers.push_back(buyer.SelfRef());
    }
    if (m_game->Buyers.empty()) m_log.Error("GamePlay: city.json has no buyers; nobody will come to buy a car");
}

}  // namespace carlot
