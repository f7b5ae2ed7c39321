/*
 * Checks where the screenshot camera ends up for places and work bays, and which sky is shown.
 * Each case follows the same order on its own PlayScene: BeforeLoad with the place's name, Start,
 * then Arrange, whose empty result means success and whose text otherwise gives the reason for
 * refusal. The outcome is then read from the engine's rendering camera or its current sky.
 */
#include <gtest/gtest.h>

#include "app/ScreenshotSpot.h"
#include "platform/visuals/Camera.h"
#include "platform/visuals/Sky.h"
#include "tests/world/PlaySceneFixture.h"
#include "world/Locations.h"

namespace carlot::testing {
namespace {

// The walk begins at the parent, so an object does not count as below itself; it ends with false
// once a root has no parent.
bool Below(const SceneObject& object, const SceneObject& ancestor) {
    for (const SceneObject* p = object.Parent(); p; p = p->Parent())
        if (p == &ancestor) return true;
    return false;
}

// A place's picture is what a player arriving there by bus sees, without the intro in the way.
TEST(ScreenshotSpot, APlaceIsSeenFromWhereTheBusLeavesThePlayer) {
    for (const Locations::Place& place : Locations::All) {
        SCOPED_TRACE(place.name);
        // A new scene for each place keeps the walker and camera of the previous one from
        // satisfying the checks.
        PlayScene play;
        ScreenshotSpot::BeforeLoad(play.engine, place.name);
        play.Start();
        EXPECT_EQ(ScreenshotSpot::Arrange(play.engine, place.name, ""), "");
        SceneObject& spot = *play.Game().FPS_Positons[place.arrivalSpot];
        EXPECT_LT(Near(play.Walker().Position(), spot.Position()), 0.1f);
        EXPECT_FALSE(On(play.Game().IntroCutScene));
        Camera* shown = Camera::Rendering(play.engine);
        ASSERT_TRUE(shown);
        EXPECT_TRUE(Below(shown->Owner(), play.Walker())) << "the walker's own eyes";
    }
}

// A work bay is seen from in front of it, the side a car drives in from, whatever the walker's place.
TEST(ScreenshotSpot, AWorkBayIsSeenFromInFrontOfIt) {
    // A null entrance skips the check of which side the camera stands on.
    const struct {
        const char* bay;
        const char* spot;
        const char* entrance;
    } cases[] = {
        {"CarWash", "CarWashPos", "CarWashEntrance"},
        {"RepairBay", "RepairPos", "RepairBayEntrance"},
        {"PaintPlatform", "PaintPlatform", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bay);
        PlayScene play;
        ScreenshotSpot::BeforeLoad(play.engine, c.bay);
        play.Start();
        EXPECT_EQ(ScreenshotSpot::Arrange(play.engine, c.bay, ""), "");
        play.engine.Frame(1.0f / 60);
        Camera* shown = Camera::Rendering(play.engine);
        ASSERT_TRUE(shown);
        const Vec3 spot = play.ActiveScene().Find(c.spot)->Position();
        const Vec3 eye = shown->Owner().Position();
        EXPECT_LT(Near(eye, spot), 20.0f) << "near enough to make it out";
        // For unit vectors, a dot product above 0.95 means the view is within about 18 degrees of
        // the bay's spot.
        EXPECT_GT(Vec3::Dot(shown->Owner().Forward(), (spot - eye).Normalized()), 0.95f) << "it looks at the bay";
        if (c.entrance) {
            const Vec3 in = play.ActiveScene().Find(c.entrance)->Position() - spot;
            // Only the sign counts: with the entrance at +5 along an axis from the spot, an eye at
            // +8 gives 40 and one at -8 gives -40.
            EXPECT_GT(Vec3::Dot(eye - spot, in), 0) << "from the entrance's side";
        }
    }
}

TEST(ScreenshotSpot, TheSkyIsChosenByNameAndAnUnknownOneIsRefused) {
    PlayScene play;
    ScreenshotSpot::BeforeLoad(play.engine, "Office");
    play.Start();
    EXPECT_EQ(ScreenshotSpot::Arrange(play.engine, "Office", "Dusk"), "");
    EXPECT_EQ(play.engine.Service<Sky>().Current()->Name, "Dusk");
    EXPECT_EQ(ScreenshotSpot::Arrange(play.engine, "Office", "Midnight"),
              "the city has no sky \"Midnight\"; its skies are Morning, Noon, Dusk");
    // The refused name leaves the earlier choice in place.
    EXPECT_EQ(play.engine.Service<Sky>().Current()->Name, "Dusk");
}

}  // namespace
}  // namespace carlot::testing
