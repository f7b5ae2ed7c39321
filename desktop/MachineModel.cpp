/*
 * Builds the meshes of the work bays' machines from boxes, cylinders and flat flaps sized by the
 * object's box. Build picks a function by name; that function fills a MeshBuilder of its own,
 * tagging each piece with a colour slot from 0 to 3. Spray apart, which needs two parts, the
 * functions hand the result to One, which pairs the mesh with four colours in slot order. Nothing
 * is kept between calls, so a slot number makes sense only beside the colour list at the end of
 * the same function.
 */
#include "desktop/MachineModel.h"

#include <algorithm>
#include <cmath>

namespace carlot {

namespace {

constexpr float kPi = 3.14159265358979f;

// A parameter that is missing, NaN or infinite gives way to the fallback.
float At(std::span<const float> p, std::size_t i, float fallback) {
    return i < p.size() && std::isfinite(p[i]) ? p[i] : fallback;
}

Model One(MeshBuilder& b, PartColor c0, PartColor c1, PartColor c2, PartColor c3) {
    Model model(1);
    model[0].Mesh = b.Take();
    model[0].Colors = {c0, c1, c2, c3};
    return model;
}

Model WashBrush(Vec3 s, bool near) {
    MeshBuilder b;
    float h = s.y, r = std::min(s.x, s.z) * 0.5f;
    // Far off, one eight-sided drum of full width stands for the shaft and bristles; the motor and
    // the colour list are the same as for the near shape.
    if (!near) {
        b.Cylinder({}, {2 * r, h, 2 * r}, 1, 0, 8);
        b.Box({0, h * 0.5f + 0.35f, 0}, {0.45f, 0.4f, 0.45f}, 3);
        return One(b, PartColor::Slot(0), PartColor::Of({0.55f, 0.7f, 0.98f, 1}),
                   PartColor::Of({0.7f, 0.72f, 0.75f, 1}), PartColor::Of({0.85f, 0.2f, 0.15f, 1}));
    }
    b.Cylinder({}, {0.16f, h + 0.4f, 0.16f}, 1, 2, 8);
    // Tufts in rings up the shaft, every other ring turned half a tuft, in two shades.
    constexpr int kRings = 6, kTufts = 8;
    for (int ring = 0; ring < kRings; ++ring) {
        // Each ring takes a sixth of the height and fills 92% of it: with h = 2.4 the rings start
        // 0.4 apart and are 0.368 high, which leaves gaps of 0.032.
        float y0 = -h * 0.5f + static_cast<float>(ring) * h / kRings, y1 = y0 + h / kRings * 0.92f;
        for (int t = 0; t < kTufts; ++t) {
            // Each tuft a flap standing out from the shaft, seen from both sides.
            float a = 2 * kPi * (static_cast<float>(t) + (ring % 2) * 0.5f) / kTufts;
            Vec3 out = Quat::AxisAngle({0, 1, 0}, a).Rotate({0, 0, 1}), across{out.z, 0, -out.x};
            // Every third tuft takes the second shade; adding the ring number shifts the pattern
            // from one ring to the next.
            int slot = (ring + t) % 3 ? 0 : 1;
            // Tufts start at 0.06, inside the shaft's radius of 0.08, so no gap shows at the root.
            // Their outer edge hangs 0.04 lower.
            Vec3 in0 = out * 0.06f + Vec3{0, y0, 0}, in1 = out * 0.06f + Vec3{0, y1, 0};
            Vec3 out0 = out * r + Vec3{0, y0 - 0.04f, 0}, out1 = out * r + Vec3{0, y1 - 0.04f, 0};
            b.Quad(in0, out0, out1, in1, across, slot);
            b.Quad(in0, in1, out1, out0, -across, slot);
        }
    }
    b.Box({0, h * 0.5f + 0.35f, 0}, {0.45f, 0.4f, 0.45f}, 3);
    return One(b, PartColor::Slot(0), PartColor::Of({0.55f, 0.7f, 0.98f, 1}), PartColor::Of({0.7f, 0.72f, 0.75f, 1}),
               PartColor::Of({0.85f, 0.2f, 0.15f, 1}));
}

Model WashGantry(std::span<const float> p, Vec3 s) {
    MeshBuilder b;
    // In the first brush's frame: its top is s.y / 2 up, the other brush `span` along x.
    float span = At(p, 0, 4.8f), top = s.y * 0.5f + 0.6f, ground = -1.2f;
    // The beam reaches 0.9 past both brushes: for a span of 4.8 it runs from -0.9 to 5.7, so it is
    // 6.6 long with its middle at 2.4, halfway between them.
    float x0 = -0.9f, x1 = span + 0.9f;
    b.Box({(x0 + x1) * 0.5f, top, 0}, {x1 - x0, 0.3f, 0.5f}, 0);
    for (float x : {x0, x1}) {
        // The legs fill the height between beam and ground, which is a fixed 1.2 below the origin:
        // s.y = 2.4 puts the beam at 1.8 and makes the legs 3 long.
        b.Box({x, (top + ground) * 0.5f, 0}, {0.25f, top - ground, 0.35f}, 0);
        b.Box({x, ground + 0.15f, 0}, {0.45f, 0.3f, 0.9f}, 2);  // the trolley on its rail
    }
    // A warning stripe along the beam, and the top roller that dries the roof.
    b.Box({(x0 + x1) * 0.5f, top - 0.16f, 0.26f}, {x1 - x0 - 0.2f, 0.06f, 0.02f}, 3);
    b.Cylinder({span * 0.5f, top - 0.55f, 0}, {span - 0.6f, 0.5f, 0.5f}, 0, 1, 10);
    return One(b, PartColor::Slot(0, {0.85f, 0.86f, 0.88f, 1}), PartColor::Of({0.25f, 0.45f, 0.95f, 1}),
               PartColor::Of({0.2f, 0.2f, 0.22f, 1}), PartColor::Of({0.95f, 0.8f, 0.1f, 1}));
}

// The outer rails follow the box's width, while the wheel guides stay 1.05 from the middle
// whatever s.x is. No piece uses slots 2 and 3; they fill up the list of four.
Model WashRails(Vec3 s) {
    MeshBuilder b;
    for (float side : {-1.0f, 1.0f}) b.Box({side * s.x * 0.5f, 0, 0}, {0.2f, s.y, s.z}, 0);
    // Guide rails for the wheels down the middle of the bay.
    for (float side : {-1.0f, 1.0f}) b.Box({side * 1.05f, 0, 0}, {0.1f, s.y * 1.5f, s.z * 0.8f}, 1);
    return One(b, PartColor::Slot(0, {0.4f, 0.42f, 0.45f, 1}), PartColor::Of({0.95f, 0.8f, 0.1f, 1}),
               PartColor::Slot(2), PartColor::Slot(3));
}

Model Spray(Vec3 s) {
    // Two parts: the bar and its nozzles, solid, then the water, see-through.
    MeshBuilder bar, water;
    float w = s.x, d = s.z;
    for (float side : {-1.0f, 1.0f}) {
        bar.Cylinder({side * w * 0.4f, 0, 0}, {0.1f, 0.1f, d}, 2, 0, 8);
        // Nozzles stand 0.15 of the length apart over its middle 90%: for d = 4 they start at -1.8
        // and go on in steps of 0.6.
        for (float z = -d * 0.45f; z <= d * 0.45f; z += d * 0.15f) {
            bar.Box({side * w * 0.4f, -0.08f, z}, {0.06f, 0.1f, 0.06f}, 1);
            // A fan of water from each nozzle, widening as it falls.
            Vec3 top{side * w * 0.4f, -0.12f, z};
            float fall = 3.2f;
            // The fan opens from 0.1 wide at the nozzle to 0.7 at the bottom and slants towards
            // the middle of the bay. The drop of 3.2 does not scale with the box.
            Vec3 a = top + Vec3{-side * 0.05f, 0, -0.05f}, c = top + Vec3{-side * 0.7f, -fall, -0.35f};
            Vec3 e = top + Vec3{-side * 0.7f, -fall, 0.35f}, f = top + Vec3{-side * 0.05f, 0, 0.05f};
            // The fan's surface runs along z, at right angles to the outward directions given
            // here, so it is the reversed corner order that turns the second face the other way.
            water.Quad(a, c, e, f, {0, 0, 1}, 0);
            water.Quad(a, f, e, c, {0, 0, -1}, 0);
        }
    }
    bar.Box({0, 0.1f, 0}, {w * 0.85f, 0.08f, 0.08f}, 0);
    Model model(2);
    model[0].Mesh = bar.Take();
    model[0].Colors = {PartColor::Of({0.7f, 0.72f, 0.75f, 1}), PartColor::Of({0.2f, 0.2f, 0.22f, 1}),
                       PartColor::Of({0.7f, 0.72f, 0.75f, 1}), PartColor::Of({0.7f, 0.72f, 0.75f, 1})};
    model[1].Mesh = water.Take();
    model[1].Colors = {PartColor::Slot(0, {0.6f, 0.8f, 1, 0.5f}), PartColor::Slot(0, {0.6f, 0.8f, 1, 0.5f}),
                       PartColor::Slot(0, {0.6f, 0.8f, 1, 0.5f}), PartColor::Slot(0, {0.6f, 0.8f, 1, 0.5f})};
    return model;
}

Model Lift(std::span<const float> p, Vec3 s, bool near) {
    MeshBuilder b;
    float ram = At(p, 0, 2.2f);
    // The platform with its treads, and the ram below it in the floor.
    b.Box({}, s, 0);
    // `near` sits in the loop's condition, so no treads are built for the far shape.
    for (float z = -s.z * 0.5f + 0.1f; near && z < s.z * 0.5f; z += 0.18f)
        b.Box({0, s.y * 0.5f + 0.01f, z}, {s.x - 0.1f, 0.02f, 0.05f}, 1);
    for (float side : {-1.0f, 1.0f}) b.Box({side * s.x * 0.5f, 0, 0}, {0.06f, s.y * 1.3f, s.z}, 1);
    // The ram's top meets the platform's underside, so a longer ram only reaches further down.
    b.Cylinder({0, -s.y * 0.5f - ram * 0.5f, 0}, {0.32f, ram, 0.32f}, 1, 2, 12);
    // Black and yellow ends, as a machine that moves has.
    for (float end : {-1.0f, 1.0f})
        for (int k = 0; near && k < 6; ++k)
            b.Box({-s.x * 0.5f + (static_cast<float>(k) + 0.5f) * s.x / 6, 0, end * s.z * 0.5f},
                  {s.x / 6 - 0.02f, s.y * 0.9f, 0.02f}, k % 2 ? 0 : 3);
    return One(b, PartColor::Slot(0, {0.9f, 0.75f, 0.1f, 1}), PartColor::Of({0.3f, 0.3f, 0.32f, 1}),
               PartColor::Of({0.8f, 0.82f, 0.85f, 1}), PartColor::Of({0.1f, 0.1f, 0.1f, 1}));
}

Model LiftPit(Vec3 s) {
    MeshBuilder b;
    b.Box({}, s, 0);
    for (float side : {-1.0f, 1.0f}) {
        // Strips 0.01 thick rest on the plate's top face, centred on its edges, so half their
        // width of 0.1 reaches past the plate.
        b.Box({side * s.x * 0.5f, s.y * 0.5f + 0.005f, 0}, {0.1f, 0.01f, s.z}, 1);
        b.Box({0, s.y * 0.5f + 0.005f, side * s.z * 0.5f}, {s.x, 0.01f, 0.1f}, 1);
    }
    return One(b, PartColor::Slot(0, {0.35f, 0.36f, 0.38f, 1}), PartColor::Of({0.95f, 0.8f, 0.1f, 1}),
               PartColor::Slot(2), PartColor::Slot(3));
}

Model PaintBooth(Vec3 s) {
    // These name the slots in the order of the colours handed to One below.
    enum { kFrame, kPanel, kLamp, kDark };
    MeshBuilder b;
    float w = s.x, h = s.y, d = s.z;
    // Moves the origin from the box's middle to its floor, so the heights that follow are counted
    // up from 0, with the roof at h.
    b.SetFrame({{0, -h * 0.5f, 0}, {}});
    // Walls along the two sides (x), open ends (z) for the car to drive through.
    for (float side : {-1.0f, 1.0f}) {
        float x = side * w * 0.5f;
        b.Box({x, h * 0.5f, 0}, {0.12f, h, d}, kPanel);
        // A post every quarter of the depth, five a side. The extra 0.01 keeps the last one when
        // the added steps round to just above d / 2.
        for (float z = -d * 0.5f; z <= d * 0.5f + 0.01f; z += d / 4)
            b.Box({x + side * 0.05f, h * 0.5f, z}, {0.14f, h, 0.14f}, kFrame);
        // Filters low on the walls, where the air is drawn out.
        for (float z : {-d * 0.25f, d * 0.25f}) b.Box({x - side * 0.07f, 0.6f, z}, {0.03f, 0.7f, 1.6f}, kDark);
    }
    for (float z : {-d * 0.5f, d * 0.5f}) b.Box({0, h - 0.2f, z}, {w, 0.4f, 0.16f}, kFrame);
    b.Box({0, h + 0.06f, 0}, {w + 0.3f, 0.12f, d + 0.2f}, kPanel);
    // The roof's rows of lamps, lighting the paint from above.
    for (float x : {-w * 0.28f, 0.0f, w * 0.28f}) b.Box({x, h - 0.02f, 0}, {0.5f, 0.05f, d * 0.85f}, kLamp);
    // The extraction stack, and the spray arm on its rail along one wall.
    b.Cylinder({w * 0.3f, h + 0.9f, -d * 0.3f}, {0.6f, 1.6f, 0.6f}, 1, kFrame, 10);
    // Rail, post, arm and end block are placed by hand to meet: the post hangs from h - 0.6 to h -
    // 1.8, the arm's middle is at h - 1.85 and the block at h - 2. Move one and the others must
    // follow.
    b.Box({-w * 0.5f + 0.5f, h - 0.6f, 0}, {0.15f, 0.15f, d * 0.9f}, kFrame);
    b.Box({-w * 0.5f + 0.5f, h - 1.2f, d * 0.1f}, {0.12f, 1.2f, 0.12f}, kFrame);
    b.TurnedBox({-w * 0.5f + 0.9f, h - 1.85f, d * 0.1f}, {0.8f, 0.1f, 0.1f}, Quat::Euler(0, 0, -20), kFrame);
    b.Box({-w * 0.5f + 1.3f, h - 2.0f, d * 0.1f}, {0.12f, 0.18f, 0.12f}, kDark);
    return One(b, PartColor::Slot(0, {0.75f, 0.77f, 0.8f, 1}), PartColor::Of({0.92f, 0.93f, 0.95f, 1}),
               PartColor::Of({1, 0.98f, 0.9f, 1}), PartColor::Of({0.2f, 0.22f, 0.25f, 1}));
}

Model ToolChest(Vec3 s) {
    MeshBuilder b;
    b.Box({}, s, 0);
    // About one drawer per 0.18 of height, but at least two: s.y = 1 gives 5.55, cut to 5, so each
    // takes 0.2 and its front is 0.17 high.
    int drawers = std::max(2, static_cast<int>(s.y / 0.18f));
    for (int k = 0; k < drawers; ++k) {
        float y = -s.y * 0.5f + (static_cast<float>(k) + 0.5f) * s.y / static_cast<float>(drawers);
        b.Box({0, y, s.z * 0.5f + 0.01f}, {s.x - 0.08f, s.y / static_cast<float>(drawers) - 0.03f, 0.02f}, 0);
        b.Box({0, y, s.z * 0.5f + 0.025f}, {s.x * 0.4f, 0.025f, 0.02f}, 1);
    }
    return One(b, PartColor::Slot(0, {0.75f, 0.1f, 0.08f, 1}), PartColor::Of({0.8f, 0.82f, 0.85f, 1}),
               PartColor::Slot(2), PartColor::Slot(3));
}

Model Tyres(Vec3 s) {
    MeshBuilder b;
    float r = std::min(s.x, s.z) * 0.5f;
    // At least one tyre, each about 0.24 thick; the height is then shared out evenly, so s.y = 1
    // gives four of 0.25.
    int count = std::max(1, static_cast<int>(s.y / 0.24f));
    float each = s.y / static_cast<float>(count);
    for (int k = 0; k < count; ++k) {
        float y = -s.y * 0.5f + (static_cast<float>(k) + 0.5f) * each;
        b.Cylinder({0.03f * static_cast<float>(k % 2), y, 0}, {2 * r, each * 0.95f, 2 * r}, 1, 0, 14);
        // Raised a little so that its top stands just above the outer cylinder and shows as an
        // inner disc, while its lower end stays hidden.
        b.Cylinder({0.03f * static_cast<float>(k % 2), y + each * 0.02f, 0}, {r, each * 0.96f, r}, 1, 1, 10);
    }
    return One(b, PartColor::Slot(0, {0.08f, 0.08f, 0.09f, 1}), PartColor::Of({0.25f, 0.25f, 0.27f, 1}),
               PartColor::Slot(2), PartColor::Slot(3));
}

}  // namespace

// Other names, unknown ones included, get 1e9, in effect no limit. The names must match those in
// Build.
float MachineModel::SeenWithin(std::string_view name) {
    if (name == "toolchest" || name == "tyres" || name == "liftpit") return 60;
    if (name == "washrails" || name == "washgantry" || name == "lift") return 120;
    return 1e9f;
}

// An unknown name gives nullopt. Only the gantry and the lift read `p`, and only the brush and the
// lift have a simpler far shape.
std::optional<Model> MachineModel::Build(std::string_view name, std::span<const float> p, Vec3 size, bool near) {
    if (name == "washbrush") return WashBrush(size, near);
    if (name == "washgantry") return WashGantry(p, size);
    if (name == "washrails") return WashRails(size);
    if (name == "spray") return Spray(size);
    if (name == "lift") return Lift(p, size, near);
    if (name == "liftpit") return LiftPit(size);
    if (name == "paintbooth") return PaintBooth(size);
    if (name == "toolchest") return ToolChest(size);
    if (name == "tyres") return Tyres(size);
    return std::nullopt;
}

}  // namespace carlot
