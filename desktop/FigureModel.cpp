#include "desktop/FigureModel.h"

#include <algorithm>
#include <cmath>

namespace carlot {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kDegrees = kPi / 180.0f;

enum Slot { kShirt = 0, kSkin = 1, kTrousers = 2, kHair = 3 };

// The angles of one pose, in degrees. Swings are forward, bends take the lower limb back (a knee) or forward (an
// elbow), raises take an arm out to its side.
struct Pose {
    float hip[2] = {0, 0};  ///< left, right
    float knee[2] = {4, 4};
    float shoulder[2] = {0, 0};
    float raise[2] = {7, 7};
    float elbow[2] = {10, 10};
    float lean = 0;  ///< the body forward
    float nod = 0;   ///< the head down
    float turn = 0;  ///< the head to the right
    float bob = 0;   ///< metres up
};

Pose PoseAt(FigureModel::Action action, int frame) {
    Pose p;
    const int frames = FigureModel::FrameCount(action);
    const float phase = 2 * kPi * static_cast<float>(((frame % frames) + frames) % frames) / static_cast<float>(frames);
    switch (action) {
        case FigureModel::Action::Idle:
            // Standing at ease: a slow sway and a look round.
            p.lean = 1.5f * std::sin(phase);
            p.turn = 10 * std::sin(phase);
            p.raise[0] = p.raise[1] = 6 + std::sin(phase);
            break;
        case FigureModel::Action::Walk:
            for (int side = 0; side < 2; ++side) {
                float legPhase = phase + (side ? kPi : 0);
                p.hip[side] = 26 * std::sin(legPhase);
                p.knee[side] = 6 + 48 * std::max(0.0f, std::cos(legPhase));  // bent while it swings forward
                p.shoulder[side] = -22 * std::sin(legPhase);
                p.elbow[side] = 18 + 10 * std::max(0.0f, -std::sin(legPhase));
                p.raise[side] = 5;
            }
            p.lean = 3;
            p.bob = 0.028f * std::cos(2 * phase);
            break;
        case FigureModel::Action::Talk:
            // The right hand makes its points, the left rests; a nod now and then.
            p.shoulder[1] = 32 + 12 * std::sin(phase);
            p.elbow[1] = 78 + 18 * std::sin(2 * phase);
            p.raise[1] = 14 + 6 * std::sin(phase + 1);
            p.shoulder[0] = 8 + 4 * std::sin(phase * 2 + 2);
            p.elbow[0] = 30;
            p.nod = 5 * std::sin(2 * phase);
            p.turn = 6 * std::sin(phase);
            break;
        case FigureModel::Action::Work:
            // Reaching up to the car on the lift over his head, one hand and then the other.
            for (int side = 0; side < 2; ++side) {
                float s = std::sin(phase + (side ? kPi : 0));
                p.shoulder[side] = 150 + 12 * s;
                p.elbow[side] = 25 + 20 * s;
                p.raise[side] = 12;
            }
            p.nod = -28;
            p.knee[0] = p.knee[1] = 10;
            p.hip[0] = p.hip[1] = 4;
            break;
    }
    return p;
}

MeshBuilder::Frame Then(const MeshBuilder::Frame& parent, Vec3 offset, Quat rotation) {
    return {parent.Offset + parent.Rotation.Rotate(offset), parent.Rotation * rotation};
}

Quat Swing(float forwardDegrees) {
    return Quat::AxisAngle({1, 0, 0}, -forwardDegrees * kDegrees);
}

}  // namespace

int FigureModel::FrameCount(Action action) {
    switch (action) {
        case Action::Walk:
            return 16;
        case Action::Idle:
            return 8;
        default:
            return 12;
    }
}

float FigureModel::CycleSeconds(Action action) {
    switch (action) {
        case Action::Idle:
            return 6;
        case Action::Talk:
            return 2.2f;
        case Action::Work:
            return 1.4f;
        case Action::Walk:
            break;
    }
    return 1;
}

