#include "economy/Loan.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "economy/CarEntity.h"
#include "economy/CarInventory.h"
#include "economy/PlayerWallet.h"
#include "platform/core/SceneObject.h"
#include "platform/store/PreferencesStore.h"
#include "world/GameManager.h"

namespace carlot {

namespace {
constexpr float kLowestPriceDivisor = 1.3f;  ///< a seller takes as little as the base price / 1.3
}  // namespace

float Loan::Owed(const PreferencesStore& store) {
    const float owed = store.GetFloat(kOwedKey, 0);
    return std::isfinite(owed) && owed > 0 ? owed : 0;
}

float Loan::Offered(const CarInventory& inventory, const PlayerWallet& wallet, const PreferencesStore& store) {
    if (!inventory.carList.empty() || Owed(store) > 0) return 0;
    float cheapest = std::numeric_limits<float>::infinity();
    for (const auto& object : inventory.AllCars)
        if (const SceneObject* car = object.Get())
            if (const auto* entity = car->Get<CarEntity>()) cheapest = std::min(cheapest, entity->carPrice);
    if (!std::isfinite(cheapest)) return 0;
    const float needed = cheapest / kLowestPriceDivisor + GameManager::kBusFare;
    if (!(wallet.Balance < needed)) return 0;
    return std::ceil(needed / kRoundedTo) * kRoundedTo;
}

float Loan::Repayment(float offer, float owed) {
    return std::min(offer * kRepaidShare, owed);
}

}  // namespace carlot
