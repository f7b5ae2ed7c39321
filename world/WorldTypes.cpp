/*
 * Puts the world components in the type registry in one pass; a component added to this folder
 * needs its own line here, or lookups by name, such as the delayed DestroyObj and TurnOFf calls,
 * cannot find it.
 */
#include "world/WorldTypes.h"

#include "platform/core/Reflection.h"
#include "world/EnemyWonTrigger.h"
#include "world/GameManager.h"
#include "world/HideObject.h"
#include "world/TriggerHandler.h"
#include "world/offerRaceBet.h"
#include "world/selfDistruct.h"
#include "world/selfTurnOff.h"

namespace carlot {

void RegisterWorldTypes() {
    TypeRegistry::Register<EnemyWonTrigger>();
    TypeRegistry::Register<GameManager>();
    TypeRegistry::Register<HideObject>();
    TypeRegistry::Register<TriggerHandler>();
    TypeRegistry::Register<offerRaceBet>();
    TypeRegistry::Register<selfDistruct>();
    TypeRegistry::Register<selfTurnOff>();
}

}  // namespace carlot
