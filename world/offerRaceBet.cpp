/*
 * Draws one stake on the racer's first frame, then copies it, with the racer and its paint entry,
 * into GameManager when the player touches it.
 */
#include "world/offerRaceBet.h"

#include "platform/core/Random.h"
#include "platform/core/SceneObject.h"
#include "world/GameManager.h"

namespace carlot {

CARLOT_REFLECT(offerRaceBet, FIELD(BetValue), FIELD(MatNum), OP(OfferedToPlayer));

namespace {
constexpr int kLowestStake = 10000;
constexpr int kStakesEnd = 15000;  ///< never reached: the highest stake is 14999
}  // namespace

void offerRaceBet::OnFirstFrame() {
    BetValue = Rand().Range(kLowestStake, kStakesEnd);
}

void offerRaceBet::OnContactBegin(SceneObject& other) {
    // TriggerHandler may make the same call for this contact; a repeat just writes the same three
    // values.
    if (other.Tag == "Player") OfferedToPlayer();
}

void offerRaceBet::OfferedToPlayer() {
    GameManager* game = GameManager::Instance.Get();
    if (!game) return;
    game->HighlightedRacer = Owner().SelfRef();
    game->MatNum = MatNum;
    game->RaceBetValue = BetValue;
}

}  // namespace carlot
