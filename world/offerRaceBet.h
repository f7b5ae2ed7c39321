#pragma once

#include "platform/core/Reflection.h"

namespace carlot {

// A street racer. Walking up to one makes the challenge: a drag race against a car painted like the racer's, for
// a stake of 10000 to 14999 drawn when the racer turns up in the street.
class offerRaceBet : public Component {
    CARLOT_COMPONENT(offerRaceBet)
public:
    int BetValue = 0;  ///< the stake
    int MatNum = 0;    ///< entry of GameManager.EnemyCarMat: the paint of this racer's car

    // The racer just touched is the one the play controller races: its stake and paint. The walker's own contact
    // handler asks for this before it builds the challenge, whichever of the two hears the contact first.
    void OfferedToPlayer();

    void OnFirstFrame() override;
    void OnContactBegin(SceneObject& other) override;
};

}  // namespace carlot