Model FigureModel::Build(Vec3 size, int variant, Action action, int frame, bool near) {
    const float k = std::max(size.y, 0.2f) / 1.8f;  // every measure below is for a figure 1.8 m tall
    const int hairStyle = ((variant % 3) + 3) % 3;
    const float build = (variant / 3) % 2 ? 1.1f : 0.94f;
    const bool shortSleeves = (variant / 2) % 2 != 0;
    const float broad = std::clamp(size.x / 0.55f, 0.6f, 1.6f) * build;
    const Pose pose = PoseAt(action, frame);

    MeshBuilder b;
    const MeshBuilder::Frame root{{0, -size.y * 0.5f + pose.bob, 0}, {}};
    auto box = [&](const MeshBuilder::Frame& frame, Vec3 center, Vec3 s, int slot) {
        b.SetFrame(frame);
        b.Box(center * k, s * k, slot);
    };

    // Legs from the hips: thigh, shin and shoe, each turned at its joint; from afar, one straight leg.
    const float hipY = 0.93f;
    for (int side = 0; side < 2; ++side) {
        float x = (side ? 0.095f : -0.095f) * broad;
        MeshBuilder::Frame hip = Then(root, Vec3{x, hipY, 0} * k, Swing(pose.hip[side]));
        if (!near) {
            box(hip, {0, -0.465f, 0.02f}, {0.14f * broad, 0.93f, 0.16f}, kTrousers);
            continue;
        }
        box(hip, {0, -0.22f, 0}, {0.15f * broad, 0.46f, 0.17f}, kTrousers);
        MeshBuilder::Frame knee = Then(hip, Vec3{0, -0.45f, 0} * k, Swing(-pose.knee[side]));
        box(knee, {0, -0.21f, 0}, {0.12f * broad, 0.44f, 0.13f}, kTrousers);
        MeshBuilder::Frame ankle =
            Then(knee, Vec3{0, -0.42f, 0} * k, Swing(pose.knee[side] * 0.3f - pose.hip[side] * 0.4f));
        box(ankle, {0, -0.02f, 0.05f}, {0.11f * broad, 0.08f, 0.27f}, kHair);
    }

    // The body from the waist up, leaning as a whole.
    MeshBuilder::Frame waist = Then(root, Vec3{0, hipY, 0} * k, Swing(pose.lean));
    box(waist, {0, 0.02f, 0}, {0.34f * broad, 0.18f, 0.22f}, kTrousers);
    box(waist, {0, 0.34f, 0}, {0.38f * broad, 0.5f, 0.23f}, kShirt);
    // The shirt's collar and sleeves widen the shoulders a little.
    if (near) box(waist, {0, 0.555f, 0}, {0.44f * broad, 0.07f, 0.2f}, kShirt);
    for (int side = 0; side < 2; ++side) {
        float sign = side ? 1.0f : -1.0f;
        Quat out = Quat::AxisAngle({0, 0, 1}, sign * pose.raise[side] * kDegrees);
        MeshBuilder::Frame shoulder =
            Then(waist, Vec3{sign * 0.25f * broad, 0.54f, 0} * k, Swing(pose.shoulder[side]) * out);
        if (!near) {
            box(shoulder, {0, -0.3f, 0}, {0.09f * broad, 0.6f, 0.1f}, kShirt);
            continue;
        }
        box(shoulder, {0, -0.15f, 0}, {0.1f * broad, 0.32f, 0.11f}, kShirt);
        MeshBuilder::Frame elbow = Then(shoulder, Vec3{0, -0.3f, 0} * k, Swing(pose.elbow[side]));
        box(elbow, {0, -0.13f, 0}, {0.085f * broad, 0.27f, 0.09f}, shortSleeves ? kSkin : kShirt);
        if (near) box(elbow, {0, -0.31f, 0}, {0.075f, 0.1f, 0.045f}, kSkin);
    }

    // Neck and head, nodding and turning.
    if (near) box(waist, {0, 0.6f, 0}, {0.09f, 0.08f, 0.09f}, kSkin);
    MeshBuilder::Frame neck =
        Then(waist, Vec3{0, 0.62f, 0} * k, Quat::AxisAngle({0, 1, 0}, pose.turn * kDegrees) * Swing(-pose.nod));
    b.SetFrame(neck);
    const int around = near ? 7 : 5, rings = near ? 5 : 3;
    if (near)
        b.Ellipsoid(Vec3{0, 0.12f, 0.01f} * k, Vec3{0.21f, 0.25f, 0.23f} * k, kSkin, around, rings);
    else
        b.Box(Vec3{0, 0.11f, 0.01f} * k, Vec3{0.19f, 0.22f, 0.21f} * k, kSkin);
    if (near) {  // eyes and a nose, so the face shows which way the person looks
        b.SetFrame(neck);
        for (float x : {-0.045f, 0.045f}) {
            Vec3 eye = Vec3{x, 0.14f, 0.118f} * k, w{0.016f * k, 0, 0}, h{0, 0.012f * k, 0};
            b.Quad(eye - w - h, eye + w - h, eye + w + h, eye - w + h, {0, 0, 1}, kHair);
        }
        box(neck, {0, 0.1f, 0.118f}, {0.035f, 0.05f, 0.03f}, kSkin);
    }
    if (!near) {
        box(neck, {0, 0.2f, -0.01f}, {0.2f, 0.06f, 0.22f}, kHair);
    } else if (hairStyle == 0) {  // short
        b.SetFrame(neck);
        b.Ellipsoid(Vec3{0, 0.17f, -0.01f} * k, Vec3{0.225f, 0.17f, 0.245f} * k, kHair, around, 3);
    } else if (hairStyle == 1) {  // long, down to the shoulders
        b.SetFrame(neck);
        b.Ellipsoid(Vec3{0, 0.15f, -0.02f} * k, Vec3{0.235f, 0.21f, 0.25f} * k, kHair, around, 3);
        box(neck, {0, 0.01f, -0.08f}, {0.22f, 0.24f, 0.09f}, kHair);
    } else {  // a cap
        box(neck, {0, 0.23f, 0}, {0.23f, 0.06f, 0.24f}, kHair);
        box(neck, {0, 0.205f, 0.14f}, {0.2f, 0.02f, 0.1f}, kHair);
    }

    Model model(1);
    model[0].Mesh = b.Take();
    model[0].Colors = {PartColor{0, {0.3f, 0.4f, 0.6f, 1}}, PartColor{1, {0.88f, 0.7f, 0.56f, 1}},
                       PartColor{2, {0.2f, 0.22f, 0.28f, 1}}, PartColor{3, {0.16f, 0.11f, 0.07f, 1}}};
    return model;
}

}  // namespace carlot
