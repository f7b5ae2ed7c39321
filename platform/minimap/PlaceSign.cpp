#include "platform/minimap/PlaceSign.h"

#include <algorithm>

#include "platform/core/SceneObject.h"

namespace carlot {

CARLOT_REFLECT(PlaceSign, FIELD(Text), FIELD(Width), FIELD(Height), FIELD(Thickness), FIELD(BothSides),
               FIELD(ReadableFrom), FIELD(TextColor), FIELD(OnMinimap));

namespace {

constexpr float kTextStandOff = 0.02f;  ///< metres off the face, clear of it in the depth test
constexpr float kFadeShare = 0.2f;      ///< the last fifth of the distance fades out
constexpr float kEdgewise = 0.12f;      ///< cosine below which a face is seen too edgewise to read
constexpr float kPlainView = 0.35f;     ///< cosine above which the angle takes nothing away

}  // namespace

Vec3 PlaceSign::FaceCenter(bool back) const {
    const SceneObject& board = Owner();
    float side = back ? -1.0f : 1.0f;
    return board.Position() + board.Forward() * (side * (Thickness * 0.5f + kTextStandOff));
}

float PlaceSign::Legibility(Vec3 eye, bool back) const {
    if (back && !BothSides) return 0;
    Vec3 normal = Owner().Forward() * (back ? -1.0f : 1.0f);
    Vec3 toEye = eye - FaceCenter(back);
    float distance = toEye.Length();
    if (distance < 1e-3f || distance >= ReadableFrom) return 0;
    float facing = Vec3::Dot(toEye / distance, normal);
    if (facing <= kEdgewise) return 0;
    float byAngle = std::clamp((facing - kEdgewise) / (kPlainView - kEdgewise), 0.0f, 1.0f);
    float byDistance = std::clamp((ReadableFrom - distance) / (ReadableFrom * kFadeShare), 0.0f, 1.0f);
    return byAngle * byDistance;
}

}  // namespace carlot
