#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "ads/AdConstants.h"
#include "ads/Network.h"
#include "ads/WebsiteSettings.h"
#include "frontend/SplashLogoScenee.h"
#include "platform/net/NetworkReachability.h"
#include "tests/ads/AdLayerWorld.h"

namespace carlot::testing {

using ZeltInternetAvailability::ConnectionResult;
using ZeltInternetAvailability::Network;

namespace {

class Connectivity : public ::testing::Test {
protected:
    // The 800 ms keep this route behind /ok, so that the test with several addresses knows its
    // winner.
    void SetUp() override {
        world.server.Http().Get("/slow", [](const httplib::Request&, httplib::Response& res) {
            std::this_thread::sleep_for(std::chrono::milliseconds(800));
            res.set_content("slow", "text/plain");
        });
    }
    // Runs one check to its end: every routine has finished.
    void Check() {
        Network::IsAvailable([this](ConnectionResult r) { answers.push_back(r); });
        // Waits for the routines and not for the first answer, so a second answer from a slower
        // address would still land in `answers`.
        world.PumpUntil([&] { return world.engine.RunningSequenceCount() == 0; });
    }
    AdLayerWorld world;
    std::vector<ConnectionResult> answers;
};

}  // namespace

TEST_F(Connectivity, TheFirstAddressToAnswerDecidesOnceAndTheOthersEndQuietly) {
    // The quick address stands between two slow ones, so its place at either end of the list
    // cannot be what makes it win.
    world.Addresses({world.server.Url("/slow"), world.server.Url("/ok"), world.server.Url("/slow")});
    world.StartWithoutController();
    world.TakeLines();
    Check();
    EXPECT_EQ(answers, std::vector<ConnectionResult>{ConnectionResult::Working});
    EXPECT_TRUE(AdConstants::isInternetAvaialble);
    EXPECT_FALSE(AdConstants::isInternetBeingChecked);
    const auto lines = world.TakeLines();
    EXPECT_EQ(world.Count(lines, "=============== Working Internet at " + world.server.Url("/ok") + " ==============="),
              1);
    // The slow addresses lost the race but did not fail, so no line may report a failure.
    for (const auto& line : lines) EXPECT_EQ(line.find("Failed Internet"), std::string::npos) << line;
}

TEST_F(Connectivity, AllAddressesFailingAnswerOnceAfterTheLastAndTheNextCallChecksAgain) {
    RawServer drops("");
    world.Addresses({world.server.Url("/missing"), drops.Url(), "http://127.0.0.1:1/"});
    world.StartWithoutController();
    Check();
    EXPECT_EQ(answers, std::vector<ConnectionResult>{ConnectionResult::CannotReachWebsite});
    EXPECT_FALSE(AdConstants::isInternetAvaialble);
    EXPECT_FALSE(AdConstants::isInternetBeingChecked);
    const auto lines = world.TakeLines();
    EXPECT_EQ(
        world.Count(lines, "=============== Failed Internet at " + world.server.Url("/missing") + " ==============="),
        1);
    EXPECT_EQ(world.Count(lines, "=============== Failed Internet at http://127.0.0.1:1/ ==============="), 1);

    // A failure is not kept: the second check tries the addresses again and adds its answer to the
    // first, which makes two.
    Check();
    EXPECT_EQ(answers.size(), 2u);
    EXPECT_EQ(
        world.Count(world.TakeLines(), "=============== Checking Internet at http://127.0.0.1:1/ ==============="), 1);
}

// While a check runs, another call is told at once that the check is busy; once the internet is reached, every
// call is told so at once, with no request.
TEST_F(Connectivity, ACallWhileOneRunsIsAnsweredAtOnceAndASuccessIsKept) {
    world.Addresses({world.server.Url("/ok")});
    world.StartWithoutController();
    Network::IsAvailable([this](ConnectionResult r) { answers.push_back(r); });
    std::vector<ConnectionResult> during;
    // No frame is pumped between the two calls, so the first check is still out and `during` has
    // to be filled inside the call itself.
    Network::IsAvailable([&](ConnectionResult r) { during.push_back(r); });
    EXPECT_EQ(during, std::vector<ConnectionResult>{ConnectionResult::NetorkCardDisabled});
    world.PumpUntil([&] { return world.engine.RunningSequenceCount() == 0; });
    EXPECT_EQ(answers, std::vector<ConnectionResult>{ConnectionResult::Working});

    world.TakeLines();
    std::vector<ConnectionResult> after;
    Network::IsAvailable([&](ConnectionResult r) { after.push_back(r); });
    EXPECT_EQ(after, std::vector<ConnectionResult>{ConnectionResult::Working});
    EXPECT_TRUE(world.TakeLines().empty());
    EXPECT_EQ(world.engine.RunningSequenceCount(), 0u);
}

TEST_F(Connectivity, AnAddressNamingGoogleAddsItsOwnLine) {
    for (const char* path : {"/google", "/ok"}) {
        SCOPED_TRACE(path);
        // Without the reset the success of the first pass would be kept, and the second pass would
        // answer with no request and no line. The scene started in the first pass serves both.
        AdConstants::ResetForTests();
        world.Addresses({world.server.Url(path)});
        if (std::string(path) == "/google") world.StartWithoutController();
        world.TakeLines();
        Check();
        const auto lines = world.TakeLines();
        EXPECT_EQ(world.Count(lines, "=============== GOOGLE IS WORKING ==============="),
                  path == std::string("/google"));
        EXPECT_EQ(
            world.Count(lines, "=============== Working Internet at " + world.server.Url(path) + " ==============="),
            1);
    }
}

// With no address to try no routine could ever answer: the check answers at once that nothing was reached.
TEST_F(Connectivity, AnEmptyAddressListAnswersAtOnce) {
    world.Addresses({});
    world.StartWithoutController();
    Network::IsAvailable([this](ConnectionResult r) { answers.push_back(r); });
    EXPECT_EQ(answers, std::vector<ConnectionResult>{ConnectionResult::CannotReachWebsite});
    EXPECT_FALSE(AdConstants::isInternetBeingChecked);
}

// The logo asks the ad layer for a check as the game starts: told at once while the controller's own check runs,
// and that the internet is there once it has answered.
TEST_F(Connectivity, TheLogoAsksTheAdLayerForACheck) {
    world.engine.RegisterScene("Logo", [](Scene& scene) { scene.Create("Logo").Add<SplashLogoScenee>(); });
    world.Start();
    world.TakeLines();
    world.engine.LoadScene("Logo");
    world.Frames(2);
    EXPECT_EQ(world.TakeLines(), std::vector<std::string>{"Internet Not Available"});  // the controller's check runs
    ASSERT_TRUE(world.PumpUntil([&] { return AdConstants::isInternetAvaialble; }));
    world.engine.LoadScene("Logo");
    world.Frames(2);
    EXPECT_TRUE(world.Saw("Internet Available"));
}

// With the check's addresses configured, their answer alone says whether the ads count a network as there: a
// loopback server that answers on a machine with no other way out starts the ads; a named address that fails
// keeps them off whatever the machine's interfaces say.
TEST_F(Connectivity, ConfiguredAddressesDecideWhetherTheNetworkIsThere) {
    const struct {
        const char* what;
        const char* path;
        NetworkReachabilityState machine;
        bool reachable;
    } cases[] = {
        {"a loopback address that answers, no other way out", "/ok", NetworkReachabilityState::NotReachable, true},
        {"a named address that fails, a network up", "/missing", NetworkReachabilityState::ReachableViaLocalAreaNetwork,
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        AdLayerWorld ads;
        ads.Addresses({ads.server.Url("/google")});  // the shipped list, not asked
        NetworkReachability::Override(c.machine);
        WebsiteSettings::Configured = {ads.server.Url(c.path)};
        ads.Start();
        const char* outcome = c.reachable ? "------ ADS INITIALIZING COMPLETED SUCCESSFULLY -------"
                                          : "------ ADS INITIALIZING FAILED -------";
        ASSERT_TRUE(ads.PumpUntil([&] { return ads.Saw(outcome); }));
        EXPECT_EQ(AdConstants::isInternetReachable(), c.reachable);
        EXPECT_EQ(AdConstants::GetInternetStatus(), c.reachable);
        EXPECT_TRUE(ads.Saw("=============== Checking Internet at " + ads.server.Url(c.path) + " ==============="));
        EXPECT_FALSE(ads.Saw("=============== Checking Internet at " + ads.server.Url("/google") + " ==============="));
        WebsiteSettings::Configured.clear();
    }
}

}  // namespace carlot::testing
