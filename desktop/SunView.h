#pragma once

#include "desktop/Mat4.h"
#include "platform/math/Math.h"

namespace carlot {

// The sun's view of the city for the shadow map: a box along the sunlight around the part of the city the camera
// sees (up to a distance, between the lowest and the highest thing drawn), reaching back towards the sun far enough
// to hold everything that can throw a shadow into it. The box's texels sit on a grid fixed in the world and its size
// changes in steps, so shadows stand still while the camera moves and turns instead of crawling at their edges.
struct SunView {
    // The camera the box is fitted to.
    struct Eye {
        Vec3 Position;
        Quat Rotation;
        float FieldOfView = 60;  ///< vertical degrees
        float Aspect = 16.0f / 9.0f;
        float NearClip = 0.3f;
        float FarClip = 1000;
    };

    Mat4 ViewProjection;  ///< world to the box: -1..1 on each axis, the sun's side at z -1
    Mat4 ToMap;           ///< world to the map: x and y 0..1 across it, z the depth 0..1 it stores
    float TexelSize = 0;  ///< metres of the world a texel covers, along the box's longer side
    bool Empty = true;    ///< nothing the camera sees lies between the lowest and highest things drawn

    // `distance` caps how far from the camera shadows are cast; `sunDirection` is the way the light travels;
    // `lowest` and `highest` are the heights everything drawn lies between.
    static SunView Fit(const Eye& eye, float distance, Vec3 sunDirection, float lowest, float highest, int mapSize);

    static constexpr float kSizeStep = 4;  ///< metres: the box's sides grow and shrink by whole steps
};

}  // namespace carlot
