#include "desktop/BuildingModel.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace carlot {

namespace {

constexpr float kPi = 3.14159265358979f;
enum Slot { kWall = 0, kGlass = 1, kTrim = 2, kRoof = 3 };

// A flat face of a box seen from outside: u runs along it, v up it, `out` away from the building.
struct Face {
    Vec3 origin;  ///< the bottom corner where u and v start
    Vec3 u, v, out;
    float width, height;
    Vec3 At(float a, float b, float lift) const { return origin + u * a + v * b + out * lift; }
};

// The four upright faces of a box centred on the origin; the front (+z) first, then right, back, left.
std::vector<Face> SidesOf(Vec3 s) {
    Vec3 h = s * 0.5f;
    return {
        {{h.x, -h.y, h.z}, {-1, 0, 0}, {0, 1, 0}, {0, 0, 1}, s.x, s.y},
        {{h.x, -h.y, -h.z}, {0, 0, 1}, {0, 1, 0}, {1, 0, 0}, s.z, s.y},
        {{-h.x, -h.y, -h.z}, {1, 0, 0}, {0, 1, 0}, {0, 0, -1}, s.x, s.y},
        {{-h.x, -h.y, h.z}, {0, 0, -1}, {0, 1, 0}, {-1, 0, 0}, s.z, s.y},
    };
}

void Patch(MeshBuilder& b, const Face& f, float a0, float a1, float b0, float b1, float lift, int slot) {
    b.Quad(f.At(a0, b0, lift), f.At(a1, b0, lift), f.At(a1, b1, lift), f.At(a0, b1, lift), f.out, slot);
}

// A window: a frame round a pane, both a little proud of the wall.
void Window(MeshBuilder& b, const Face& f, float a, float bottom, float width, float height) {
    constexpr float kFrame = 0.09f;
    Patch(b, f, a - width * 0.5f - kFrame, a + width * 0.5f + kFrame, bottom - kFrame, bottom + height + kFrame, 0.015f,
          kTrim);
    Patch(b, f, a - width * 0.5f, a + width * 0.5f, bottom, bottom + height, 0.03f, kGlass);
    // A wide window has a glazing bar, so it reads as a window and not a hole.
    if (width > 1.5f) Patch(b, f, a - 0.03f, a + 0.03f, bottom, bottom + height, 0.04f, kTrim);
}

// Windows spread evenly along a face at one height, keeping `margin` clear at both ends; `skip` leaves a gap where
// a door goes.
void WindowRow(MeshBuilder& b, const Face& f, float bottom, float height, float width, float spacing, float margin,
               float skipFrom = 1, float skipTo = 0, bool near = true) {
    int count = static_cast<int>(std::floor((f.width - 2 * margin + spacing - width) / spacing));
    if (count < 1 || height <= 0) return;
    float first = (f.width - (count - 1) * spacing) * 0.5f;
    if (!near) {  // from afar the panes of a row run together
        float from = first - width * 0.5f, to = first + (count - 1) * spacing + width * 0.5f;
        Patch(b, f, from, to, bottom, bottom + height, 0.03f, kGlass);
        return;
    }
    for (int i = 0; i < count; ++i) {
        float a = first + i * spacing;
        if (a + width * 0.5f > skipFrom && a - width * 0.5f < skipTo) continue;
        Window(b, f, a, bottom, width, height);
    }
}

// A band of trim round all four sides at one height.
void Band(MeshBuilder& b, const std::vector<Face>& sides, float bottom, float height, float lift) {
    for (const Face& f : sides) Patch(b, f, -lift, f.width + lift, bottom, bottom + height, lift, kTrim);
}

void Door(MeshBuilder& b, const Face& f, float a, float width, float height, int slot) {
    Patch(b, f, a - width * 0.5f - 0.12f, a + width * 0.5f + 0.12f, 0, height + 0.12f, 0.015f, kTrim);
    Patch(b, f, a - width * 0.5f, a + width * 0.5f, 0, height, 0.03f, slot);
}

// A gabled roof over a box of walls `w` wide and `d` deep whose tops are at `eaves`: the ridge runs along the longer
// side. The gable ends are wall; the two slopes overhang.
void GableRoof(MeshBuilder& b, float w, float d, float eaves, float rise, float overhang) {
    bool alongX = w >= d;
    Quat turn = alongX ? Quat{} : Quat::AxisAngle({0, 1, 0}, kPi * 0.5f);
    float length = alongX ? w : d, span = alongX ? d : w;
    MeshBuilder::Frame old = b.SetFrame({b.CurrentFrame().Offset, b.CurrentFrame().Rotation * turn});
    const ProfilePoint gable[] = {{-span * 0.5f, eaves}, {span * 0.5f, eaves}, {0, eaves + rise}};
    b.Extrude(gable, {length * 0.5f, length * 0.5f, eaves, eaves + rise}, kWall, kWall);
    float slope = std::atan2(rise, span * 0.5f);
    float run = std::hypot(rise, span * 0.5f) + overhang;
    for (float side : {-1.0f, 1.0f}) {
        Quat tilt = Quat::AxisAngle({1, 0, 0}, side * slope);
        Vec3 mid{0, eaves + rise * 0.5f + 0.06f, -side * span * 0.25f};
        Vec3 down = tilt.Rotate({0, 0, -side * 1.0f});
        b.TurnedBox(mid + down * (overhang * 0.5f), {length + 2 * overhang, 0.14f, run}, tilt, kRoof);
    }
    b.SetFrame(old);
}

void House(MeshBuilder& b, Vec3 s) {
    float eaves = s.y * 0.68f;
    float bottom = -s.y * 0.5f;
    Vec3 walls{s.x, eaves, s.z};
    b.Box({0, bottom + eaves * 0.5f, 0}, walls, kWall);
    b.SetFrame({{0, bottom, 0}, {}});
    auto sides = SidesOf(walls);
    for (Face& f : sides) f.origin.y = 0;
    float floor = eaves * 0.5f;
    for (std::size_t i = 0; i < sides.size(); ++i) {
        const Face& f = sides[i];
        float doorAt = f.width * 0.5f;
        if (i == 0) {
            Door(b, f, doorAt, 1.1f, 2.2f, kRoof);
            b.Box(f.At(doorAt, 2.5f, 0.45f), {2.0f, 0.12f, 0.9f}, kRoof);  // a little porch roof over the door
        }
        WindowRow(b, f, 0.95f, 1.3f, 1.2f, 3.2f, 1.2f, i == 0 ? doorAt - 1.2f : 1, i == 0 ? doorAt + 1.2f : 0);
        WindowRow(b, f, floor + 0.75f, 1.2f, 1.2f, 3.2f, 1.2f);
    }
    Band(b, sides, 0, 0.35f, 0.02f);
    GableRoof(b, s.x, s.z, eaves, s.y - eaves, 0.5f);
    // The chimney stands on the slope behind the ridge.
    b.Box({s.x * 0.3f, eaves + (s.y - eaves) * 0.75f, -s.z * 0.12f}, {0.9f, (s.y - eaves) * 0.9f, 0.9f}, kTrim);
}

void Block(MeshBuilder& b, Vec3 s, bool near) {
    b.Box({}, s, kWall);
    b.SetFrame({{0, -s.y * 0.5f, 0}, {}});
    auto sides = SidesOf(s);
    for (Face& f : sides) f.origin.y = 0;
    constexpr float kFloor = 3.3f;
    int floors = std::max(1, static_cast<int>(std::floor((s.y - 0.8f) / kFloor)));
    for (const Face& f : sides) {
        // Shop fronts on the street: wide panes under a fascia.
        WindowRow(b, f, 0.4f, 2.4f, 3.2f, 4.2f, 1.0f, 1, 0, near);
        Patch(b, f, -0.05f, f.width + 0.05f, 3.0f, 3.5f, 0.05f, kTrim);
        for (int floor = 1; floor < floors; ++floor)
            WindowRow(b, f, floor * kFloor + 0.9f, 1.5f, 1.4f, 3.2f, 1.4f, 1, 0, near);
    }
    for (int floor = 2; floor < floors; floor += 2) Band(b, sides, floor * kFloor + 0.2f, 0.18f, 0.02f);
    // The parapet round the roof, the roof inside it and the plant on top.
    Vec3 h = s * 0.5f;
    for (const auto& [at, extent] : {std::pair{Vec3{0, s.y + 0.4f, h.z - 0.15f}, Vec3{s.x, 0.8f, 0.3f}},
                                     std::pair{Vec3{0, s.y + 0.4f, -h.z + 0.15f}, Vec3{s.x, 0.8f, 0.3f}},
                                     std::pair{Vec3{h.x - 0.15f, s.y + 0.4f, 0}, Vec3{0.3f, 0.8f, s.z}},
                                     std::pair{Vec3{-h.x + 0.15f, s.y + 0.4f, 0}, Vec3{0.3f, 0.8f, s.z}}})
        b.Box(at, extent, kTrim);
    b.Box({0, s.y + 0.02f, 0}, {s.x - 0.5f, 0.04f, s.z - 0.5f}, kRoof);
    b.Box({s.x * 0.2f, s.y + 1.1f, -s.z * 0.15f}, {std::min(6.0f, s.x * 0.3f), 2.2f, std::min(4.0f, s.z * 0.3f)},
          kTrim);
    b.Box({-s.x * 0.25f, s.y + 0.6f, s.z * 0.2f}, {2.0f, 1.2f, 1.6f}, kTrim);
}

void Hall(MeshBuilder& b, Vec3 s, bool near) {
    // The hall stands back from its front, where the canopy on columns shades the arcade.
    float depth = s.z * 0.72f, arcade = s.z - depth;
    float eaves = s.y * 0.8f;
    float bottom = -s.y * 0.5f;
    b.SetFrame({{0, bottom, 0}, {}});
    float backZ = -s.z * 0.5f, frontZ = backZ + depth;
    b.Box({0, eaves * 0.5f, (backZ + frontZ) * 0.5f}, {s.x, eaves, depth}, kWall);
    auto sides = SidesOf({s.x, eaves, depth});
    for (Face& f : sides) {
        f.origin.y = 0;
        f.origin.z += (backZ + frontZ) * 0.5f;
    }
    // Wide openings along the front, stalls behind them; high windows all round.
    const Face& front = sides[0];
    int bays = std::max(1, static_cast<int>(s.x / 6.0f));
    float bay = s.x / static_cast<float>(bays);
    for (int i = 0; i < bays; ++i) {
        float a = (static_cast<float>(i) + 0.5f) * bay;
        Patch(b, front, a - bay * 0.36f, a + bay * 0.36f, 0, eaves * 0.55f, 0.02f, kGlass);
        Patch(b, front, a - bay * 0.36f, a + bay * 0.36f, eaves * 0.55f, eaves * 0.55f + 0.3f, 0.03f, kRoof);
    }
    for (const Face& f : sides) WindowRow(b, f, eaves * 0.66f, eaves * 0.22f, 2.2f, 3.0f, 1.0f, 1, 0, near);
    // The canopy over the arcade and its columns.
    float canopyY = eaves * 0.72f;
    b.Box({0, canopyY, frontZ + arcade * 0.5f}, {s.x + 0.4f, 0.25f, arcade + 0.2f}, kRoof);
    for (int i = 0; i <= bays; ++i) {
        float x = -s.x * 0.5f + static_cast<float>(i) * bay;
        b.Box({std::clamp(x, -s.x * 0.5f + 0.25f, s.x * 0.5f - 0.25f), canopyY * 0.5f, frontZ + arcade - 0.3f},
              {0.35f, canopyY, 0.35f}, kTrim);
    }
    b.Box({0, 0.06f, frontZ + arcade * 0.5f}, {s.x, 0.12f, arcade}, kTrim);
    b.SetFrame({{0, bottom, (backZ + frontZ) * 0.5f}, {}});
    GableRoof(b, s.x, depth, eaves, s.y - eaves, 0.4f);
}

void Shed(MeshBuilder& b, Vec3 s) {
    float eaves = s.y * 0.8f;
    float bottom = -s.y * 0.5f;
    b.Box({0, bottom + eaves * 0.5f, 0}, {s.x, eaves, s.z}, kWall);
    b.SetFrame({{0, bottom, 0}, {}});
    auto sides = SidesOf({s.x, eaves, s.z});
    for (Face& f : sides) f.origin.y = 0;
    // Corrugations: upright ribs every half metre, a shade darker than the sheets.
    for (const Face& f : sides)
        for (float a = 0.25f; a < f.width; a += 0.5f) Patch(b, f, a - 0.06f, a + 0.06f, 0, eaves, 0.02f, kTrim);
    Door(b, sides[0], sides[0].width * 0.5f, std::min(4.0f, s.x * 0.5f), std::min(3.2f, eaves - 0.4f), kGlass);
    GableRoof(b, s.x, s.z, eaves, s.y - eaves, 0.3f);
}

void Stand(MeshBuilder& b, Vec3 s) {
    float bottom = -s.y * 0.5f;
    b.SetFrame({{0, bottom, 0}, {}});
    // Rows of seats rising from the front (+z) to the back, each a step with its bench.
    constexpr int kRows = 8;
    float rowDepth = s.z * 0.8f / kRows, rise = s.y * 0.75f / kRows;
    for (int row = 0; row < kRows; ++row) {
        float z = s.z * 0.5f - (static_cast<float>(row) + 0.5f) * rowDepth;
        float top = (static_cast<float>(row) + 1) * rise;
        b.Box({0, top * 0.5f, z}, {s.x, top, rowDepth}, kWall);
        b.Box({0, top + 0.22f, z - rowDepth * 0.15f}, {s.x - 1, 0.44f, rowDepth * 0.4f}, row % 2 ? kGlass : kTrim);
    }
    // The back wall and the roof on posts over the seats.
    float roofY = s.y * 1.25f;
    b.Box({0, roofY * 0.5f, -s.z * 0.5f + 0.2f}, {s.x, roofY, 0.4f}, kWall);
    b.Box({0, roofY, -s.z * 0.05f}, {s.x + 1, 0.3f, s.z * 0.95f}, kRoof);
    for (float x = -s.x * 0.5f + 0.3f; x <= s.x * 0.5f; x += 12)
        b.Box({x, roofY * 0.5f, s.z * 0.3f}, {0.3f, roofY, 0.3f}, kTrim);
}

void Wall(MeshBuilder& b, std::span<const float> p, Vec3 s, bool near) {
    b.Box({}, s, kWall);
    float sill = p.size() > 0 ? p[0] : 1.0f, height = p.size() > 1 ? p[1] : 2.0f;
    float width = p.size() > 2 ? p[2] : 1.6f, spacing = p.size() > 3 ? p[3] : 3.4f;
    b.SetFrame({{0, -s.y * 0.5f, 0}, {}});
    auto sides = SidesOf(s);
    for (Face& f : sides) f.origin.y = 0;
    bool alongX = s.x >= s.z;
    for (std::size_t i = 0; i < sides.size(); ++i) {
        bool big = alongX ? (i == 0 || i == 2) : (i == 1 || i == 3);
        if (!big) continue;
        if (sill + height < s.y) WindowRow(b, sides[i], sill, height, width, spacing, 0.9f, 1, 0, near);
        Patch(b, sides[i], 0, sides[i].width, 0, 0.3f, 0.015f, kTrim);
        Patch(b, sides[i], 0, sides[i].width, s.y - 0.35f, s.y, 0.015f, kTrim);
    }
}

void Roof(MeshBuilder& b, Vec3 s) {
    b.Box({}, s, kRoof);
    Vec3 h = s * 0.5f;
    // The edge stands up round it; the plant sits in the middle.
    for (float side : {-1.0f, 1.0f}) {
        b.Box({0, h.y + 0.25f, side * (h.z - 0.15f)}, {s.x, 0.5f, 0.3f}, kWall);
        b.Box({side * (h.x - 0.15f), h.y + 0.25f, 0}, {0.3f, 0.5f, s.z}, kWall);
    }
    b.Box({s.x * 0.2f, h.y + 0.6f, 0}, {3, 1.2f, 2}, kTrim);
    b.Box({-s.x * 0.22f, h.y + 0.45f, s.z * 0.15f}, {1.6f, 0.9f, 1.6f}, kTrim);
}

void Gantry(MeshBuilder& b, std::span<const float> p, Vec3 s) {
    // The box is the beam; the posts go down to the ground, Parameters[0] metres (6 by default) below its middle.
    b.Box({}, s, kWall);
    bool alongZ = s.z >= s.x;
    float half = (alongZ ? s.z : s.x) * 0.5f;
    float ground = -(p.empty() ? 6.0f : p[0]);
    for (float side : {-1.0f, 1.0f}) {
        float middle = (ground + s.y * 0.5f) * 0.5f;
        Vec3 at = alongZ ? Vec3{0, middle, side * (half + 0.2f)} : Vec3{side * (half + 0.2f), middle, 0};
        b.Box(at, {0.35f, -ground + s.y * 0.5f, 0.35f}, kTrim);
    }
    // The start lights along the beam, facing both ways.
    for (int i = 0; i < 5; ++i) {
        float t = -half * 0.4f + static_cast<float>(i) * half * 0.2f;
        Vec3 at = alongZ ? Vec3{0, -s.y * 0.5f - 0.25f, t} : Vec3{t, -s.y * 0.5f - 0.25f, 0};
        b.Box(at, {0.5f, 0.5f, 0.5f}, kTrim);
        for (float face : {-1.0f, 1.0f})
            b.Box(at + Vec3{face * 0.26f, 0, 0}, {0.02f, 0.3f, 0.3f}, i < 2 ? kRoof : kGlass);
    }
}

void Fence(MeshBuilder& b, std::span<const float> p, Vec3 s, bool near) {
    bool concrete = !p.empty() && p[0] >= 0.5f;
    bool alongX = s.x >= s.z;
    float length = alongX ? s.x : s.z, thick = alongX ? s.z : s.x;
    Quat turn = alongX ? Quat{} : Quat::AxisAngle({0, 1, 0}, kPi * 0.5f);
    b.SetFrame({{0, -s.y * 0.5f, 0}, turn});
    float spacing = concrete ? 12.0f : 2.5f;
    int posts = std::max(1, static_cast<int>(std::round(length / spacing)));
    float step = length / static_cast<float>(posts);
    // Panels between the posts: corrugated sheets with their ribs, or plain concrete with a coping.
    b.Box({0, s.y * 0.5f, 0}, {length, s.y, thick * (concrete ? 1.0f : 0.4f)}, kWall);
    if (!concrete && near)
        for (float x = -length * 0.5f + 0.3f; x < length * 0.5f; x += 0.6f)
            for (float side : {-1.0f, 1.0f}) {
                float z = side * (thick * 0.2f + 0.01f);
                b.Quad({x - 0.08f, 0.05f, z}, {x + 0.08f, 0.05f, z}, {x + 0.08f, s.y - 0.05f, z},
                       {x - 0.08f, s.y - 0.05f, z}, {0, 0, side}, kTrim);
            }
    for (int i = 0; i <= posts; ++i) {
        if (!near && i % 2) continue;  // from afar, every other post is enough
        float x = -length * 0.5f + static_cast<float>(i) * step;
        b.Box({x, s.y * 0.5f + 0.1f, 0}, {concrete ? 0.5f : 0.14f, s.y + 0.2f, thick + (concrete ? 0.3f : 0.1f)},
              kTrim);
    }
    if (concrete) b.Box({0, s.y - 0.05f, 0}, {length, 0.1f, thick + 0.1f}, kTrim);
}

void Scrap(MeshBuilder& b, Vec3 s) {
    // Flattened bodies piled crosswise, each a little smaller and turned, and stacks of tyres at the foot.
    float bottom = -s.y * 0.5f;
    float y = bottom;
    int layers = std::max(2, static_cast<int>(s.y / 0.55f));
    for (int i = 0; i < layers; ++i) {
        float shrink = 1.0f - 0.45f * static_cast<float>(i) / static_cast<float>(layers);
        float thick = s.y / static_cast<float>(layers);
        Quat turn =
            Quat::Euler(0, static_cast<float>((i * 37) % 50 - 25), i ? static_cast<float>((i * 13) % 9 - 4) : 0);
        b.TurnedBox({0.1f * static_cast<float>(i % 3 - 1), y + thick * 0.5f, 0.08f * static_cast<float>(i % 2)},
                    {s.x * 0.8f * shrink, thick * 0.9f, s.z * 0.75f * shrink}, turn, i % 3 == 0 ? kTrim : kWall);
        y += thick;
    }
    for (int k = 0; k < 3; ++k) {
        Vec3 at{(-0.45f + 0.3f * static_cast<float>(k)) * s.x, bottom, s.z * 0.5f + 0.2f};
        for (int t = 0; t < 3 - k % 2; ++t)
            b.Cylinder(at + Vec3{0, 0.13f + 0.26f * static_cast<float>(t), 0}, {1.2f, 0.26f, 1.2f}, 1, kGlass, 7);
    }
}

}  // namespace

