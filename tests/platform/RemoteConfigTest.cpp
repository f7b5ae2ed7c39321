#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/net/HttpDates.h"
#include "platform/services/OfrepRemoteConfig.h"
#include "platform/services/RemoteConfig.h"
#include "platform/store/PreferencesStore.h"
#include "tests/platform/LoopbackServer.h"
#include "tests/platform/RuntimeFixture.h"

namespace carlot::testing {

namespace {

// One entry for each shape the reader must handle: true, false, an error in place of a value, an
// object and a plain string.
constexpr const char* kFlags = R"({"flags": [
    {"key": "Banner_Ad_Active", "value": true, "reason": "STATIC", "variant": "on"},
    {"key": "CarSold_Ad_Active", "value": false, "reason": "STATIC"},
    {"key": "Broken_Ad_Active", "errorCode": "PARSE_ERROR", "errorDetails": "bad rule"},
    {"key": "DeviceSettings_Json", "value": {"platform": "Android"}},
    {"key": "Greeting", "value": "hello"}]})";

// An OFREP server on the loopback: what it answers is the test's to set.
class Ofrep : public ::testing::Test {
protected:
    // The handler reads the fixture's fields on every request, so a test can change status, body,
    // headers or etag after the server has started.
    void SetUp() override {
        server.Http().Post("/ofrep/v1/evaluate/flags", [this](const httplib::Request& req, httplib::Response& res) {
            server.Hit();
            // Recorded before the stall and the 304 branch, so these fields are filled whichever
            // way the request ends.
            lastIfNoneMatch = req.get_header_value("If-None-Match");
            lastApiKey = req.get_header_value("X-API-Key");
            lastBody = req.body;
            if (stall) server.Stall();
            // A matching tag gets a bare 304 with no flags, so the client has to go on with the
            // set it already holds.
            if (!etag.empty() && lastIfNoneMatch == etag) {
                res.status = 304;
                return;
            }
            res.status = status;
            for (const auto& [name, value] : headers) res.set_header(name, value);
            if (!etag.empty()) res.set_header("ETag", etag);
            res.set_content(body, "application/json");
        });
        server.Start();
        OfrepSettings settings;
        settings.BaseUrl = server.Url("/");
        settings.ApiKey = "secret-key";
        settings.TargetingKey = "install-1";
        remote().SetProvider(
            std::make_unique<OfrepRemoteConfig>(settings, engine.Service<HttpClient>(), engine.Logger()));
    }

    RemoteConfig& remote() { return engine.Service<RemoteConfig>(); }

    // Fetches and waits for the continuation.
    std::optional<RemoteFetchTask> Fetch() {
        // Stays empty if the callback never came while pumping, which is why callers assert on the
        // result before they dereference it.
        std::optional<RemoteFetchTask> task;
        remote().FetchAsync(0, [&](const RemoteFetchTask& t) { task = t; });
        PumpUntil(engine, [&] { return task.has_value(); });
        return task;
    }

    // Declared before the engine, so it is destroyed after it and outlives the engine's HTTP
    // client.
    LoopbackServer server;
    Engine engine{QuietOptions()};
    int status = 200;
    std::string body = kFlags;
    // While empty, no ETag header is sent and no request is answered with 304.
    std::string etag;
    std::vector<std::pair<std::string, std::string>> headers;
    bool stall = false;
    std::string lastIfNoneMatch, lastApiKey, lastBody;
};

}  // namespace

TEST_F(Ofrep, AFetchedSetIsReadByKeyOnceActivatedAndFailedFlagsAreLeftOut) {
    EXPECT_FALSE(remote().GetBool("Banner_Ad_Active"));  // never activated: every switch is false
    auto task = Fetch();
    ASSERT_TRUE(task);
    EXPECT_TRUE(task->IsCompleted());
    EXPECT_EQ(remote().Info().LastStatus, LastFetchStatus::Success);
    EXPECT_EQ(lastApiKey, "secret-key");
    EXPECT_NE(lastBody.find("\"targetingKey\":\"install-1\""), std::string::npos) << lastBody;
    EXPECT_FALSE(remote().GetBool("Banner_Ad_Active"));  // fetched, not yet active

    bool changed = false;
    // The new values count inside this call, but the callback's result is checked only after a
    // frame has run.
    remote().ActivateAsync([&](bool c) { changed = c; });
    EXPECT_TRUE(remote().GetBool("Banner_Ad_Active"));  // at once
    engine.Frame(1.0f / 60);
    EXPECT_TRUE(changed);
    // False by value, false because its evaluation failed, and false because the key is unknown:
    // GetBool does not tell these apart, so the size check below shows that the failed flag was
    // dropped.
    EXPECT_FALSE(remote().GetBool("CarSold_Ad_Active"));
    EXPECT_FALSE(remote().GetBool("Broken_Ad_Active"));
    EXPECT_FALSE(remote().GetBool("Never_Fetched"));
    EXPECT_EQ(remote().GetValue("Greeting").StringValue(), "hello");
    // An object is handed back as compact JSON text, without the space that follows the colon in
    // kFlags.
    EXPECT_EQ(remote().GetValue("DeviceSettings_Json").StringValue(), R"({"platform":"Android"})");
    // Five flags were sent and one carried an errorCode, which leaves four.
    ASSERT_EQ(remote().AllValues().size(), 4u);
    EXPECT_EQ(remote().AllValues()[0].first, "Banner_Ad_Active");
}

