#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "platform/net/HttpClient.h"
#include "platform/net/HttpDates.h"
#include "tests/platform/LoopbackServer.h"
#include "tests/platform/RuntimeFixture.h"

namespace carlot::testing {

namespace {

class Http : public ::testing::Test {
protected:
    void SetUp() override {
        server.Http().Get("/hello", [](const httplib::Request&, httplib::Response& res) {
            res.set_header("ETag", "\"v1\"");
            res.set_content("hello", "text/plain");
        });
        server.Http().Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(req.get_header_value("X-Test") + ":" + req.body, "text/plain");
        });
        server.Http().Get("/missing", [](const httplib::Request&, httplib::Response& res) { res.status = 404; });
        server.Http().Get("/stall", [this](const httplib::Request&, httplib::Response& res) {
            server.Stall();
            res.set_content("late", "text/plain");
        });
        server.Http().Get("/big", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(64 * 1024, 'x'), "text/plain");
        });
        server.Http().Get(R"(/hop/(\d+))", [this](const httplib::Request& req, httplib::Response& res) {
            const int left = std::stoi(req.matches[1]);
            if (left == 0)
                res.set_content("arrived", "text/plain");
            else
                res.set_redirect(server.Url("/hop/" + std::to_string(left - 1)));
        });
        server.Http().Get("/set-cookie", [](const httplib::Request&, httplib::Response& res) {
            res.set_header("Set-Cookie", "seen=1; Path=/");
        });
        server.Http().Get("/cookie", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(req.get_header_value("Cookie"), "text/plain");
        });
        server.Http().Get("/slow", [](const httplib::Request&, httplib::Response& res) {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            res.set_content("late", "text/plain");
        });
        server.Start();
    }

    // Sends and waits, frame by frame, for the completion.
    std::optional<HttpResponse> Fetch(HttpRequest request, double wallSeconds = 10) {
        // Stays empty if no completion came within the wall time, so callers assert on it before
        // reading the response. A failed request still gives a response, with its outcome and
        // error filled in.
        std::optional<HttpResponse> got;
        http.Send(std::move(request), [&](const HttpResponse& r) { got = r; });
        PumpUntil(
            engine, [&] { return got.has_value(); }, wallSeconds);
        return got;
    }
    static HttpRequest Get(std::string url) {
        HttpRequest r;
        r.Url = std::move(url);
        return r;
    }

    // Members are destroyed in reverse order, so the engine and its client go before the server
    // they talk to. The reference comes last because it is taken from the engine.
    LoopbackServer server;
    Engine engine{QuietOptions()};
    HttpClient& http = engine.Service<HttpClient>();
};

}  // namespace

// On the run's own clock the frames run far ahead of the machine's time; a frame that would carry the run past a
// request's time-out waits for its answer instead, so a server slower than the frames is never timed out.
TEST_F(Http, ARunOnItsOwnClockWaitsAtARequestsTimeOutForTheAnswer) {
    HttpRequest slow = Get(server.Url("/slow"));
    slow.TimeoutSeconds = 1;
    std::optional<HttpResponse> got;
    double answeredAt = 0;
    http.Send(slow, [&](const HttpResponse& r) {
        got = r;
        answeredAt = engine.Clock().RealTime;
    });
    for (int frame = 0; frame < 600 && !got; ++frame) engine.Frame(1.0f / 60);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->Outcome, HttpOutcome::Answered) << got->Error;
    EXPECT_EQ(got->Body, "late");
    EXPECT_LE(answeredAt, 1 + 1.5 / 60);
}

TEST_F(Http, AnswersComeOnTheMainThreadWithStatusBodyAndHeaders) {
    auto hello = Fetch(Get(server.Url("/hello")));
    ASSERT_TRUE(hello);
    EXPECT_TRUE(hello->Ok());
    EXPECT_EQ(hello->Body, "hello");
    // Asked for in lower case although the route sets "ETag": header names are matched without
    // regard to case.
    EXPECT_EQ(hello->Header("etag"), "\"v1\"");

    HttpRequest post = Get(server.Url("/echo"));
    post.Method = "POST";
    post.Body = "{\"a\":1}";
    post.Headers.emplace_back("X-Test", "sent");
    auto echo = Fetch(post);
    ASSERT_TRUE(echo);
    EXPECT_EQ(echo->Body, "sent:{\"a\":1}");

    auto missing = Fetch(Get(server.Url("/missing")));
    ASSERT_TRUE(missing);
    // A 404 is still an answer: the outcome tells whether the exchange worked, and Ok also looks
    // at the status.
    EXPECT_EQ(missing->Outcome, HttpOutcome::Answered);
    EXPECT_EQ(missing->Status, 404);
    EXPECT_FALSE(missing->Ok());
    EXPECT_EQ(http.InFlight(), 0u);
}

