#include "desktop/CarModel.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "desktop/CarWheelPlacement.h"
#include "platform/visuals/CarLook.h"

namespace carlot {

namespace {

constexpr float kPi = 3.14159265358979f;

// The body's own colours (paint is the object's material).
constexpr Color kGlass{0.14f, 0.19f, 0.25f, 1};
constexpr Color kTrim{0.09f, 0.09f, 0.1f, 1};
constexpr Color kHeadlamp{1, 0.96f, 0.84f, 1};
constexpr Color kTailLamp{0.78f, 0.05f, 0.04f, 1};
constexpr Color kChrome{0.74f, 0.75f, 0.78f, 1};
constexpr Color kTyre{0.07f, 0.07f, 0.08f, 1};
constexpr Color kPlate{0.93f, 0.93f, 0.88f, 1};
constexpr Color kMud{0.3f, 0.23f, 0.14f, 0.8f};
constexpr Color kPrimer{0.52f, 0.52f, 0.5f, 1};
constexpr Color kSoot{0.07f, 0.06f, 0.05f, 1};
constexpr Color kCrack{0.86f, 0.89f, 0.92f, 1};
constexpr Color kSmoke{0.32f, 0.32f, 0.33f, 0.38f};
constexpr Color kSmokeLight{0.5f, 0.5f, 0.52f, 0.3f};

// Slots of the painted part and of the details' part.
enum PaintedSlot { kPaint = 0, kGlassSlot = 1, kTrimSlot = 2, kHeadlampSlot = 3 };
enum DetailSlot { kTailSlot = 0, kChromeSlot = 1, kTyreSlot = 2, kPlateSlot = 3 };

float Clamp(float v, float lo, float hi) {
    return std::max(lo, std::min(v, hi));
}

// A small, fixed scatter: the same car always has the same mud and the same dents.
float Noise(int a, int b) {
    std::uint32_t h = static_cast<std::uint32_t>(a) * 73856093u ^ static_cast<std::uint32_t>(b) * 19349663u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return static_cast<float>(h & 0xffff) / 65535.0f;
}

bool Inside(const std::vector<ProfilePoint>& poly, float z, float y) {
    bool in = false;
    for (std::size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        const auto& a = poly[i];
        const auto& b = poly[j];
        if ((a.y > y) != (b.y > y) && z < (b.z - a.z) * (y - a.y) / (b.y - a.y) + a.z) in = !in;
    }
    return in;
}

// Every height, length and width of one car's body, worked out once from its shape; heights from the ground.
struct Layout {
    CarShape s;
    float L, W, H, r, wheelBase, ground;
    float zF, zR, zFrontAxle, zRearAxle;
    float sill, belt, nose, arch, archTop, bedFloor;
    float zScreen, zScreenTop, zRoofRear, zRearFoot, zPillarB;
    bool pickup, van, sports, estate, saloon, hatch;
    MeshBuilder::Sides lower, cabin;
    std::vector<ProfilePoint> lowerProfile;
    std::vector<int> lowerEdgeSlots;
    float tyreWidth, wheelX;
    int steps;  ///< facets round each wheel arch

