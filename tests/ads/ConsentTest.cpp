/*
 * Follows the consent flow from the start of the ad layer to the initialisation of the house
 * network, which must wait while consent is required and unanswered. Each test sets the network's
 * profile before Start(), because the flow begins there, then pumps frames and looks at the
 * dialog, the status and the count of initialise calls. Accepting and declining both count as an
 * answer: either one starts the ads, and only the kept text differs.
 */
#include <gtest/gtest.h>

#include "platform/store/PreferencesStore.h"
#include "tests/ads/AdLayerWorld.h"

namespace carlot::testing {

namespace {

// With both latencies at zero the network adds no wait of its own, so ads that do not start are
// held by the consent and not by a slow answer.
HouseAdProfile Asking() {
    HouseAdProfile profile;
    profile.InitLatencySeconds = 0;
    profile.LoadLatencySeconds = 0;
    profile.ConsentRequired = true;
    return profile;
}

}  // namespace

// Required: nothing starts until the dialog has been answered and closed; then the ads initialise, and the answer
// is kept.
TEST(Consent, ARequiredConsentHoldsTheAdsUntilTheDialogIsClosed) {
    for (bool accepted : {true, false}) {
        SCOPED_TRACE(accepted ? "accepted" : "declined");
        AdLayerWorld world;
        world.House().SetProfile(Asking());
        AdController& ads = world.Start();
        ASSERT_TRUE(world.PumpUntil([&] { return world.ConsentPanel().ActiveSelf(); }));
        // The flow is first let run dry and then given 30 more frames, so the checks below show
        // that the ads are held, not merely that they are late.
        ASSERT_TRUE(world.PumpUntil([&] { return world.engine.RunningSequenceCount() == 0; }));
        world.Frames(30);
        EXPECT_FALSE(ads.isInitialized);
        EXPECT_EQ(world.House().InitializeCalls(), 0);
        EXPECT_EQ(world.House().GetConsentStatus(), ConsentStatus::Required);

        if (accepted)
            world.Consent().AcceptConsent();
        else
            world.Consent().DeclineConsent();
        // The panel closes inside the answering call, before another frame; the initialisation is
        // then waited for.
        EXPECT_FALSE(world.ConsentPanel().ActiveSelf());
        ASSERT_TRUE(world.PumpUntil([&] { return world.House().InitializeCalls() == 1; }));
        EXPECT_TRUE(ads.isInitialized);
        EXPECT_EQ(world.House().GetConsentStatus(), ConsentStatus::Obtained);
        EXPECT_EQ(world.engine.Prefs().GetString("AdsConsent"), accepted ? "accepted" : "declined");
        world.Frames(10);
        EXPECT_FALSE(world.ConsentPanel().ActiveSelf());  // asked once: the form is not shown again
    }
}

TEST(Consent, AnAnswerKeptFromAnEarlierRunStartsTheAdsWithoutAsking) {
    AdLayerWorld world;
    world.House().SetProfile(Asking());
    // The answer is given before the scene exists, as one kept from earlier would be. A refusal is
    // used because it too must start the ads.
    world.House().AnswerConsent(false);
    AdController& ads = world.Start();
    ASSERT_TRUE(world.PumpUntil([&] { return world.House().InitializeCalls() == 1; }));
    EXPECT_TRUE(ads.isInitialized);
    EXPECT_FALSE(world.ConsentPanel().ActiveSelf());
}

// A failed update still calls the initialisation, which the required status holds back; a form that cannot be
// shown ends the flow without it.
TEST(Consent, ErrorsOfTheFlowAreLoggedAndTheStatusDecides) {
    const struct {
        const char* what;
        bool updateFails, formShowFails;
        const char* error;
    } cases[] = {
        {"update", true, false, "Consent error 1: The consent information could not be updated"},
        {"show", false, true, "Consent error 4: The consent form could not be shown"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        AdLayerWorld world;
        HouseAdProfile profile = Asking();
        profile.ConsentUpdateFails = c.updateFails;
        profile.FormShowFails = c.formShowFails;
        world.House().SetProfile(profile);
        AdController& ads = world.Start();
        bool logged = false;
        ASSERT_TRUE(world.PumpUntil([&] {
            // TakeCaptured() empties the log on each pass, so `logged` has to gather the result
            // over all passes of the pump.
            for (auto& line : world.engine.Logger().TakeCaptured())
                logged |= line.level == LogLevel::Error && line.text == c.error;
            return logged && world.engine.RunningSequenceCount() == 0;
        }));
        world.Frames(10);
        EXPECT_FALSE(ads.isInitialized);
        EXPECT_EQ(world.House().InitializeCalls(), 0);
    }
}

TEST(Consent, AnAnswerWithNothingAskingIsRefusedWithAWarning) {
    AdLayerWorld world;
    world.Start();
    // Drops the lines of the start, so that the refusal must be the one line left, whatever its
    // level.
    world.engine.Logger().TakeCaptured();
    world.Consent().AcceptConsent();
    const auto lines = world.engine.Logger().TakeCaptured();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text, "GDPRScript: nothing asks for consent now: the answer \"accept\" is not taken");
    EXPECT_FALSE(world.engine.Prefs().HasKey("AdsConsent"));
}

}  // namespace carlot::testing