// Whatever a server does, the request ends in a failure with its reason, and nothing else goes wrong.
TEST_F(Http, ServersThatFailEndInAFailureNeverACrash) {
    // An empty answer makes the raw server close the connection without writing a byte.
    RawServer drops("");
    RawServer garbage("this is not HTTP at all\r\n\r\n\x01\x02\x03");
    HttpRequest stalled = Get(server.Url("/stall"));
    // Half a second is far below the thirty that Stall may hold the answer, so the client's
    // time-out has to end this request.
    stalled.TimeoutSeconds = 0.5;
    HttpRequest capped = Get(server.Url("/big"));
    // The route sends 64 * 1024 = 65536 bytes, well past this cap. The loop below expects an empty
    // body, so the part already received is not handed over.
    capped.MaxBodyBytes = 1000;
    const struct {
        const char* what;
        HttpRequest request;
        HttpOutcome outcome;
    } cases[] = {
        {"drops the connection", Get(drops.Url()), HttpOutcome::NetworkError},
        {"answers garbage", Get(garbage.Url()), HttpOutcome::NetworkError},
        {"stalls past the time-out", stalled, HttpOutcome::TimedOut},
        {"sends a body past the cap", capped, HttpOutcome::TooLarge},
        {"refuses the connection", Get("http://127.0.0.1:1/"), HttpOutcome::NetworkError},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto got = Fetch(c.request);
        ASSERT_TRUE(got);
        EXPECT_EQ(got->Outcome, c.outcome);
        EXPECT_FALSE(got->Error.empty());
        EXPECT_TRUE(got->Body.empty());
    }
}

TEST_F(Http, OnlyHttpAndHttpsOnTheLoopbackAreFetchedHere) {
    // The first three are turned down for their form, the last two for their host. The host cases
    // depend on the loopback-only setting that the test binary puts in its environment.
    const struct {
        const char* url;
        const char* problem;
    } cases[] = {
        {"file:///etc/passwd", "is not an http or https address"},
        {"ftp://127.0.0.1/x", "is not an http or https address"},
        {"not a url", "is not a web address"},
        {"https://www.example.com/", "is not on the loopback address"},
        {"http://10.0.0.1/", "is not on the loopback address"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        auto got = Fetch(Get(c.url));
        ASSERT_TRUE(got);
        EXPECT_EQ(got->Outcome, HttpOutcome::Refused);
        EXPECT_NE(got->Error.find(c.problem), std::string::npos) << got->Error;
    }
    // An empty text means the address is accepted. The name localhost and the bracketed IPv6 form
    // count as loopback too.
    EXPECT_EQ(HttpClient::CheckAddress("http://localhost:8080/a"), "");
    EXPECT_EQ(HttpClient::CheckAddress("http://[::1]:8080/a"), "");
}

TEST_F(Http, RedirectsAreFollowedUpToTheCap) {
    HttpRequest near = Get(server.Url("/hop/2"));
    // Two redirects are needed and two allowed, so the cap itself is still within bounds. The
    // request below needs five and must stop early.
    near.MaxRedirects = 2;
    auto arrived = Fetch(near);
    ASSERT_TRUE(arrived);
    EXPECT_EQ(arrived->Body, "arrived");

    HttpRequest far = Get(server.Url("/hop/5"));
    far.MaxRedirects = 2;
    auto stopped = Fetch(far);
    ASSERT_TRUE(stopped);
    EXPECT_NE(stopped->Outcome, HttpOutcome::Answered);
}

// A redirect takes the request's headers along only to the server it was sent to; a request with a body is not
// sent on at all, and nothing goes to an address the first could not have gone to.
TEST_F(Http, RedirectsKeepTheRequestsHeadersWithItsServerAndGoNowhereElse) {
    LoopbackServer other;
    std::string otherKey = "not asked";
    other.Http().Get("/landed", [&](const httplib::Request& req, httplib::Response& res) {
        other.Hit();
        otherKey = req.get_header_value("X-API-Key");
        res.set_content("landed", "text/plain");
    });
    other.Http().Post("/landed", [&](const httplib::Request&, httplib::Response&) { other.Hit(); });
    other.Start();
    std::string sameKey;
    server.Http().Get("/same", [&](const httplib::Request& req, httplib::Response& res) {
        sameKey = req.get_header_value("X-API-Key");
        res.set_content("same", "text/plain");
    });
    for (const char* path : {"/to-same", "/to-other", "/to-far"}) {
        auto answer = [&, path = std::string(path)](const httplib::Request&, httplib::Response& res) {
            res.status = path == "/to-other" ? 307 : 302;
            res.set_header("Location", path == "/to-same"    ? server.Url("/same")
                                       : path == "/to-other" ? other.Url("/landed")
                                                             : std::string("http://10.255.255.1:8080/landed"));
        };
        server.Http().Get(path, answer);
        server.Http().Post(path, answer);
    }

    HttpRequest same = Get(server.Url("/to-same"));
    same.Headers.emplace_back("X-API-Key", "secret");
    auto sameAnswer = Fetch(same);
    ASSERT_TRUE(sameAnswer);
    EXPECT_EQ(sameAnswer->Body, "same");
    EXPECT_EQ(sameKey, "secret");

    HttpRequest elsewhere = Get(server.Url("/to-other"));
    elsewhere.Headers.emplace_back("X-API-Key", "secret");
    auto landed = Fetch(elsewhere);
    ASSERT_TRUE(landed);
    EXPECT_EQ(landed->Body, "landed");
    EXPECT_EQ(otherKey, "");

    HttpRequest post = Get(server.Url("/to-other"));
    post.Method = "POST";
    post.Body = "{}";
    auto posted = Fetch(post);
    ASSERT_TRUE(posted);
    EXPECT_EQ(posted->Outcome, HttpOutcome::Answered);
    EXPECT_EQ(posted->Status, 307);
    EXPECT_EQ(posted->Header("location"), other.Url("/landed"));
    EXPECT_EQ(other.Hits(), 1);  // the GET only

    auto far = Fetch(Get(server.Url("/to-far")));
    ASSERT_TRUE(far);
    EXPECT_EQ(far->Outcome, HttpOutcome::Refused);
    EXPECT_NE(far->Error.find("a redirect to \"http://10.255.255.1:8080/landed\" is not on the loopback address"),
              std::string::npos)
        << far->Error;
}

TEST(HttpRedirects, NeverDropTheEncryptionNorLeaveTheWeb) {
    const struct {
        const char* from;
        const char* to;
        const char* refusal;
    } cases[] = {
        {"http://127.0.0.1/a", "http://127.0.0.1:81/b", ""},
        {"http://127.0.0.1/a", "https://127.0.0.1/b", ""},
        {"https://127.0.0.1/a", "https://localhost/b", ""},
        {"https://127.0.0.1/a", "http://127.0.0.1/b", "would drop the encryption"},
        {"http://127.0.0.1/a", "file:///etc/passwd", "is not an http or https address"},
        {"http://127.0.0.1/a", "http://carlot.invalid/b", "is not on the loopback address"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.to);
        const std::string refusal = HttpClient::RedirectRefusal(c.from, c.to);
        if (*c.refusal)
            EXPECT_NE(refusal.find(c.refusal), std::string::npos) << refusal;
        else
            EXPECT_EQ(refusal, "");
    }
}

TEST_F(Http, ClearingCookiesForgetsWhatServersSet) {
    ASSERT_TRUE(Fetch(Get(server.Url("/set-cookie"))));
    auto kept = Fetch(Get(server.Url("/cookie")));
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->Body, "seen=1");
    HttpRequest cleared = Get(server.Url("/cookie"));
    // Clearing takes effect before this request is sent, so the server already sees no Cookie
    // header and echoes an empty body.
    cleared.ClearCookies = true;
    auto forgotten = Fetch(cleared);
    ASSERT_TRUE(forgotten);
    EXPECT_EQ(forgotten->Body, "");
}