    Layout(const CarModel::Fit& fit, int archSteps = 9) : s(fit.Shape), steps(archSteps) {
        pickup = s.Kind == "pickup";
        van = s.Kind == "van";
        sports = s.Kind == "sports";
        estate = s.Kind == "estate";
        saloon = s.Kind == "saloon";
        hatch = !(pickup || van || sports || estate || saloon);
        r = Clamp(fit.WheelRadius, 0.15f, 0.6f);
        L = std::max(s.Length, 2 * (r + 0.2f) + 1.2f);
        W = Clamp(s.Width, 1.0f, 3.0f);
        arch = r + 0.04f;
        archTop = r + arch;
        H = Clamp(s.Height, archTop + 0.45f, 4.0f);
        ground = -fit.RideHeight;
        zF = L * 0.5f;
        zR = -L * 0.5f;
        // The wheels stand where the controller has them, as long as the body has room round them.
        wheelBase = std::min(fit.WheelBase, L - 2 * (arch + 0.16f));
        zFrontAxle = wheelBase * 0.5f;
        zRearAxle = -wheelBase * 0.5f;
        sill = std::max(0.16f, 0.72f * r);
        float beltShare = van ? 0.52f : pickup ? 0.64f : sports ? 0.63f : 0.62f;
        belt = Clamp(H * beltShare, archTop + 0.05f, H - 0.28f);
        nose = belt - (sports ? 0.14f : van ? 0.22f : 0.1f);
        bedFloor = Clamp(archTop + 0.1f, sill + 0.3f, belt - 0.12f);

        zScreen = Clamp(zF - s.BonnetLength, zF - 0.6f * L, zF - 0.25f);
        float rake = Clamp(s.CabinRake, 0.0f, 75.0f) * kPi / 180.0f;
        zScreenTop = zScreen - (H - belt) * std::tan(rake);
        zRearFoot = Clamp(zR + s.BootLength, zR + 0.05f, zScreen - 0.8f);
        zScreenTop = std::max(zScreenTop, zRearFoot + 0.35f);
        zRoofRear = 2 * s.CabinPosition - zScreenTop;
        zRoofRear = std::min(zRoofRear, zScreenTop - 0.25f);
        zRoofRear = std::max(zRoofRear, pickup ? zRearFoot + 0.06f : zRearFoot - 0.06f);
        zRoofRear = std::max(zRoofRear, zR + 0.03f);
        zPillarB =
            (sports || pickup) ? zRoofRear + 0.2f * (zScreen - zRoofRear) : zRearFoot + 0.52f * (zScreen - zRearFoot);

        lower = {W * 0.5f, W * 0.5f - 0.03f, sill, belt};
        float cabinInset = sports ? 0.24f : van ? 0.1f : pickup ? 0.14f : 0.2f;
        cabin = {W * 0.5f - 0.07f, W * 0.5f - cabinInset, belt, H};
        tyreWidth = CarWheelPlacement::WheelWidth({W, H, L});
        wheelX = CarWheelPlacement::WheelSideX({W, H, L});

        // The bonnet clears the front wheels' arches.
        float atAxle = (zF - 0.1f - zFrontAxle) / std::max(zF - 0.1f - zScreen, 0.01f);
        float bonnetOverArch = nose + (belt - nose) * atAxle;
        if (bonnetOverArch < archTop + 0.05f) nose += archTop + 0.05f - bonnetOverArch;
        nose = std::min(nose, belt);
        BuildLowerProfile();
    }

    // The side view of everything below the windows, with the wheel arches cut out of its bottom; the arches'
    // own faces are dark, as wheel wells are.
    void BuildLowerProfile() {
        auto& p = lowerProfile;
        auto add = [&](float z, float y, int slot) {
            p.push_back({z, y});
            lowerEdgeSlots.push_back(slot);
        };
        add(zF, sill + 0.1f, kPaint);
        add(zF, nose - 0.06f, kPaint);
        add(zF - 0.1f, nose, kPaint);
        add(zScreen, belt, kPaint);
        if (pickup) {
            add(zRearFoot, belt, kPaint);
            add(zRearFoot, bedFloor, kPaint);
            add(zR, bedFloor, kPaint);
        } else if (saloon || sports) {
            add(zRearFoot, belt, kPaint);
            add(zR + 0.14f, belt - 0.02f, kPaint);
            add(zR, belt - 0.1f, kPaint);
        } else {
            add(zRearFoot, belt, kPaint);
            add(zR + 0.02f, belt - 0.03f, kPaint);
            add(zR, belt - 0.12f, kPaint);
        }
        add(zR, sill + 0.1f, kPaint);
        add(zR + 0.12f, sill, kPaint);
        for (float axle : {zRearAxle, zFrontAxle}) {
            float drop = (r - sill) / arch;
            float start = kPi + std::asin(drop), end = -std::asin(drop);
            for (int k = 0; k <= steps; ++k) {
                float a = start + (end - start) * static_cast<float>(k) / static_cast<float>(steps);
                add(axle + arch * std::cos(a), r + arch * std::sin(a), k < steps ? kTrimSlot : kPaint);
            }
        }
        add(zF - 0.12f, sill, kPaint);
    }