bool BuildingModel::HasDistantLook(std::string_view style) {
    return style == "block" || style == "hall" || style == "wall" || style == "fence";
}

std::optional<Model> BuildingModel::Build(std::string_view style, std::span<const float> parameters, Vec3 size,
                                          bool near) {
    MeshBuilder b;
    Color glass{0.25f, 0.33f, 0.42f, 1}, trim{0.93f, 0.92f, 0.88f, 1}, roof{0.45f, 0.22f, 0.18f, 1};
    if (style == "house") {
        House(b, size);
    } else if (style == "block") {
        Block(b, size, near);
        roof = {0.3f, 0.3f, 0.32f, 1};
        trim = {0.85f, 0.84f, 0.8f, 1};
    } else if (style == "hall") {
        Hall(b, size, near);
        glass = {0.16f, 0.14f, 0.12f, 1};
        roof = {0.55f, 0.16f, 0.12f, 1};
    } else if (style == "shed") {
        Shed(b, size);
        trim = {0.38f, 0.4f, 0.42f, 1};
        glass = {0.5f, 0.46f, 0.4f, 1};
        roof = {0.5f, 0.3f, 0.22f, 1};
    } else if (style == "stand") {
        Stand(b, size);
        glass = {0.15f, 0.35f, 0.75f, 1};
        trim = {0.9f, 0.85f, 0.2f, 1};
        roof = {0.75f, 0.75f, 0.78f, 1};
    } else if (style == "wall") {
        Wall(b, parameters, size, near);
    } else if (style == "roof") {
        Roof(b, size);
        roof = {0.42f, 0.42f, 0.44f, 1};
        trim = {0.6f, 0.62f, 0.64f, 1};
    } else if (style == "gantry") {
        Gantry(b, parameters, size);
        trim = {0.2f, 0.2f, 0.22f, 1};
        glass = {0.2f, 0.9f, 0.2f, 1};
        roof = {0.95f, 0.15f, 0.1f, 1};
    } else if (style == "fence") {
        Fence(b, parameters, size, near);
        trim = {0.5f, 0.52f, 0.55f, 1};
    } else if (style == "scrap") {
        Scrap(b, size);
        trim = {0.5f, 0.22f, 0.12f, 1};
        glass = {0.08f, 0.08f, 0.09f, 1};
    } else {
        return std::nullopt;
    }
    Model model(1);
    model[0].Mesh = b.Take();
    model[0].Colors = {PartColor::Slot(0), PartColor::Slot(1, glass), PartColor::Slot(2, trim),
                       PartColor::Slot(3, roof)};
    return model;
}

}  // namespace carlot
