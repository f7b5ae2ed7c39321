#pragma once

#include "desktop/MeshBuilder.h"
#include "platform/math/Math.h"

namespace carlot {

// A low-poly person: a head with hair and eyes, a neck, a shirt over the torso and arms, hands, trousers over the
// hips and legs, shoes. The colours are the object's materials by slot: 0 the shirt, 1 the skin, 2 the trousers,
// 3 the hair and shoes (each with a plain default). Posed for what the person is doing, at one frame of its cycle:
// the renderer keeps one mesh per figure and frame, so a crowd costs no posing at all once its frames are made.
class FigureModel {
public:
    enum class Action { Idle, Walk, Talk, Work };

    static int FrameCount(Action action);
    // Seconds one cycle takes; walking goes by the distance covered instead (Stride).
    static float CycleSeconds(Action action);
    static constexpr float kStride = 1.5f;  ///< metres walked per cycle of the legs: two steps

    // A figure as tall as `size` (y) and about as broad (x), its feet at the bottom of the size, centred on the
    // origin like the shape it stands for. `variant` picks the hair and the build. A figure seen from afar (`near`
    // false) has no face and fewer facets.
    static Model Build(Vec3 size, int variant, Action action, int frame, bool near = true);
};

}  // namespace carlot
