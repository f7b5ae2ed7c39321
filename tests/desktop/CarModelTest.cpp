#include <gtest/gtest.h>

#include "desktop/CarModel.h"
#include "desktop/CarWheelPlacement.h"
#include "tests/desktop/MeshChecks.h"

namespace carlot::testing {

namespace {

constexpr int kPaintedPart = 0, kDetailsPart = 1;
constexpr int kPaintSlot = 0, kGlassSlot = 1, kTrimSlot = 2, kHeadlampSlot = 3;
constexpr int kChromeSlot = 1, kTyreSlot = 2;

CarModel::Fit FitOf(std::string_view kind) {
    CarModel::Fit fit;
    fit.Shape = CarShape::Of(kind);
    return fit;
}

std::size_t SlotVertices(const Model& model, int part, int slot) {
    std::size_t n = 0;
    for (const auto& v : model[static_cast<std::size_t>(part)].Mesh.Vertices)
        n += static_cast<int>(v.Slot + 0.5f) == slot;
    return n;
}

}  // namespace

// The body fills its shape: on the ground under its wheels, as long as it is with its bumpers, as wide with its
// mirrors, as tall with its roof; the wheels stand at the controller's axles, and the paint is the car's material.
TEST(CarModel, EveryKindStandsOnItsWheelsWithinItsShape) {
    for (std::string_view kind : CarShape::KindNames) {
        SCOPED_TRACE(kind);
        CarModel::Fit fit = FitOf(kind);
        const CarShape& s = fit.Shape;
        for (auto detail : {CarModel::Detail::Near, CarModel::Detail::Far, CarModel::Detail::Distant})
            for (bool damaged : {false, true})
                EXPECT_EQ(FacesTurnedAway(CarModel::Body(fit, true, damaged, detail)), "");
        Model body = CarModel::Body(fit, true, false);
        ASSERT_EQ(body.size(), 2u);
        Bounds all = BoundsOf(body);
        EXPECT_NEAR(all.low.y, -fit.RideHeight, 0.01f);
        EXPECT_NEAR(all.Size().y, s.Height, 0.08f);
        EXPECT_GE(all.Size().z, s.Length);
        EXPECT_LE(all.Size().z, s.Length + 0.2f);
        EXPECT_GE(all.Size().x, s.Width);
        EXPECT_LE(all.Size().x, s.Width + 0.35f);
        Bounds tyres = BoundsOf(body, kDetailsPart, kTyreSlot);
        EXPECT_NEAR(tyres.low.y, -fit.RideHeight, 0.01f) << "the tyres rest on the ground";
        EXPECT_NEAR(tyres.high.z, fit.WheelBase * 0.5f + fit.WheelRadius, 0.01f);
        EXPECT_NEAR(tyres.low.z, -fit.WheelBase * 0.5f - fit.WheelRadius, 0.01f);
        EXPECT_NEAR(tyres.high.x,
                    CarWheelPlacement::WheelSideX(CarModel::BodySize(fit)) + CarModel::WheelWidth(fit) * 0.5f, 0.01f);
        EXPECT_EQ(body[kPaintedPart].Colors[kPaintSlot].Material, 0) << "a repaint shows on the body";
        EXPECT_GT(SlotVertices(body, kPaintedPart, kGlassSlot), 0u);
    }
}

TEST(CarModel, TheKindsAndTheirMeasuresShow) {
    auto glassHeight = [](std::string_view kind) {
        return BoundsOf(CarModel::Body(FitOf(kind), true, false), kPaintedPart, kGlassSlot).Size().y;
    };
    EXPECT_GT(glassHeight("van"), glassHeight("hatchback") + 0.2f);
    EXPECT_GT(glassHeight("hatchback"), glassHeight("sports"));
    // A pickup's cab ends well before its back: behind it is the open bed. An estate's windows run to its tail.
    auto glassFromTail = [](std::string_view kind) {
        CarModel::Fit fit = FitOf(kind);
        return BoundsOf(CarModel::Body(fit, false, false), kPaintedPart, kGlassSlot).low.z + fit.Shape.Length * 0.5f;
    };
    EXPECT_GT(glassFromTail("pickup"), 1.5f);
    EXPECT_LT(glassFromTail("estate"), 0.3f);
    CarModel::Fit longer = FitOf("saloon");
    longer.Shape.Length += 0.5f;
    longer.Shape.BootLength += 0.4f;
    EXPECT_NEAR(BoundsOf(CarModel::Body(longer, true, false)).Size().z -
                    BoundsOf(CarModel::Body(FitOf("saloon"), true, false)).Size().z,
                0.5f, 0.01f);
}

// A damaged body lacks what the damage tore off: its left mirror, the right end of its front bumper, one headlamp.
TEST(CarModel, ADamagedBodyHasLostItsTrim) {
    CarModel::Fit fit = FitOf("saloon");
    Model intact = CarModel::Body(fit, true, false), damaged = CarModel::Body(fit, true, true);
    const float half = fit.Shape.Width * 0.5f;
    auto has = [&](const Model& body, int slot, auto where) {
        for (const auto& v : body[kPaintedPart].Mesh.Vertices)
            if (static_cast<int>(v.Slot + 0.5f) == slot && where(v.Position[0], v.Position[1], v.Position[2]))
                return true;
        return false;
    };
    auto leftMirror = [&](float x, float, float) { return x < -half - 0.08f; };
    auto bumperEnd = [&](float x, float, float z) { return x > half - 0.3f && z > fit.Shape.Length * 0.5f - 0.2f; };
    EXPECT_TRUE(has(intact, kPaintSlot, leftMirror));
    EXPECT_FALSE(has(damaged, kPaintSlot, leftMirror));
    EXPECT_TRUE(has(intact, kTrimSlot, bumperEnd));
    EXPECT_FALSE(has(damaged, kTrimSlot, bumperEnd));
    EXPECT_EQ(SlotVertices(damaged, kPaintedPart, kHeadlampSlot) * 2,
              SlotVertices(intact, kPaintedPart, kHeadlampSlot));
}

// The dirt lies just off the body's sides and the damage's dents are in the car's paint; its smoke rises, thin
// enough to see through, and moves from one frame to the next.
TEST(CarModel, DirtAndDamageLieOnTheBody) {
    CarModel::Fit fit = FitOf("hatchback");
    const float half = fit.Shape.Width * 0.5f;
    Model dirt = CarModel::Dirt(fit);
    EXPECT_EQ(FacesTurnedAway(dirt), "");
    Bounds mud = BoundsOf(dirt);
    EXPECT_GT(mud.high.x, half);
    EXPECT_LT(mud.high.x, half + 0.1f);
    EXPECT_EQ(dirt[0].Colors[0].Material, 0) << "the grime is the dirt look's own see-through material";

    Model first = CarModel::Damage(fit, 0), later = CarModel::Damage(fit, CarModel::kSmokeFrames / 2);
    EXPECT_EQ(FacesTurnedAway(first), "");
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[0].Colors[0].Material, 0) << "the dents are in the car's paint";
    EXPECT_LT(first[1].Colors[0].Fixed.a, 1.0f);
    EXPECT_GT(BoundsOf(first, 1).high.y, BoundsOf(CarModel::Body(fit, true, false)).high.y);
    EXPECT_NE(BoundsOf(first, 1).low.y, BoundsOf(later, 1).low.y);
}

