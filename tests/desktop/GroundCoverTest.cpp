#include <gtest/gtest.h>

#include "desktop/GroundCover.h"

namespace carlot::testing {

// The rows the sky is left out of are rows the ground really covers: every pixel there, looked through, meets the
// ground's face. Each view is one a player meets (the walker's eyes, the driving camera, the intro high over the
// city) or one at the ground's edge.
TEST(GroundCover, LeavesOutOnlyRowsTheGroundCovers) {
    const GroundCover ground{-320, -310, 320, 230, 0};
    constexpr int kWidth = 1280, kHeight = 720;
    const struct {
        const char* name;
        Vec3 eye;
        Vec3 looking;
        int least, most;  ///< rows left out
    } cases[] = {
        {"the walker looking level down a street", {0, 1.7f, 0}, {0, 0, 1}, 300, 360},
        {"the walker looking down at the road", {0, 1.7f, 0}, {0, -1, 0.2f}, kHeight, kHeight},
        {"the walker looking up at a roof", {0, 1.7f, 0}, {0, 1, 0.3f}, 0, 0},
        {"the driving camera behind a car", {100, 4, -50}, {0, -0.25f, 1}, 420, 540},
        {"high over the city, looking across it", {0, 120, -300}, {0, -0.5f, 1}, 1, kHeight},
        {"at the city's edge, looking out", {318, 1.7f, 0}, {1, 0, 0}, 0, 0},
        {"below the ground", {0, -5, 0}, {0, 0, 1}, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Quat rotation = Quat::LookRotation(
            c.looking.Normalized(), std::abs(c.looking.Normalized().y) > 0.99f ? Vec3{0, 0, 1} : Vec3::Up());
        const Mat4 viewProjection = Mat4::Perspective(60, 16.0f / 9.0f, 0.3f, 1000) * Mat4::View(c.eye, rotation);
        const int rows = ground.RowsUnder(viewProjection, kWidth, kHeight);
        EXPECT_GE(rows, c.least);
        EXPECT_LE(rows, c.most);
        const Mat4 back = viewProjection.Inverse();
        for (int row = 0; row < rows; row += 7)
            for (int column = 0; column <= kWidth; column += 64) {
                const float x = (static_cast<float>(column) + 0.5f) / kWidth * 2 - 1;
                const float y = (static_cast<float>(row) + 0.5f) / kHeight * 2 - 1;
                const Vec3 near = back.TransformPoint({x, y, -1}), far = back.TransformPoint({x, y, 1});
                ASSERT_LT(far.y, near.y) << "row " << row << " looks up, away from the ground";
                const float t = (ground.Top - near.y) / (far.y - near.y);
                ASSERT_LE(t, 1.0f) << "row " << row << " meets the ground beyond the far clip";
                const Vec3 hit = near + (far - near) * t;
                ASSERT_TRUE(hit.x > ground.X0 && hit.x < ground.X1 && hit.z > ground.Z0 && hit.z < ground.Z1)
                    << "row " << row << ", column " << column << " meets " << hit.x << ", " << hit.z;
            }
    }
}

}  // namespace carlot::testing