// Each value keeps the type it was served as, in this run and the next: a query of another type reads the default
// and is told once per key; any value reads as text, an object as its JSON text.
TEST_F(Ofrep, AValueOfAnotherTypeThanAskedForReadsAsTheDefault) {
    body = R"({"flags": [
        {"key": "Bool", "value": true}, {"key": "Yes", "value": "yes"}, {"key": "TrueText", "value": "true"},
        {"key": "One", "value": 1}, {"key": "Half", "value": 0.5}, {"key": "Two", "value": "2"},
        {"key": "Profile", "value": {"platform": "Android"}}]})";
    ASSERT_TRUE(Fetch());
    remote().ActivateAsync({});
    const std::string stored = engine.Prefs().GetString(RemoteConfig::kActiveKey);
    Engine next(QuietOptions());
    next.Prefs().SetString(RemoteConfig::kActiveKey, stored);
    for (RemoteConfig* config : {&remote(), &next.Service<RemoteConfig>()}) {
        SCOPED_TRACE(config == &remote() ? "as fetched" : "as kept for the next run");
        const struct {
            const char* key;
            bool flag;
            double number;
            const char* text;
        } cases[] = {
            {"Bool", true, -1, "true"},
            {"Yes", false, -1, "yes"},
            {"TrueText", false, -1, "true"},
            {"One", false, 1, "1"},
            {"Half", false, 0.5, "0.5"},
            {"Two", false, -1, "2"},
            {"Profile", false, -1, R"({"platform":"Android"})"},
            {"Missing", false, -1, ""},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.key);
            EXPECT_EQ(config->GetBool(c.key), c.flag);
            EXPECT_EQ(config->GetBool(c.key), c.flag);
            EXPECT_EQ(config->GetNumber(c.key, -1), c.number);
            EXPECT_EQ(config->GetValue(c.key).StringValue(), c.text);
        }
    }
    std::vector<std::string> told;
    for (const auto& line : engine.Logger().TakeCaptured())
        if (line.text.find("is served as") != std::string::npos) told.push_back(line.text);
    EXPECT_EQ(
        told,
        (std::vector<std::string>{
            R"(The remote switch "Bool" is served as a boolean (true), not a number: it reads as the default)",
            R"(The remote switch "Yes" is served as a string (yes), not a boolean: it reads as the default)",
            R"(The remote switch "TrueText" is served as a string (true), not a boolean: it reads as the default)",
            R"(The remote switch "One" is served as a number (1), not a boolean: it reads as the default)",
            R"(The remote switch "Half" is served as a number (0.5), not a boolean: it reads as the default)",
            R"(The remote switch "Two" is served as a string (2), not a boolean: it reads as the default)",
            R"(The remote switch "Profile" is served as an object ({"platform":"Android"}), not a boolean: it reads as the default)",
        }));
}

// A set kept by an earlier version held every value as text: each reads again as the type its text spells.
TEST_F(Ofrep, ASetKeptAsTextReadsWithTheTypesItsTextsSpell) {
    Engine next(QuietOptions());
    next.Prefs().SetString(
        RemoteConfig::kActiveKey,
        R"({"etag":"","flags":[{"key":"Banner_Ad_Active","value":"true"},)"
        R"({"key":"Greeting","value":"hello"},{"key":"Profile","value":"{\"platform\":\"Ios\"}"}]})");
    RemoteConfig& config = next.Service<RemoteConfig>();
    EXPECT_TRUE(config.GetBool("Banner_Ad_Active"));
    EXPECT_EQ(config.GetValue("Greeting").StringValue(), "hello");
    EXPECT_EQ(config.GetValue("Profile").StringValue(), R"({"platform":"Ios"})");
}