TEST(CarModel, FarCarsCostLessAndKeepTheirShape) {
    CarModel::Fit fit = FitOf("estate");
    Model near = CarModel::Body(fit, true, false, CarModel::Detail::Near);
    Model far = CarModel::Body(fit, true, false, CarModel::Detail::Far);
    Model distant = CarModel::Body(fit, true, false, CarModel::Detail::Distant);
    EXPECT_GT(VerticesOf(near), VerticesOf(far));
    EXPECT_GT(VerticesOf(far), VerticesOf(distant));
    for (const Model* m : {&far, &distant}) {
        EXPECT_NEAR(BoundsOf(*m).Size().z, BoundsOf(near).Size().z, 0.15f);
        EXPECT_NEAR(BoundsOf(*m).Size().y, BoundsOf(near).Size().y, 0.1f);
    }
}

// A car drawn without a look of its own is a hatchback filling its shape's box, resting on the box's bottom.
TEST(CarModel, ABodyWithoutALookFillsItsBox) {
    const Vec3 size{1.8f, 1.4f, 4.3f};
    CarModel::Fit fit = CarModel::FitOf(nullptr, size);
    EXPECT_EQ(fit.Shape.Kind, "hatchback");
    Bounds b = BoundsOf(CarModel::Body(fit, true, false));
    EXPECT_NEAR(b.low.y, -size.y * 0.5f, 0.01f);
    EXPECT_NEAR(b.Size().y, size.y, 0.08f);
    EXPECT_NEAR(b.Size().z, size.z, 0.2f);
}

// A wheel the physics turns is drawn on either side of the car: rims and tyre walls on both faces.
TEST(CarModel, ADrivenWheelShowsItsRimOnBothFaces) {
    Model wheel = CarModel::Wheel({0.22f, 0.68f, 0.68f});
    EXPECT_EQ(FacesTurnedAway(wheel), "");
    Bounds rims = BoundsOf(wheel, 0, kChromeSlot);
    EXPECT_LT(rims.low.x, -0.11f);
    EXPECT_GT(rims.high.x, 0.11f);
    EXPECT_NEAR(BoundsOf(wheel, 0, kTyreSlot).Size().y, 0.68f, 0.01f);
}

}  // namespace carlot::testing
