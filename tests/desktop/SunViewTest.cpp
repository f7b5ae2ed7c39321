#include <gtest/gtest.h>

#include <cmath>

#include "desktop/SunView.h"
#include "platform/visuals/Material.h"

namespace carlot {
namespace {

constexpr int kMap = 1024;

// A walker's eyes in the middle of the city, looking along the street a little downwards.
SunView::Eye Walker(Vec3 at = {10, 1.7f, -20}, float yaw = 35) {
    SunView::Eye eye;
    eye.Position = at;
    eye.Rotation = Quat::Euler(8, yaw, 0);
    eye.FarClip = 80;
    return eye;
}

bool InMap(Vec3 p) {
    return p.x >= 0 && p.x <= 1 && p.y >= 0 && p.y <= 1 && p.z >= 0 && p.z <= 1;
}

// Points the camera sees, between the ground and the roof tops, as far as the shadows reach.
std::vector<Vec3> SeenPoints(const SunView::Eye& eye, float reach, float lowest, float highest) {
    std::vector<Vec3> points;
    const float tanHalf = std::tan(eye.FieldOfView * 3.14159265f / 360);
    for (float depth : {eye.NearClip, reach * 0.25f, reach * 0.5f, reach * 0.99f})
        for (float sx : {-1.0f, 0.0f, 1.0f})
            for (float sy : {-1.0f, 0.0f, 1.0f}) {
                Vec3 local{sx * depth * tanHalf * eye.Aspect, sy * depth * tanHalf, depth};
                Vec3 p = eye.Position + eye.Rotation.Rotate(local);
                if (p.y >= lowest && p.y <= highest) points.push_back(p);
            }
    return points;
}

// Everything the camera sees that can be in shadow is on the map, and so is every caster between it and the sun, up
// to the highest roof, under a sun high or low, from the east or the west, or straight overhead.
TEST(SunView, HoldsWhatTheCameraSeesAndWhatCastsIntoIt) {
    const struct {
        const char* name;
        float azimuth, elevation;
    } suns[] = {{"noon", 160, 62}, {"morning", 100, 24}, {"dusk", 255, 11}, {"overhead", 0, 90}};
    const float lowest = -1, highest = 30, reach = 80;
    for (const auto& sun : suns) {
        SCOPED_TRACE(sun.name);
        const Vec3 light = Material::SunTravelling(sun.azimuth, sun.elevation);
        const SunView::Eye eye = Walker();
        SunView view = SunView::Fit(eye, reach, light, lowest, highest, kMap);
        ASSERT_FALSE(view.Empty);
        const auto seen = SeenPoints(eye, reach, lowest, highest);
        ASSERT_GT(seen.size(), 10u);
        for (Vec3 p : seen) {
            EXPECT_TRUE(InMap(view.ToMap.TransformPoint(p))) << p.x << " " << p.y << " " << p.z;
            // Back along the light to the height of the highest roof: a caster there shades p.
            if (-light.y > 0.01f) {
                Vec3 caster = p - light * ((highest - p.y) / -light.y);
                Vec3 onMap = view.ToMap.TransformPoint(caster);
                EXPECT_TRUE(InMap(onMap)) << "caster over " << p.x << " " << p.z;
                EXPECT_LT(onMap.z, view.ToMap.TransformPoint(p).z) << "the caster is nearer the sun";
            }
        }
        EXPECT_GT(view.TexelSize, 0);
        EXPECT_LT(view.TexelSize, 0.25f) << "a walker's view of 80 m on a map of 1024";
    }
}

// Walking a few centimetres or turning a little moves the map by whole texels or not at all, so the edges of the
// shadows do not crawl.
TEST(SunView, TheMapMovesByWholeTexels) {
    const Vec3 light = Material::SunTravelling(100, 24);
    const Vec3 fixedPoint{14, 0, -3};
    SunView first = SunView::Fit(Walker(), 80, light, -1, 30, kMap);
    for (float step : {0.01f, 0.03f, 0.07f, 0.2f}) {
        SCOPED_TRACE(step);
        SunView moved = SunView::Fit(Walker({10 + step, 1.7f, -20 + step}, 35.2f), 80, light, -1, 30, kMap);
        ASSERT_EQ(moved.TexelSize, first.TexelSize) << "the same size: it changes in whole steps";
        Vec3 a = first.ToMap.TransformPoint(fixedPoint), b = moved.ToMap.TransformPoint(fixedPoint);
        for (float shift : {(b.x - a.x) * kMap, (b.y - a.y) * kMap}) EXPECT_NEAR(shift, std::round(shift), 0.02f);
    }
}

// Looking up into the sky from a roof, or with nothing drawn, there is nothing to shade.
TEST(SunView, NothingToShadeIsEmpty) {
    const Vec3 light = Material::SunTravelling(160, 62);
    SunView::Eye skywards = Walker({0, 40, 0});
    skywards.Rotation = Quat::Euler(-60, 0, 0);
    EXPECT_TRUE(SunView::Fit(skywards, 80, light, -1, 30, kMap).Empty);
    EXPECT_TRUE(SunView::Fit(Walker(), 80, light, 1e30f, -1e30f, kMap).Empty) << "no shapes: no heights";
    EXPECT_FALSE(SunView::Fit(Walker(), 80, {0, 0, 0}, -1, 30, kMap).Empty) << "no direction: a sun overhead";
}

}  // namespace
}  // namespace carlot