// A server's texts reach the log as text of one line each, and thousands of failed flags as a few lines.
TEST_F(Ofrep, FailedFlagsAreToldInAFewLinesOfTheirOwn) {
    body = R"({"flags": [{"key": "Evil\n[error] forged\u001b[2J", "errorCode": "GENERAL\r\n[info] also forged"})";
    for (int i = 0; i < 6000; ++i) body += R"(, {"key": "F)" + std::to_string(i) + R"(", "errorCode": "GENERAL"})";
    body += R"(, {"key": "Banner_Ad_Active", "value": true}]})";
    engine.Logger().TakeCaptured();
    ASSERT_TRUE(Fetch());
    remote().ActivateAsync({});
    EXPECT_TRUE(remote().GetBool("Banner_Ad_Active"));
    std::vector<std::string> warnings;
    for (const auto& line : engine.Logger().TakeCaptured())
        if (line.level == LogLevel::Warning) warnings.push_back(line.text);
    const std::string source = "the OFREP server at " + server.Url();
    ASSERT_EQ(warnings.size(), 6u);
    EXPECT_EQ(warnings[0], source +
                               R"(: the switch "Evil?[error] forged?[2J" failed on the server ("GENERAL\r\n[info] )"
                               R"(also forged"): left out of the set)");
    EXPECT_EQ(warnings[5], source + ": 5996 more switches left out of the set (6001 in all)");
}

// The activated set is the store's: the next run starts with it, and revalidates it by its ETag.
TEST_F(Ofrep, TheActivatedSetOutlivesTheRunAndIsRevalidatedByItsETag) {
    // The quotes belong to the tag, and the handler compares the whole string including them.
    etag = "\"set-7\"";
    ASSERT_TRUE(Fetch());
    remote().ActivateAsync({});
    // This string is all that the second engine is given from the first, so it must carry the tag
    // as well as the values.
    const std::string stored = engine.Prefs().GetString(RemoteConfig::kActiveKey);

    Engine next(QuietOptions());
    next.Prefs().SetString(RemoteConfig::kActiveKey, stored);
    RemoteConfig& again = next.Service<RemoteConfig>();
    // Read before any provider is set or fetch made, so the value can only come from the stored
    // set.
    EXPECT_TRUE(again.GetBool("Banner_Ad_Active"));
    OfrepSettings settings;
    settings.BaseUrl = server.Url();
    again.SetProvider(std::make_unique<OfrepRemoteConfig>(settings, next.Service<HttpClient>(), next.Logger()));
    std::optional<RemoteFetchTask> task;
    again.FetchAsync(0, [&](const RemoteFetchTask& t) { task = t; });
    ASSERT_TRUE(PumpUntil(next, [&] { return task.has_value(); }));
    EXPECT_EQ(lastIfNoneMatch, "\"set-7\"");
    EXPECT_TRUE(task->IsCompleted());
    EXPECT_EQ(again.Info().LastStatus, LastFetchStatus::Success);
    // Activating after a 304 must keep the stored values, not replace them with an empty set.
    again.ActivateAsync({});
    EXPECT_TRUE(again.GetBool("Banner_Ad_Active"));
}

TEST_F(Ofrep, AStoredSetThatIsNotJsonReadsEverySwitchFalse) {
    Engine next(QuietOptions());
    // Written before the service is first asked for, so the bad text is already there when the set
    // is loaded.
    next.Prefs().SetString(RemoteConfig::kActiveKey, "{not json");
    EXPECT_FALSE(next.Service<RemoteConfig>().GetBool("Banner_Ad_Active"));
    bool told = false;
    for (const auto& line : next.Logger().Captured())
        told |= line.level == LogLevel::Error &&
                line.text.find("every remote switch reads false until a set is fetched and activated again") !=
                    std::string::npos;
    EXPECT_TRUE(told);
}

