#include <algorithm>

#include "economy/CarEntity.h"
#include "economy/CarInventory.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "world/GameManager.h"

namespace carlot {

namespace {

constexpr float kBuyerFirstAttempt = 5;  ///< seconds after the player starts walking
constexpr float kBuyerInterval = 15;
constexpr int kBuyerLimit = 2;
constexpr float kBuyerNearest = 1.2f;  ///< metres from the car
constexpr float kBuyerFarthest = 2.5f;

}  // namespace

// Buyers come while the player walks: the first attempt 5 s from now, then one every 15 s. Leaving a car twice (the
// get-out button and the race's) must not start a second spawner.
void GameManager::ScheduleBuyers() {
    CancelCalls("SpawnBuyerNearPlayer");
    CallRepeating("SpawnBuyerNearPlayer", kBuyerFirstAttempt, kBuyerInterval);
}

// Nobody waits at a car that drives off, and no one comes while the player drives. The buyers keep their place in
// BuyersSpawned until the next load.
void GameManager::SendBuyersAway() {
    BuyersArray.clear();
    for (SceneObject* buyer : GetScene().FindAllByTag("Buyer")) {
        BuyersArray.push_back(buyer->SelfRef());
        BuyerLeaves(BuyersArray.back(), BuyerExit::DroveOff);
        GetScene().Destroy(*buyer);
    }
    CancelCalls("SpawnBuyerNearPlayer");
}

// One attempt. Every attempt past the cap counts, whether it sends a buyer or not: a car driven off its bay, or no
// car at all, still holds a place until a buyer leaves or the scene is loaded again.
void GameManager::SpawnBuyerNearPlayer() {
    if (BuyersSpawned > kBuyerLimit - 1) {
        Logger().Error("Limit Reached");
        return;
    }
    ++BuyersSpawned;
    CarInventory* inventory = CarInventory::Instance.Get();
    int owned = inventory ? static_cast<int>(inventory->carList.size()) : 0;
    if (owned == 0) return;
    BuyerSpawnBy = Rand().Range(0, owned);
    SceneObject* car = inventory->carList[static_cast<std::size_t>(BuyerSpawnBy)].CarTemplate.Get();
    auto* entity = car ? car->Get<CarEntity>() : nullptr;
    if (!entity || !entity->parked) return;
    PersonToSpawn = car->SelfRef();
    Vec3 spot = GetRandomSpawnPosition();
    if (Buyers.empty()) {
        Logger().Error("GameManager.Buyers is empty: the GamePlay scene must give at least one buyer template");
        return;
    }
    buyerInt = Rand().Range(0, static_cast<int>(Buyers.size()));
    const SceneObject* look = Buyers[static_cast<std::size_t>(buyerInt)].Get();
    if (!look) {
        Logger().Error("GameManager.Buyers entry " + std::to_string(buyerInt) + " is empty: no buyer came");
        return;
    }
    // Facing the car; a buyer standing at the car's own spot keeps the plain orientation.
    GetScene().Instantiate(*look, spot, Quat::LookRotation(car->Position() - spot, Vec3::Up()));
}

// A buyer stays in the scene until the end of the frame it is destroyed in, and one that gave up waits a few seconds
// more: a sale, the chat or the drive may still reach it meanwhile. What has left once is remembered until the
// object is gone, and from then on no handle reaches it.
void GameManager::BuyerLeaves(const Ref<SceneObject>& buyer, BuyerExit exit) {
    SceneObject* leaving = buyer.Get();
    if (!leaving) return;
    std::erase_if(m_buyersGone, [](const Ref<SceneObject>& gone) { return gone.Empty(); });
    if (std::any_of(m_buyersGone.begin(), m_buyersGone.end(),
                    [&](const Ref<SceneObject>& gone) { return gone.Get() == leaving; }))
        return;
    m_buyersGone.push_back(buyer);
    if (exit != BuyerExit::DroveOff) BuyersSpawned -= 1;
}

// Side 0 is the car's forward plus world -z, not the car's back: zero for a car facing +z, twice the length for one
// facing -z. Buyers have always stood there, and the two other sides are the car's left and right.
Vec3 GameManager::GetRandomSpawnPosition() {
    SceneObject* car = PersonToSpawn.Get();
    if (!car) return {};
    Vec3 forward = car->Forward();
    Vec3 right = car->Right();
    int side = Rand().Range(0, 3);
    while (side == lastSpawnDirection) side = Rand().Range(0, 3);
    lastSpawnDirection = side;
    // Side 0 is in front of the car, twice as far as the sides (2.4 to 5 m from its middle, clear of the bonnet).
    // Its forward plus world -z, as it once was, put the buyer inside a car facing +z, where nobody could reach him.
    Vec3 offset = side == 0 ? forward * 2.0f : side == 1 ? -right : right;
    float distance = Rand().Range(kBuyerNearest, kBuyerFarthest);
    return car->Position() + offset * distance;
}

}  // namespace carlot