// A stalled server holds no frame: two seconds of frames play while the server still holds the request (a frame that
// waited for the answer would return only once the stall ended), and a cancelled request never completes. How long
// a frame takes meanwhile is measured in bench/ (BM_GamePlayFrameWhileTheFetchStalls).
TEST_F(Http, AStalledServerNeverHoldsAFrame) {
    bool completed = false;
    const HttpRequestId id = http.Send(Get(server.Url("/stall")), [&](const HttpResponse&) { completed = true; });
    ASSERT_TRUE(PumpUntil(engine, [&] { return server.Stalled() == 1; })) << "the request reaches the server";
    for (int i = 0; i < 120; ++i) engine.Frame(1.0f / 60.0f);
    EXPECT_EQ(server.Stalled(), 1) << "the frames waited for the stalled server";
    EXPECT_FALSE(completed);
    EXPECT_EQ(http.InFlight(), 1u);
    http.Cancel(id);
    server.Release();
    for (int i = 0; i < 30; ++i) engine.Frame(1.0f / 60.0f);
    EXPECT_FALSE(completed);
    EXPECT_EQ(http.InFlight(), 0u);
}

TEST(HttpDates, RetryAfterTakesSecondsDateTimesAndHttpDates) {
    // The expected values are offsets from this noon: 12:30 is 1800 seconds later, and 14:30 at
    // +02:00 is the same moment. A fraction of a second is dropped, and a negative count or
    // unknown text gives no time at all.
    const std::int64_t now = 1707307200;  // 2024-02-07T12:00:00Z
    const struct {
        const char* text;
        std::optional<std::int64_t> until;
    } cases[] = {
        {"120", now + 120},
        {"2024-02-07T12:30:00Z", now + 1800},
        {"2024-02-07T12:30:00.250Z", now + 1800},
        {"2024-02-07T14:30:00+02:00", now + 1800},
        {"Wed, 07 Feb 2024 13:00:00 GMT", now + 3600},
        {"soon", std::nullopt},
        {"-5", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseRetryAfter(c.text, now), c.until);
    }
    EXPECT_EQ(UtcText(now), "2024-02-07T12:00:00Z");
}

}  // namespace carlot::testing
