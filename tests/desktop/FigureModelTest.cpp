#include <gtest/gtest.h>

#include <algorithm>

#include "desktop/FigureModel.h"
#include "tests/desktop/MeshChecks.h"

namespace carlot::testing {

namespace {

constexpr Vec3 kPerson{0.55f, 1.8f, 0.45f};
constexpr int kSkinSlot = 1, kShoeSlot = 3;

using Action = FigureModel::Action;

// The highest point of the hand on one side (x > 0 right), or the furthest forward a shoe reaches.
float HandTop(const Model& figure, bool right) {
    float top = -1e9f;
    for (const auto& v : figure[0].Mesh.Vertices)
        if (static_cast<int>(v.Slot + 0.5f) == kSkinSlot && std::abs(v.Position[0]) > 0.2f &&
            (v.Position[0] > 0) == right)
            top = std::max(top, v.Position[1]);
    return top;
}

float ShoeReach(const Model& figure) {
    float reach = -1e9f;
    for (const auto& v : figure[0].Mesh.Vertices)
        if (static_cast<int>(v.Slot + 0.5f) == kShoeSlot && v.Position[1] < -0.7f)
            reach = std::max(reach, v.Position[2]);
    return reach;
}

}  // namespace

// Every frame of every action: the feet on the ground, the head at the figure's height, the faces turned out.
TEST(FigureModel, EveryPoseStandsInItsSize) {
    for (Action action : {Action::Idle, Action::Walk, Action::Talk, Action::Work})
        for (int frame = 0; frame < FigureModel::FrameCount(action); ++frame)
            for (bool near : {true, false})
                for (int variant : {0, 1, 2, 3, 4, 5}) {
                    SCOPED_TRACE(::testing::Message() << "action " << static_cast<int>(action) << " frame " << frame
                                                      << " variant " << variant << (near ? " near" : " far"));
                    Model figure = FigureModel::Build(kPerson, variant, action, frame, near);
                    ASSERT_EQ(FacesTurnedAway(figure), "");
                    Bounds b = BoundsOf(figure);
                    EXPECT_NEAR(b.low.y, -kPerson.y * 0.5f, action == Action::Walk ? 0.06f : 0.02f);
                    if (action != Action::Work) {
                        EXPECT_NEAR(b.high.y, kPerson.y * 0.5f, 0.06f);
                    }
                }
}

TEST(FigureModel, ThePosesShowWhatThePersonDoes) {
    // Walking, each foot swings forward and back in turn.
    float front = -1e9f, back = 1e9f;
    for (int frame = 0; frame < FigureModel::FrameCount(Action::Walk); ++frame) {
        float reach = ShoeReach(FigureModel::Build(kPerson, 0, Action::Walk, frame));
        front = std::max(front, reach);
        back = std::min(back, reach);
    }
    EXPECT_GT(front - back, 0.3f);
    // Talking, the right hand comes up to make a point; working under a car, both hands are over the head.
    Model idle = FigureModel::Build(kPerson, 0, Action::Idle, 0);
    Model talk = FigureModel::Build(kPerson, 0, Action::Talk, 0);
    Model work = FigureModel::Build(kPerson, 0, Action::Work, 0);
    EXPECT_GT(HandTop(talk, true), HandTop(idle, true) + 0.3f);
    EXPECT_LT(std::abs(HandTop(talk, false) - HandTop(idle, false)), 0.15f);
    EXPECT_GT(HandTop(work, true), kPerson.y * 0.5f);
    EXPECT_GT(HandTop(work, false), kPerson.y * 0.5f);
}

TEST(FigureModel, TheFiguresWearTheirPersonsColours) {
    Model figure = FigureModel::Build(kPerson, 0, Action::Idle, 0);
    for (int slot = 0; slot < 4; ++slot) EXPECT_EQ(figure[0].Colors[static_cast<std::size_t>(slot)].Material, slot);
    EXPECT_GT(VerticesOf(figure), VerticesOf(FigureModel::Build(kPerson, 0, Action::Idle, 0, false)));
}

}  // namespace carlot::testing