TEST_F(Ofrep, EveryRefusalOfTheServerIsAFailureWithItsReason) {
    // Each reason is a fragment searched for in the fault text. The last two cases answer 200, so
    // there it is the body alone that makes the fetch fail.
    const struct {
        const char* what;
        int status;
        std::string body;
        const char* reason;
    } cases[] = {
        {"bad request", 400, R"({"errorCode": "INVALID_CONTEXT", "errorDetails": "no key"})",
         "refused the request (INVALID_CONTEXT: no key)"},
        {"credentials", 401, "", "refused the game's credentials (401)"},
        {"server fault", 500, R"({"errorDetails": "down"})", "answered 500 (down)"},
        {"garbage", 200, "<html>surprise</html>", "is not valid JSON"},
        {"no flags", 200, R"({"something": []})", "holds no list of flags"},
    };
    // All cases share one engine, so an ordinary failure must not hold back the next fetch the way
    // throttling does.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        status = c.status;
        body = c.body;
        auto task = Fetch();
        ASSERT_TRUE(task);
        EXPECT_TRUE(task->IsFaulted);
        EXPECT_NE(task->Fault.find(c.reason), std::string::npos) << task->Fault;
        EXPECT_EQ(remote().Info().LastStatus, LastFetchStatus::Failure);
        EXPECT_EQ(remote().Info().LastFailureReason, FetchFailureReason::Error);
        // The key goes out with the requests, but must not turn up in the fault text.
        EXPECT_EQ(task->Fault.find("secret-key"), std::string::npos);
    }
}

// A redirect is a failed fetch, told with where it pointed: the key and the question go nowhere else, and the set
// held stays.
TEST_F(Ofrep, ARedirectIsAFailedFetchAndTheSetHeldStays) {
    ASSERT_TRUE(Fetch());
    remote().ActivateAsync({});
    LoopbackServer elsewhere;
    elsewhere.Http().Post("/ofrep/v1/evaluate/flags", [&](const httplib::Request&, httplib::Response& res) {
        elsewhere.Hit();
        res.set_content(R"({"flags": [{"key": "Banner_Ad_Active", "value": false}]})", "application/json");
    });
    elsewhere.Start();
    for (int redirect : {301, 302, 307, 308}) {
        SCOPED_TRACE(redirect);
        status = redirect;
        body = "";
        headers = {{"Location", elsewhere.Url("/ofrep/v1/evaluate/flags")}};
        auto task = Fetch();
        ASSERT_TRUE(task);
        EXPECT_TRUE(task->IsFaulted);
        EXPECT_NE(task->Fault.find("answered " + std::to_string(redirect) + ", a redirect to \"" +
                                   elsewhere.Url("/ofrep/v1/evaluate/flags") + "\", which the game does not follow"),
                  std::string::npos)
            << task->Fault;
        remote().ActivateAsync({});
        EXPECT_TRUE(remote().GetBool("Banner_Ad_Active"));
    }
    EXPECT_EQ(elsewhere.Hits(), 0);
}

// 429: throttled until the time the server gives, in any of its spellings; until then no request is sent.
TEST_F(Ofrep, ATooManyRequestsAnswerThrottlesUntilItsRetryTime) {
    const std::int64_t now = WallClockSeconds();
    const struct {
        const char* header;
        std::string value;
        std::int64_t until;
    } cases[] = {
        {"Retry-After", "2099-02-07T12:00:00Z", 4074148800},
        {"Retry-Later", "Sat, 07 Feb 2099 12:00:00 GMT", 4074148800},
        {"Retry-After", "3600", now + 3600},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        // A new engine for each case, because one that is already throttled would refuse the next
        // fetch without asking the server.
        Engine fresh(QuietOptions());
        OfrepSettings settings;
        settings.BaseUrl = server.Url();
        RemoteConfig& throttled = fresh.Service<RemoteConfig>();
        throttled.SetProvider(
            std::make_unique<OfrepRemoteConfig>(settings, fresh.Service<HttpClient>(), fresh.Logger()));
        status = 429;
        headers = {{c.header, c.value}};
        std::optional<RemoteFetchTask> task;
        throttled.FetchAsync(0, [&](const RemoteFetchTask& t) { task = t; });
        ASSERT_TRUE(PumpUntil(fresh, [&] { return task.has_value(); }));
        EXPECT_TRUE(task->IsFaulted);
        EXPECT_EQ(throttled.Info().LastFailureReason, FetchFailureReason::Throttled);
        // The 3600 case counts from when the client handles the answer, slightly later than now
        // was read, hence the two seconds of tolerance.
        EXPECT_NEAR(static_cast<double>(throttled.Info().ThrottledEndTime), static_cast<double>(c.until), 2);

        const int hits = server.Hits();
        task.reset();
        throttled.FetchAsync(0, [&](const RemoteFetchTask& t) { task = t; });
        // One frame is enough here, since the refusal is made locally; the unchanged hit count
        // confirms it.
        fresh.Frame(1.0f / 60);
        ASSERT_TRUE(task);
        EXPECT_TRUE(task->IsFaulted);
        EXPECT_EQ(server.Hits(), hits);
    }
}