    // A strip on the side of the lower body, `outset` metres off it.
    float LowerHalf(float y) const { return lower.HalfAt(y); }
};

std::vector<ProfilePoint> Rect(float z0, float z1, float y0, float y1) {
    return {{z0, y0}, {z1, y0}, {z1, y1}, {z0, y1}};
}

void Windows(MeshBuilder& b, const Layout& c) {
    // The greenhouse is glass; the pillars, the roof and the doors' frames are laid on it in paint.
    const ProfilePoint cabin[] = {{c.zScreen, c.belt}, {c.zScreenTop, c.H}, {c.zRoofRear, c.H}, {c.zRearFoot, c.belt}};
    const int edges[] = {kGlassSlot, kPaint, kGlassSlot, kGlassSlot};
    b.Extrude(cabin, c.cabin, kGlassSlot, kGlassSlot, edges);
    // The roof panel over the top, a little proud of the glass.
    MeshBuilder::Sides roofSides{c.cabin.HalfAt(c.H - 0.05f) + 0.006f, c.cabin.HalfTop + 0.006f, c.H - 0.05f,
                                 c.H + 0.012f};
    float screenRun = (c.zScreen - c.zScreenTop) / std::max(c.H - c.belt, 0.01f);
    float rearRun = (c.zRoofRear - c.zRearFoot) / std::max(c.H - c.belt, 0.01f);
    const ProfilePoint roof[] = {{c.zScreenTop + 0.05f * screenRun + 0.006f, c.H - 0.05f},
                                 {c.zScreenTop + 0.006f, c.H + 0.012f},
                                 {c.zRoofRear - 0.006f, c.H + 0.012f},
                                 {c.zRoofRear - 0.05f * rearRun - 0.006f, c.H - 0.05f}};
    b.Extrude(roof, roofSides, kPaint, kPaint);

    constexpr float kOut = 0.006f;
    auto along = [&](float zFoot, float zTop, float t) { return zFoot + (zTop - zFoot) * t; };
    // A pillar: the strip along the windscreen, one along the rear window, one upright between the doors.
    float a = 0.12f;
    b.SidePanels(
        std::vector<ProfilePoint>{
            {c.zScreen + 0.01f, c.belt}, {c.zScreenTop + 0.01f, c.H}, {c.zScreenTop - a, c.H}, {c.zScreen - a, c.belt}},
        c.cabin, kOut, kPaint);
    float roofRail = 0.06f;
    b.SidePanels(std::vector<ProfilePoint>{{c.zScreenTop - a + 0.02f, c.H},
                                           {c.zRoofRear, c.H},
                                           {along(c.zRoofRear, c.zRearFoot, roofRail / (c.H - c.belt)), c.H - roofRail},
                                           {along(c.zScreenTop, c.zScreen, roofRail / (c.H - c.belt)), c.H - roofRail}},
                 c.cabin, kOut, kPaint);
    float rearPillar = c.van ? 0 : c.estate ? 0.1f : c.hatch ? 0.34f : c.sports ? 0.32f : 0.24f;
    if (c.van) {
        // A van's load space has no side windows: paint from behind the front doors to the back.
        b.SidePanels(std::vector<ProfilePoint>{{c.zPillarB + 0.05f, c.belt},
                                               {c.zPillarB + 0.05f - (c.zScreen - c.zScreenTop) * 0.3f, c.H},
                                               {c.zRoofRear, c.H},
                                               {c.zRearFoot, c.belt}},
                     c.cabin, kOut, kPaint);
    } else {
        b.SidePanels(std::vector<ProfilePoint>{{c.zRearFoot - 0.01f, c.belt},
                                               {c.zRoofRear - 0.01f, c.H},
                                               {c.zRoofRear + rearPillar * 0.7f, c.H},
                                               {c.zRearFoot + rearPillar, c.belt}},
                     c.cabin, kOut, kPaint);
    }
    if (!c.van) {
        float top = c.H - roofRail;
        float lean = (c.zScreen - c.zScreenTop) * 0.25f;
        b.SidePanels(std::vector<ProfilePoint>{{c.zPillarB - 0.05f, c.belt},
                                               {c.zPillarB + 0.05f, c.belt},
                                               {c.zPillarB + 0.05f - lean, top + 0.01f},
                                               {c.zPillarB - 0.05f - lean, top + 0.01f}},
                     c.cabin, kOut, kPaint);
    }
    if (c.estate) {  // the rear door's frame, ahead of the last side window
        float z = c.zRearFoot + 0.32f * (c.zScreen - c.zRearFoot);
        b.SidePanels(Rect(z - 0.04f, z + 0.04f, c.belt, c.H - roofRail + 0.01f), c.cabin, kOut, kPaint);
    }
    // The black seal along the foot of the side windows.
    b.SidePanels(Rect(c.zRearFoot + rearPillar * 0.9f, c.zScreen - a * 0.9f, c.belt, c.belt + 0.03f), c.cabin,
                 kOut * 1.5f, kTrimSlot);
}

void DoorsAndSills(MeshBuilder& b, const Layout& c, bool damaged) {
    constexpr float kOut = 0.005f;
    float frontDoor = std::min(c.zScreen - 0.05f, c.zFrontAxle - c.arch - 0.06f);
    float doorTop = c.belt - 0.02f, doorBottom = c.sill + 0.04f;
    auto line = [&](float z, float bottom) {
        b.SidePanels(Rect(z - 0.012f, z + 0.012f, bottom, doorTop), c.lower, kOut, kTrimSlot);
    };
    line(frontDoor, doorBottom);
    bool fourDoors = !(c.sports || c.pickup || c.van);
    float rearDoorEnd = std::max(c.zRearAxle + c.arch * 0.3f, c.zRearFoot + 0.1f);
    if (fourDoors) {
        line(c.zPillarB, doorBottom);
        line(rearDoorEnd, c.archTop + 0.04f);
    } else {
        line(c.zPillarB, c.van ? doorBottom : c.archTop + 0.04f);
        if (c.van) line(c.zRearAxle + c.arch + 0.08f, c.archTop + 0.04f);  // the sliding door
    }
    // Handles, and the sill's black trim between the wheels (one side of a damaged car has lost it).
    auto handle = [&](float z) {
        b.SidePanels(Rect(z - 0.16f, z - 0.02f, c.belt - 0.11f, c.belt - 0.07f), c.lower, kOut * 2, kTrimSlot);
    };
    handle(c.zPillarB);
    if (fourDoors) handle(rearDoorEnd);
    auto sill = Rect(c.zRearAxle + c.arch + 0.02f, c.zFrontAxle - c.arch - 0.02f, c.sill, c.sill + 0.07f);
    b.SidePanel(sill, c.lower, kOut, kTrimSlot, -1);
    if (!damaged) b.SidePanel(sill, c.lower, kOut, kTrimSlot, 1);
}

void Ends(MeshBuilder& b, const Layout& c, bool damaged, bool near) {
    float half = c.W * 0.5f;
    // Bumpers: a damaged car has lost the right-hand end of its front one.
    float bumperY = c.sill + 0.17f;
    float cut = damaged ? 0.45f : 0;
    b.Box({-cut * 0.5f, bumperY, c.zF - 0.02f}, {c.W - 0.02f - cut, 0.26f, 0.18f}, kTrimSlot);
    b.Box({0, bumperY, c.zR + 0.02f}, {c.W - 0.02f, 0.26f, 0.18f}, kTrimSlot);
    // Grille between the headlamps, and the lamps at the corners of the nose.
    float frontTop = c.nose - 0.06f;
    float grilleY = (bumperY + 0.13f + frontTop) * 0.5f;
    b.Box({0, grilleY, c.zF + 0.004f}, {c.W * 0.42f, std::max(frontTop - bumperY - 0.15f, 0.06f), 0.03f}, kTrimSlot);
    for (float side : {-1.0f, 1.0f}) {
        bool broken = damaged && side < 0;
        b.Box({side * (half - 0.21f), c.nose - 0.08f, c.zF - 0.05f}, {0.34f, 0.12f, 0.12f},
              broken ? kTrimSlot : kHeadlampSlot);
    }
    // Mirrors on the doors, by the windscreen's foot; a damaged car has lost its left one.
    for (float side : {-1.0f, 1.0f}) {
        if (damaged && side < 0) continue;
        float x = side * (c.lower.HalfTop + 0.07f);
        b.Box({x, c.belt + 0.09f, c.zScreen - 0.12f}, {0.13f, 0.1f, 0.16f}, kPaint);
        if (near)
            b.Box({side * (c.lower.HalfTop + 0.02f), c.belt + 0.05f, c.zScreen - 0.1f}, {0.06f, 0.04f, 0.06f},
                  kTrimSlot);
    }
}

void KindExtras(MeshBuilder& b, const Layout& c) {
    float half = c.W * 0.5f;
    if (c.pickup) {
        // The open bed: its two sides, the tailgate and the wall behind the cab.
        float height = c.belt - c.bedFloor;
        float length = c.zRearFoot - c.zR;
        for (float side : {-1.0f, 1.0f})
            b.Box({side * (c.lower.HalfTop - 0.04f), c.bedFloor + height * 0.5f, (c.zRearFoot + c.zR) * 0.5f},
                  {0.08f, height, length}, kPaint);
        b.Box({0, c.bedFloor + height * 0.5f, c.zR + 0.04f}, {c.W - 0.06f, height, 0.08f}, kPaint);
        b.Box({0, c.bedFloor + 0.01f, (c.zRearFoot + c.zR) * 0.5f}, {c.W - 0.2f, 0.02f, length - 0.1f}, kTrimSlot);
        // A roll bar over the bed, behind the cab.
        for (float side : {-1.0f, 1.0f})
            b.Box({side * (half - 0.16f), c.belt + 0.2f, c.zRearFoot - 0.2f}, {0.06f, 0.4f, 0.06f}, kTrimSlot);
        b.Box({0, c.belt + 0.4f, c.zRearFoot - 0.2f}, {c.W - 0.26f, 0.06f, 0.06f}, kTrimSlot);
    }
    if (c.sports) {  // a spoiler on the boot lid
        float z = c.zR + 0.14f;
        b.Box({0, c.belt + 0.1f, z}, {c.W - 0.3f, 0.03f, 0.22f}, kTrimSlot);
        for (float side : {-1.0f, 1.0f})
            b.Box({side * (half - 0.4f), c.belt + 0.04f, z}, {0.04f, 0.1f, 0.1f}, kTrimSlot);
    }
    if (c.estate) {  // roof rails
        for (float side : {-1.0f, 1.0f})
            b.Box({side * (c.cabin.HalfTop - 0.08f), c.H + 0.05f, (c.zScreenTop + c.zRoofRear) * 0.5f},
                  {0.04f, 0.05f, (c.zScreenTop - c.zRoofRear) * 0.9f}, kTrimSlot);
    }
    if (c.hatch) {  // a small lip over the tailgate
        b.Box({0, c.H - 0.01f, c.zRoofRear + 0.02f}, {c.cabin.HalfTop * 2 - 0.04f, 0.03f, 0.12f}, kPaint);
    }
}

// A wheel at `center`, its outer face towards `side` (0: both faces, for a wheel drawn on either side). A wheel
// seen from afar (`detailed` false) has a plain rim.
void WheelAt(MeshBuilder& b, Vec3 center, float radius, float width, float side, bool detailed = true) {
    b.Cylinder(center, {width, 2 * radius, 2 * radius}, 0, kTyreSlot, detailed ? 12 : 8, false);
    float rim = 0.6f * radius;
    for (float face : {-1.0f, 1.0f}) {
        if (side != 0 && face != side) continue;
        float x = center.x + face * width * 0.5f;
        if (!detailed) {
            b.Disc({x, center.y, center.z}, 2 * radius, 0, face, kTyreSlot, 8);
            b.Disc({x + face * 0.004f, center.y, center.z}, 2 * rim, 0, face, kChromeSlot, 6);
            continue;
        }
        // The tyre's wall, the rim and five spokes over a dark centre, so the wheel's turning shows.
        b.Disc({x, center.y, center.z}, 2 * radius, 0, face, kTyreSlot, 12);
        b.Disc({x + face * 0.004f, center.y, center.z}, 2 * rim, 0, face, kChromeSlot, 12);
        b.Disc({x + face * 0.008f, center.y, center.z}, 1.6f * rim, 0, face, kTyreSlot, 10);
        for (int k = 0; k < 5; ++k) {
            float a = 2 * kPi * static_cast<float>(k) / 5;
            Vec3 along = Quat::AxisAngle({1, 0, 0}, a).Rotate({0, 1, 0}), across{0, -along.z, along.y};
            Vec3 hub{x + face * 0.012f, center.y, center.z};
            Vec3 tip = hub + along * (rim * 0.82f);
            float w = rim * 0.12f;
            b.Quad(hub + across * w, tip + across * w, tip - across * w, hub - across * w, {face, 0, 0}, kChromeSlot);
        }
        b.Disc({x + face * 0.016f, center.y, center.z}, 0.45f * rim, 0, face, kChromeSlot, 6);
    }
}

void LampsAndPlates(MeshBuilder& b, const Layout& c, bool near) {
    float half = c.W * 0.5f;
    bool upright = c.van || c.estate || c.pickup;
    for (float side : {-1.0f, 1.0f}) {
        if (upright)
            b.Box({side * (half - 0.08f), c.belt - 0.2f, c.zR + 0.01f}, {0.14f, 0.34f, 0.06f}, kTailSlot);
        else
            b.Box({side * (half - 0.19f), c.belt - 0.16f, c.zR + 0.01f}, {0.32f, 0.12f, 0.06f}, kTailSlot);
        // Indicators at the front corners, in the lamps' colour.
        if (near) b.Box({side * (half - 0.03f), c.sill + 0.3f, c.zF - 0.1f}, {0.04f, 0.05f, 0.1f}, kTailSlot);
    }
    if (!near) return;
    float bumperY = c.sill + 0.17f;
    b.Box({0, bumperY, c.zF + 0.075f}, {0.5f, 0.11f, 0.012f}, kPlateSlot);
    b.Box({0, bumperY + 0.2f, c.zR - 0.006f}, {0.5f, 0.11f, 0.012f}, kPlateSlot);
}

PartColor Fixed(Color c) {
    return PartColor::Of(c);
}

}  // namespace

CarModel::Fit CarModel::FitOf(const CarLook* look, Vec3 size) {
    Fit fit;
    if (look) {
        fit.Shape = look->Shape();
        fit.RideHeight = look->RideHeight;
        fit.WheelRadius = look->WheelRadius;
        fit.WheelBase = look->WheelBase;
        return fit;
    }
    // A hatchback of the usual proportions, stretched to the size, standing on the size's bottom.
    CarShape usual = CarShape::Of("hatchback");
    float stretch = size.z / usual.Length;
    fit.Shape = usual;
    fit.Shape.Length = size.z;
    fit.Shape.Width = size.x;
    fit.Shape.Height = size.y;
    fit.Shape.CabinPosition = usual.CabinPosition * stretch;
    fit.Shape.BonnetLength = usual.BonnetLength * stretch;
    fit.Shape.BootLength = usual.BootLength * stretch;
    fit.RideHeight = size.y * 0.5f;
    fit.WheelRadius = std::min(0.34f, 0.24f * size.y);
    fit.WheelBase = std::min(2.6f, 0.63f * size.z);
    return fit;
}

float CarModel::WheelWidth(const Fit& fit) {
    return CarWheelPlacement::WheelWidth(BodySize(fit));
}

Model CarModel::Body(const Fit& fit, bool wheels, bool damaged, Detail detail) {
    const bool near = detail == Detail::Near, distant = detail == Detail::Distant;
    Layout c(fit, distant ? 4 : 9);
    MeshBuilder painted, details;
    MeshBuilder::Frame onGround{{0, c.ground, 0}, {}};
    painted.SetFrame(onGround);
    details.SetFrame(onGround);

    painted.Extrude(c.lowerProfile, c.lower, kPaint, kPaint, c.lowerEdgeSlots);
    if (distant) {
        // Far off: the body, the glass under a painted roof, the lamps, the bumpers and the wheels.
        const ProfilePoint cabin[] = {
            {c.zScreen, c.belt}, {c.zScreenTop, c.H}, {c.zRoofRear, c.H}, {c.zRearFoot, c.belt}};
        const int edges[] = {kGlassSlot, kPaint, kGlassSlot, kGlassSlot};
        painted.Extrude(cabin, c.cabin, kGlassSlot, kGlassSlot, edges);
        for (float end : {c.zF - 0.02f, c.zR + 0.02f})
            painted.Box({0, c.sill + 0.17f, end}, {c.W - 0.02f, 0.26f, 0.18f}, kTrimSlot);
        for (float side : {-1.0f, 1.0f}) {
            painted.Box({side * (c.W * 0.5f - 0.21f), c.nose - 0.08f, c.zF - 0.05f}, {0.34f, 0.12f, 0.12f},
                        damaged && side < 0 ? kTrimSlot : kHeadlampSlot);
            details.Box({side * (c.W * 0.5f - 0.19f), c.belt - 0.16f, c.zR + 0.01f}, {0.32f, 0.12f, 0.06f}, kTailSlot);
        }
    } else {
        Windows(painted, c);
        if (near) DoorsAndSills(painted, c, damaged);
        Ends(painted, c, damaged, near);
        KindExtras(painted, c);
        LampsAndPlates(details, c, near);
    }
    if (wheels)
        for (float side : {-1.0f, 1.0f})
            for (float axle : {c.zFrontAxle, c.zRearAxle}) {
                Vec3 at{side * c.wheelX, c.r, axle};
                if (distant) {
                    details.Cylinder(at, {c.tyreWidth, 2 * c.r, 2 * c.r}, 0, kTyreSlot, 6, false);
                    details.Disc(at + Vec3{side * c.tyreWidth * 0.5f, 0, 0}, 1.3f * c.r, 0, side, kChromeSlot, 5);
                } else {
                    WheelAt(details, at, c.r, c.tyreWidth, side, near);
                }
            }

    Model model(2);
    model[0].Mesh = painted.Take();
    model[0].Colors = {PartColor::Slot(0), Fixed(kGlass), Fixed(kTrim), Fixed(kHeadlamp)};
    model[1].Mesh = details.Take();
    model[1].Colors = {Fixed(kTailLamp), Fixed(kChrome), Fixed(kTyre), Fixed(kPlate)};
    return model;
}

Model CarModel::Wheel(Vec3 size, Detail detail) {
    MeshBuilder b;
    float radius = std::min(size.y, size.z) * 0.5f;
    WheelAt(b, {}, radius, size.x, 0, detail == Detail::Near);
    Model model(1);
    model[0].Mesh = b.Take();
    model[0].Colors = {Fixed(kTailLamp), Fixed(kChrome), Fixed(kTyre), Fixed(kPlate)};
    return model;
}

Model CarModel::Dirt(const Fit& fit) {
    Layout c(fit);
    MeshBuilder b;
    b.SetFrame({{0, c.ground, 0}, {}});
    // Mud on both sides, in small flecks: thick along the sills and round the arches, thinning out up the doors.
    constexpr float kCell = 0.15f;
    auto nearArch = [&](float z, float y) {
        float best = 1e9f;
        for (float axle : {c.zFrontAxle, c.zRearAxle}) best = std::min(best, std::hypot(z - axle, y - c.r));
        return best;
    };
    for (float side : {-1.0f, 1.0f}) {
        int column = 0;
        for (float z = c.zR + kCell * 0.5f; z < c.zF; z += kCell, ++column) {
            int row = 0;
            for (float y = c.sill + kCell * 0.5f; y < c.belt - 0.04f; y += kCell, ++row) {
                if (!Inside(c.lowerProfile, z, y)) continue;
                float archDistance = nearArch(z, y);
                if (archDistance < c.arch + 0.015f) continue;
                float n = Noise(column * 2 + (side > 0), row);
                float line = c.sill + 0.26f + 0.07f * std::sin(z * 5.1f) + 0.05f * std::sin(z * 13.7f + 1.3f);
                bool mud = y < line || (archDistance < c.arch + 0.2f && n < 0.8f) || n < 0.06f;
                if (!mud || (y > line - 0.1f && n > 0.7f)) continue;
                float grow = 0.35f * Noise(row, column + 7);
                b.SidePanel(Rect(z - kCell * (0.5f + grow), z + kCell * 0.5f, y - kCell * 0.5f,
                                 y + kCell * (0.5f + grow * 0.5f)),
                            c.lower, 0.012f, n < 0.3f ? 1 : 0, side);
            }
        }
    }
    // Across both bumpers, and a film of road spray over the lower half of the rear window.
    for (float end : {-1.0f, 1.0f}) {
        float z = end > 0 ? c.zF + 0.075f : c.zR - 0.075f;
        int column = 0;
        for (float x = -c.W * 0.5f + kCell * 0.5f; x < c.W * 0.5f; x += kCell, ++column)
            for (float y = c.sill + 0.05f; y < c.sill + 0.3f; y += kCell) {
                float n = Noise(column + 40, static_cast<int>(y * 100) + (end > 0 ? 0 : 17));
                if (n > 0.65f) continue;
                Vec3 out{0, 0, end};
                float h = kCell * 0.5f;
                b.Quad({x - h, y - h, z}, {x + h, y - h, z}, {x + h, y + h, z}, {x - h, y + h, z}, out,
                       n < 0.3f ? 1 : 0);
            }
    }
    float rearGlassTop = c.belt + 0.45f * (c.H - c.belt);
    if (!c.pickup) {
        ProfilePoint a{c.zRearFoot, c.belt}, t{c.zRoofRear, c.H};
        auto at = [&](float y) { return a.z + (t.z - a.z) * (y - c.belt) / std::max(c.H - c.belt, 0.01f); };
        float h0 = c.cabin.HalfAt(c.belt) - 0.1f, h1 = c.cabin.HalfAt(rearGlassTop) - 0.1f;
        Vec3 out{0, 0.4f, -1};
        b.Quad({-h0, c.belt, at(c.belt) - 0.01f}, {h0, c.belt, at(c.belt) - 0.01f},
               {h1, rearGlassTop, at(rearGlassTop) - 0.01f}, {-h1, rearGlassTop, at(rearGlassTop) - 0.01f}, out, 0);
    }
    Model model(1);
    model[0].Mesh = b.Take();
    model[0].Colors = {PartColor::Slot(0), Fixed(kMud), Fixed(kMud), Fixed(kMud)};
    return model;
}

Model CarModel::Damage(const Fit& fit, int smokeFrame) {
    Layout c(fit);
    MeshBuilder b;
    b.SetFrame({{0, c.ground, 0}, {}});
    float half = c.W * 0.5f;
    // A dent: the panel pushed in and buckled, a grid of facets whose middle points stand off the side at
    // different depths, so each catches the light its own way; a scrape runs through it.
    auto dent = [&](float side, float z0, float z1, float y0, float y1, int seed) {
        constexpr int kColumns = 4, kRows = 3;
        auto point = [&](int i, int j) {
            float z = z0 + (z1 - z0) * static_cast<float>(i) / kColumns;
            float y = y0 + (y1 - y0) * static_cast<float>(j) / kRows;
            bool edge = i == 0 || j == 0 || i == kColumns || j == kRows;
            float depth = edge ? 0.004f : 0.012f + 0.035f * Noise(seed + i, j);
            float out = c.lower.HalfAt(y) + depth;
            return Vec3{side * out, y + (edge ? 0 : 0.03f * (Noise(j, seed + i) - 0.5f)), z};
        };
        for (int i = 0; i < kColumns; ++i)
            for (int j = 0; j < kRows; ++j) {
                Vec3 a = point(i, j), bb = point(i + 1, j), d = point(i + 1, j + 1), e = point(i, j + 1);
                b.Triangle(a, bb, d, {side, 0, 0}, 0);
                b.Triangle(a, d, e, {side, 0, 0}, 0);
            }
        float mid = (y0 + y1) * 0.5f;
        b.SidePanel(std::vector<ProfilePoint>{{z0 - 0.1f, mid + 0.02f},
                                              {z1 + 0.15f, mid - 0.06f},
                                              {z1 + 0.15f, mid - 0.045f},
                                              {z0 - 0.1f, mid + 0.035f}},
                    c.lower, 0.05f, 2, side);
    };
    dent(-1, c.zFrontAxle - c.arch - 0.05f, c.zFrontAxle + c.arch * 0.6f, c.archTop + 0.02f, c.belt - 0.06f, 3);
    dent(1, c.zPillarB - 0.75f, c.zPillarB - 0.15f, c.sill + 0.12f, c.belt - 0.1f, 11);
    // Bare metal where the bumper's corner and the left mirror were torn off; the corner hangs by a bracket.
    b.Box({half - 0.23f, c.sill + 0.17f, c.zF + 0.002f}, {0.44f, 0.24f, 0.02f}, 1);
    Quat hang = Quat::Euler(0, 0, -28);
    b.TurnedBox({half - 0.2f, c.sill - 0.02f, c.zF + 0.03f}, {0.34f, 0.16f, 0.1f}, hang, 2);
    b.SidePanel(Rect(c.zScreen - 0.18f, c.zScreen - 0.05f, c.belt - 0.07f, c.belt - 0.01f), c.lower, 0.006f, 1, -1);
    // Cracks across the broken headlamp, from a point of impact.
    Vec3 lamp{-(half - 0.21f), c.nose - 0.08f, c.zF + 0.012f};
    for (int k = 0; k < 5; ++k) {
        float a = 0.4f + 1.27f * static_cast<float>(k);
        Quat turn = Quat::AxisAngle({0, 0, 1}, a);
        float length = 0.09f + 0.05f * Noise(k, 5);
        Vec3 mid = turn.Rotate({length * 0.5f, 0, 0});
        b.TurnedBox(lamp + Vec3{mid.x, mid.y, 0}, {length, 0.008f, 0.004f}, turn, 3);
    }
    // Soot where the smoke comes out, at the bonnet's shut line.
    float bonnetZ = c.zScreen + 0.35f * (c.zF - c.zScreen);
    float bonnetY = c.nose + (c.belt - c.nose) * (c.zF - 0.1f - bonnetZ) / std::max(c.zF - 0.1f - c.zScreen, 0.01f);
    b.Box({0.1f, bonnetY + 0.003f, bonnetZ}, {0.5f, 0.01f, 0.22f}, 2);

    MeshBuilder smoke;
    smoke.SetFrame({{0, c.ground, 0}, {}});
    // Puffs rising from under the bonnet, growing and drifting back as they thin; the frame picks where they are.
    constexpr int kPuffs = 5;
    float t = static_cast<float>(((smokeFrame % kSmokeFrames) + kSmokeFrames) % kSmokeFrames) / kSmokeFrames;
    for (int p = 0; p < kPuffs; ++p) {
        float age = std::fmod(t + static_cast<float>(p) / kPuffs, 1.0f);
        float size = 0.16f + 0.5f * age;
        Vec3 at{0.1f + 0.12f * std::sin(age * 5 + static_cast<float>(p)), bonnetY + 0.1f + 1.3f * age,
                bonnetZ - 0.5f * age};
        smoke.Ellipsoid(at, {size, size * 0.8f, size}, age < 0.5f ? 0 : 1, 8, 5);
    }
    Model model(2);
    model[0].Mesh = b.Take();
    model[0].Colors = {PartColor::Slot(0), Fixed(kPrimer), Fixed(kSoot), Fixed(kCrack)};
    model[1].Mesh = smoke.Take();
    model[1].Colors = {Fixed(kSmoke), Fixed(kSmokeLight), Fixed(kSmoke), Fixed(kSmoke)};
    return model;
}

}  // namespace carlot