// The throttle is kept with the active set: the next run does not ask that server before the time it gave, and
// asks another at once.
TEST_F(Ofrep, AThrottleOutlivesTheRunForTheServerThatAskedForIt) {
    status = 429;
    headers = {{"Retry-After", "3600"}};
    auto task = Fetch();
    ASSERT_TRUE(task);
    const std::int64_t until = remote().Info().ThrottledEndTime;
    ASSERT_GT(until, WallClockSeconds());
    const std::string stored = engine.Prefs().GetString(RemoteConfig::kActiveKey);
    status = 200;
    headers.clear();
    for (const bool sameServer : {true, false}) {
        SCOPED_TRACE(sameServer ? "the same server" : "another server");
        Engine next(QuietOptions());
        next.Prefs().SetString(RemoteConfig::kActiveKey, stored);
        RemoteConfig& again = next.Service<RemoteConfig>();
        OfrepSettings settings;
        settings.BaseUrl = server.Url("/");
        if (!sameServer) settings.BaseUrl.replace(settings.BaseUrl.find("127.0.0.1"), 9, "localhost");
        again.SetProvider(std::make_unique<OfrepRemoteConfig>(settings, next.Service<HttpClient>(), next.Logger()));
        EXPECT_EQ(again.Info().ThrottledEndTime, sameServer ? until : 0);
        const int hits = server.Hits();
        std::optional<RemoteFetchTask> fetched;
        again.FetchAsync(0, [&](const RemoteFetchTask& t) { fetched = t; });
        ASSERT_TRUE(PumpUntil(next, [&] { return fetched.has_value(); }));
        EXPECT_EQ(fetched->IsFaulted, sameServer);
        EXPECT_EQ(server.Hits(), sameServer ? hits : hits + 1);
    }
}

// While a fetch waits for the server, another one completes at once with the status pending.
TEST_F(Ofrep, AFetchWhileOneIsOutstandingIsPending) {
    stall = true;
    bool first = false;
    remote().FetchAsync(0, [&](const RemoteFetchTask&) { first = true; });
    EXPECT_TRUE(remote().FetchOutstanding());
    EXPECT_EQ(remote().Info().LastStatus, LastFetchStatus::Pending);
    std::optional<RemoteFetchTask> second;
    remote().FetchAsync(0, [&](const RemoteFetchTask& t) { second = t; });
    engine.Frame(1.0f / 60);
    ASSERT_TRUE(second);
    // The task only says that this call ended without a fault; that the values are still on their
    // way shows in LastStatus.
    EXPECT_TRUE(second->IsCompleted());
    EXPECT_EQ(remote().Info().LastStatus, LastFetchStatus::Pending);
    EXPECT_FALSE(first);

    // Cancelling does not drop the first callback: it still runs on the next frame, and the fetch
    // counts as a failure.
    remote().CancelFetch();
    engine.Frame(1.0f / 60);
    EXPECT_TRUE(first);
    EXPECT_EQ(remote().Info().LastStatus, LastFetchStatus::Failure);
    // Released only after the checks, so the held answer cannot arrive before the cancellation.
    server.Release();
}

// No provider is set here, so the default source answers, and a single frame must be enough to
// complete the fetch.
TEST(RemoteConfigFile, TheShippedFileHoldsEverySwitchAndTheDeviceSettings) {
    Engine engine(QuietOptions());
    RemoteConfig& remote = engine.Service<RemoteConfig>();
    std::optional<RemoteFetchTask> task;
    remote.FetchAsync(0, [&](const RemoteFetchTask& t) { task = t; });
    engine.Frame(1.0f / 60);
    ASSERT_TRUE(task);
    EXPECT_TRUE(task->IsCompleted()) << task->Fault;
    remote.ActivateAsync({});
    EXPECT_TRUE(remote.GetBool("Banner_Ad_Active"));
    EXPECT_FALSE(remote.GetValue("DeviceSettings_Json").StringValue().empty());
    // An error logged anywhere in the run fails the test, even when the values above read
    // correctly.
    for (const auto& line : engine.Logger().Captured()) EXPECT_NE(line.level, LogLevel::Error) << line.text;
}

}  // namespace carlot::testing
