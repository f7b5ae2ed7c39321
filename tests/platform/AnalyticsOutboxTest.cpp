#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <deque>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>

#include "platform/core/Log.h"
#include "platform/core/MainThreadDispatcher.h"
#include "platform/net/HttpClient.h"
#include "platform/services/AnalyticsOutbox.h"
#include "platform/services/AnalyticsUploader.h"
#include "platform/store/Json.h"
#include "tests/platform/LoopbackServer.h"

namespace carlot::testing {

namespace {

// Left at its defaults this is a plain 200 with an empty body. The case tables fill the members by
// position, so their order matters.
struct Answer {
    int status = 200;
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;
    bool stall = false;  ///< held until the server is released
};

// A collector on the loopback: answers from a script (then 200), and keeps the event names and ids of every
// request in the order they came.
class Collector {
public:
    // The handler runs on the server's thread while the test thread asks for counts and names, so
    // the script and the records are touched under the mutex.
    Collector() {
        server.Http().Post("/v1/logs", [this](const httplib::Request& req, httplib::Response& res) {
            Answer answer;
            {
                std::lock_guard lock(m_mutex);
                if (!script.empty()) {
                    answer = script.front();
                    script.pop_front();
                }
                // Recorded before any stall, so a request that never gets its answer in time still
                // counts as having arrived.
                requests.push_back(Read(req.body));
                contentTypes.push_back(req.get_header_value("Content-Type"));
            }
            // Must stay outside the lock: a handler held here with the mutex would block
            // Requests() and Names() on the test thread until the release.
            if (answer.stall) server.Stall();
            res.status = answer.status;
            for (const auto& [name, value] : answer.headers) res.set_header(name, value);
            res.set_content(answer.body, "application/json");
        });
        server.Start();
    }

    struct Record {
        std::string name, id;
        std::vector<std::string> attributes;  ///< "key=value" in order, event.id left out
    };
    // Reads only the first resource and the first scope, so records placed in further ones would
    // be missed. The event id differs for each event and is kept apart, which lets the other
    // attributes be compared with a fixed list, such as "value=0.01" for a double.
    static std::vector<Record> Read(const std::string& body) {
        std::vector<Record> records;
        JsonDocument document = JsonDocument::Parse(body, "request");
        for (const JsonValue& r : document.Root()["resourceLogs"][0]["scopeLogs"][0]["logRecords"].Elements()) {
            Record record{r["eventName"].Text(), "", {}};
            for (const JsonValue& a : r["attributes"].Elements()) {
                const JsonValue v = a["value"];
                if (a["key"].Text() == "event.id")
                    record.id = v["stringValue"].Text();
                else
                    record.attributes.push_back(
                        a["key"].Text() + "=" +
                        (v.Has("doubleValue") ? v["doubleValue"].Dump() : v["stringValue"].Text()));
            }
            records.push_back(std::move(record));
        }
        return records;
    }

    // Joins the requests in order of arrival, so a batch that is sent twice appears twice.
    std::vector<std::string> Names() {
        std::lock_guard lock(m_mutex);
        std::vector<std::string> names;
        for (const auto& request : requests)
            for (const auto& r : request) names.push_back(r.name);
        return names;
    }
    std::size_t Requests() {
        std::lock_guard lock(m_mutex);
        return requests.size();
    }

    LoopbackServer server;
    std::deque<Answer> script;
    // One entry per request, at the same index as in contentTypes. Tests read both directly,
    // without the lock, so they must first wait until the requests they expect have been dealt
    // with.
    std::vector<std::vector<Record>> requests;
    std::vector<std::string> contentTypes;

private:
    std::mutex m_mutex;
};

// The process id keeps test programs running side by side apart, and the counter does so for calls
// within one program. Clearing first matters because a process id can be reused and find an old
// directory.
std::filesystem::path FreshDir() {
    static int n = 0;
    auto dir = std::filesystem::temp_directory_path() /
               ("carlot-outbox-" + std::to_string(::getpid()) + "-" + std::to_string(++n));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

// The end is left out: Numbered(0, 3) is e0, e1, e2, the names that Rig::Enqueue(0, 3) gives its
// events.
std::vector<std::string> Numbered(int from, int to) {
    std::vector<std::string> names;
    for (int i = from; i < to; ++i) names.push_back("e" + std::to_string(i));
    return names;
}

// An outbox, the HTTP client and an uploader on a clock the test moves, as a run of the game holds them.
struct Rig {
    explicit Rig(const std::string& endpoint, std::filesystem::path file = {}, std::size_t batch = 500,
                 std::uint64_t jitterSeed = 1)
        : outbox(std::move(file), log, {10000, 0.02}), http(dispatcher, &log) {
        log.Quiet = true;
        AnalyticsUploadSettings settings;
        settings.Endpoint = endpoint;
        settings.BatchSize = batch;
        settings.TimeoutSeconds = 0.5;
        settings.ServiceVersion = "0.1.0";
        settings.JitterSeed = jitterSeed;
        uploader = std::make_unique<AnalyticsUploader>(
            outbox, http, log, settings, [this] { return consent; }, [this] { return now; });
    }
    void Enqueue(int from, int to) {
        for (int i = from; i < to; ++i)
            outbox.Enqueue("service", "e" + std::to_string(i), {{"Ads", std::string("BANNER")}, {"value", 0.01}});
        outbox.Flush();
    }
    // Pumps the main thread until `done` or a few seconds of the machine's time.
    bool Until(const std::function<bool()>& done, double seconds = 5) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            dispatcher.RunPending();
            uploader->Pump();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return done();
    }

    // The log and the dispatcher come before the outbox and the HTTP client that are given them:
    // members are built in this order and destroyed in reverse.
    Log log;
    MainThreadDispatcher dispatcher;
    AnalyticsOutbox outbox;
    HttpClient http;
    std::unique_ptr<AnalyticsUploader> uploader;
    bool consent = true;
    double now = 1000;
};

}  // namespace

TEST(AnalyticsUpload, BatchesArriveInOrderAsLogRecordsAndLeaveTheOutbox) {
    Collector collector;
    Rig rig(collector.server.Url());
    rig.Enqueue(0, 1200);
    // 1200 events in batches of 500 make requests of 500, 500 and 200. The third request is
    // counted on arrival, before its answer is back, hence the wait for InFlight to end as well.
    ASSERT_TRUE(rig.Until([&] { return collector.Requests() == 3 && !rig.uploader->InFlight(); }));
    rig.outbox.Flush();

    EXPECT_EQ(collector.Names(), Numbered(0, 1200));
    ASSERT_EQ(collector.requests[0].size(), 500u);
    EXPECT_EQ(collector.requests[2].size(), 200u);
    EXPECT_EQ(collector.contentTypes[0], "application/json");
    // The event's own attributes come first, in the order given, then the channel.
    EXPECT_EQ(collector.requests[0][0].attributes,
              (std::vector<std::string>{"Ads=BANNER", "value=0.01", "event.channel=service"}));
    std::set<std::string> ids;
    for (const auto& request : collector.requests)
        for (const auto& r : request) ids.insert(r.id);
    // A set drops duplicates, so 1200 entries mean that no two events share an id.
    EXPECT_EQ(ids.size(), 1200u);
    EXPECT_EQ(rig.outbox.Size(), 0u);
    EXPECT_EQ(rig.outbox.Counter("delivered"), 1200);
}

TEST(AnalyticsUpload, TheRequestIsAnOtlpLogsExport) {
    // Nothing has to listen at this address: the test never pumps, it only asks for the body and
    // the URL.
    Rig rig("http://127.0.0.1:9");
    rig.outbox.Enqueue("service", "paid_ad_impressions_new", {{"value", 0.01}, {"currency", std::string("USD")}});
    rig.outbox.Flush();
    const auto events = rig.outbox.Oldest(10);
    JsonDocument body = JsonDocument::Parse(rig.uploader->Body(events), "body");
    const JsonValue resource = body.Root()["resourceLogs"][0]["resource"]["attributes"];
    EXPECT_EQ(resource[0]["key"].Text(), "service.name");
    EXPECT_EQ(resource[0]["value"]["stringValue"].Text(), "carlot");
    EXPECT_EQ(resource[1]["value"]["stringValue"].Text(), "0.1.0");
    const JsonValue scope = body.Root()["resourceLogs"][0]["scopeLogs"][0];
    EXPECT_EQ(scope["scope"]["name"].Text(), "carlot.analytics");
    const JsonValue record = scope["logRecords"][0];
    EXPECT_EQ(record["timeUnixNano"].Text(), std::to_string(events[0].TimeUnixNano));  // 64-bit as decimal text
    // 9 is INFO on OpenTelemetry's severity scale.
    EXPECT_EQ(record["severityNumber"].Int(), 9);
    EXPECT_EQ(record["body"]["stringValue"].Text(), "paid_ad_impressions_new");
    EXPECT_EQ(record["attributes"][0]["value"]["doubleValue"].Double(), 0.01);
    EXPECT_EQ(record["attributes"][1]["value"]["stringValue"].Text(), "USD");
    // Index 3, because the two attributes of the event and its channel take 0 to 2.
    EXPECT_EQ(record["attributes"][3]["key"].Text(), "event.id");
    EXPECT_EQ(record["attributes"][3]["value"]["stringValue"].Text(), events[0].Id);
    EXPECT_EQ(rig.uploader->Url(), "http://127.0.0.1:9/v1/logs");
}

// The game is killed after its events were enqueued and before any was sent: what had a second to be committed
// is all there at the next start, in order, and the file opens cleanly even when the kill fell mid-commit.
TEST(AnalyticsUpload, AKilledGameLosesNoEventOlderThanASecond) {
    const auto dir = FreshDir();
    const auto file = dir / "analytics-outbox.db";
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        Log log;
        log.Quiet = true;
        // Opened after the fork, so the child has an outbox of its own and shares no open file or
        // writer with the parent.
        AnalyticsOutbox outbox(file, log);  // the game's own commit pace
        for (int i = 0; i < 50; ++i) outbox.Enqueue("service", "e" + std::to_string(i));
        // A little over the second that the outbox is allowed for committing, so the first 50
        // events must be in the file.
        std::this_thread::sleep_for(std::chrono::milliseconds(1100));
        // Then events keep coming until the kill, which falls wherever the writer is.
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(600);
        for (int i = 50; std::chrono::steady_clock::now() < end; ++i) {
            outbox.Enqueue("service", "e" + std::to_string(i));
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        // SIGKILL cannot be caught, so no destructor runs and nothing is flushed on the way out.
        kill(getpid(), SIGKILL);
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Proves that the child died by a signal. An ordinary exit would mean the kill never happened.
    ASSERT_TRUE(WIFSIGNALED(status));

    Collector collector;
    Rig rig(collector.server.Url(), file);
    EXPECT_TRUE(rig.outbox.OnDisk());
    const std::size_t kept = rig.outbox.Size();
    // How many of the later events survive depends on when the kill fell, so only the lower bound
    // is fixed. The rest of the test works with the number found.
    ASSERT_GE(kept, 50u);
    ASSERT_TRUE(rig.Until([&] { return collector.Names().size() == kept && !rig.uploader->InFlight(); }));
    EXPECT_EQ(collector.Names(), Numbered(0, static_cast<int>(kept)));  // the first 50, then no gap
    // An outbox file that cannot be read is renamed to this, so its absence shows the killed
    // game's file was opened as it was.
    EXPECT_FALSE(std::filesystem::exists(dir / "analytics-outbox.db.corrupt"));
    std::filesystem::remove_all(dir);
}

// A collector that is busy, down or too slow gets the same batch again once the back-off is over, and only then.
TEST(AnalyticsUpload, AFailedOrStalledBatchGoesAgainAfterTheBackoff) {
    const struct {
        const char* what;
        Answer first;
        double wait;  ///< seconds until the retry
    } cases[] = {
        {"503", {503, "", {}, false}, 1},
        {"502", {502, "", {}, false}, 1},
        {"504", {504, "", {}, false}, 1},
        {"429 with Retry-After seconds", {429, "", {{"Retry-After", "7"}}, false}, 7},
        {"stalled past the time-out", {200, "", {}, true}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Collector collector;
        collector.script.push_back(c.first);
        Rig rig(collector.server.Url());
        rig.Enqueue(0, 3);
        ASSERT_TRUE(rig.Until([&] { return rig.uploader->FailuresInARow() == 1; }));
        EXPECT_EQ(rig.outbox.Size(), 3u);
        EXPECT_NEAR(rig.uploader->RetryAt() - rig.now, c.wait, 1.5);
        rig.now = rig.uploader->RetryAt() - 0.25;  // not yet
        rig.Until([] { return false; }, 0.1);
        EXPECT_EQ(collector.Requests(), 1u);
        rig.now = rig.uploader->RetryAt();
        collector.server.Release();
        ASSERT_TRUE(rig.Until([&] { return rig.outbox.Counter("delivered") == 3; }));
        ASSERT_EQ(collector.Requests(), 2u);
        EXPECT_EQ(collector.requests[1][0].id, collector.requests[0][0].id);  // the same events, for de-duplication
        EXPECT_EQ(rig.outbox.Size(), 0u);
    }
}

// Each wait doubles and is drawn between its half and its whole from the uploader's own stream: the same seed
// waits the same, another seed otherwise, so games that lost the collector together come back apart.
TEST(AnalyticsUpload, TheBackoffGrowsWhileNoCollectorAnswersWithItsOwnJitter) {
    RawServer closed("");  // closed at once: every attempt is a connection failure
    auto waits = [&](std::uint64_t seed) {
        Rig rig(closed.Url("/"), {}, 500, seed);
        rig.Enqueue(0, 1);
        std::vector<double> waited;
        for (int attempt = 1; attempt <= 5; ++attempt) {
            if (!rig.Until([&] { return rig.uploader->FailuresInARow() == attempt; })) break;
            waited.push_back(rig.uploader->RetryAt() - rig.now);
            rig.now = rig.uploader->RetryAt();
        }
        EXPECT_EQ(rig.outbox.Size(), 1u);
        return waited;
    };
    const std::vector<double> first = waits(3);
    ASSERT_EQ(first.size(), 5u);
    for (std::size_t i = 0; i < first.size(); ++i) {
        SCOPED_TRACE(i);
        const double full = static_cast<double>(1 << i);
        EXPECT_GE(first[i], full / 2);
        EXPECT_LE(first[i], full);
    }
    EXPECT_EQ(waits(3), first);
    EXPECT_NE(waits(4), first);
}

// Taken, taken in part, or refused for good: the batch leaves the outbox and what the collector did not take is
// counted, never sent again.
TEST(AnalyticsUpload, AnswersThatEndABatch) {
    const struct {
        const char* what;
        Answer answer;
        std::int64_t delivered, rejected, refused;
    } cases[] = {
        {"204", {204, "", {}, false}, 4, 0, 0},
        {"partial success",
         {200, R"({"partialSuccess":{"rejectedLogRecords":"3","errorMessage":"bad"}})", {}, false},
         1,
         3,
         0},
        {"400", {400, R"({"code":3})", {}, false}, 0, 0, 4},
        {"413", {413, "", {}, false}, 0, 0, 4},
        {"500", {500, "", {}, false}, 0, 0, 4},
        {"307, not followed", {307, "", {{"Location", "http://127.0.0.1:9/v1/logs"}}, false}, 0, 0, 4},
        {"200 with a long answer", {200, std::string(100 * 1024, ' '), {}, false}, 4, 0, 0},
        {"200 with an answer past what is read", {200, std::string(5 * 1024 * 1024, ' '), {}, false}, 4, 0, 0},
        {"400 with an answer past what is read", {400, std::string(5 * 1024 * 1024, 'x'), {}, false}, 0, 0, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Collector collector;
        collector.script.push_back(c.answer);
        Rig rig(collector.server.Url());
        rig.Enqueue(0, 4);
        ASSERT_TRUE(rig.Until([&] { return rig.uploader->BatchesSent() == 1; }));
        rig.outbox.Flush();
        rig.Until([] { return false; }, 0.1);
        EXPECT_EQ(collector.Requests(), 1u);
        EXPECT_EQ(rig.outbox.Size(), 0u);
        EXPECT_EQ(rig.outbox.Counter("delivered"), c.delivered);
        EXPECT_EQ(rig.outbox.Counter("rejected"), c.rejected);
        EXPECT_EQ(rig.outbox.Counter("refused"), c.refused);
    }
}

// What the log says of the collector is what became of each batch: a refusal after an outage is no recovery, and
// a redirect is told with where it pointed.
TEST(AnalyticsUpload, TheLogTellsWhatBecameOfEachBatch) {
    Collector collector;
    collector.script = {{503, "", {}, false},
                        {500, "", {}, false},
                        {308, "", {{"Location", "http://127.0.0.1:9/v1/logs"}}, false},
                        {200, "", {}, false}};
    Rig rig(collector.server.Url(), {}, 2);
    rig.Enqueue(0, 6);
    ASSERT_TRUE(rig.Until([&] { return rig.uploader->FailuresInARow() == 1; }));
    rig.now = rig.uploader->RetryAt();
    ASSERT_TRUE(rig.Until([&] { return rig.uploader->BatchesSent() == 3; }));
    std::vector<std::string> lines;
    for (const auto& line : rig.log.TakeCaptured())
        if (line.text.find("collector") != std::string::npos) lines.push_back(line.text);
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "The analytics collector did not take a batch (HTTP 503): the events stay in the outbox and "
                         "go again later",
                         "The analytics collector refused a batch of 2 events (HTTP 500): the batch is dropped, as the "
                         "collector would refuse it again",
                         "The analytics collector answered a batch of 2 events with HTTP 308, a redirect to "
                         "\"http://127.0.0.1:9/v1/logs\", which the game does not follow: the batch is dropped",
                     }));
    rig.outbox.Flush();
    EXPECT_EQ(rig.outbox.Counter("refused"), 4);
    EXPECT_EQ(rig.outbox.Counter("delivered"), 2);
}

TEST(AnalyticsUpload, NothingLeavesWithoutThePlayersConsent) {
    Collector collector;
    Rig rig(collector.server.Url());
    // Set before the first pump, since it is pumping that starts an upload.
    rig.consent = false;
    rig.Enqueue(0, 5);
    rig.Until([] { return false; }, 0.3);
    EXPECT_EQ(collector.Requests(), 0u);
    EXPECT_EQ(rig.outbox.Size(), 5u);
    rig.consent = true;
    // Events gathered without consent were held back, not thrown away, and go out once it is
    // given.
    ASSERT_TRUE(rig.Until([&] { return rig.outbox.Counter("delivered") == 5; }));
    EXPECT_EQ(collector.Names(), Numbered(0, 5));
}

TEST(AnalyticsOutbox, KeepsTheNewestTenThousandAndCountsTheDropped) {
    Log log;
    log.Quiet = true;
    const auto dir = FreshDir();
    {
        AnalyticsOutbox outbox(dir / "outbox.db", log);
        for (int i = 0; i < 10050; ++i) outbox.Enqueue("service", "e" + std::to_string(i));
        outbox.Flush();
        EXPECT_EQ(outbox.Size(), 10000u);
        // 10050 events against room for 10000 push out the oldest 50, e0 to e49, which leaves e50
        // in front.
        EXPECT_EQ(outbox.Counter("dropped"), 50);
        EXPECT_EQ(outbox.Oldest(1)[0].Name, "e50");
        // Not flushed here: closing the outbox at the end of the block has to commit it. It also
        // pushes out e50, so the dump starts at e51 and the dropped count becomes 51.
        outbox.Enqueue("service", "e10050");
    }
    // The count and the last event outlive the run; the dump shows the outbox oldest first, one JSON line each.
    std::ostringstream dump;
    EXPECT_EQ(AnalyticsOutbox::Dump(dir / "outbox.db", dump), "");
    std::istringstream lines(dump.str());
    std::string first, line, last;
    std::getline(lines, first);
    // Starts at one for the line already read into `first`.
    int count = 1;
    for (; std::getline(lines, line); ++count) last = line;
    EXPECT_EQ(count, 10000);
    JsonDocument oldest = JsonDocument::Parse(first, "dump");
    EXPECT_EQ(oldest.Root()["name"].Text(), "e51");
    EXPECT_EQ(oldest.Root()["channel"].Text(), "service");
    EXPECT_EQ(JsonDocument::Parse(last, "dump").Root()["name"].Text(), "e10050");
    AnalyticsOutbox reopened(dir / "outbox.db", log);
    EXPECT_EQ(reopened.Counter("dropped"), 51);
    std::filesystem::remove_all(dir);
}

namespace {

// Kills the process, as a crash or a power cut would, when SQLite is about to make one write more than allowed.
long g_writesAllowed = -1;  ///< -1: no limit
sqlite3_syscall_ptr g_pwrite64 = nullptr;
sqlite3_syscall_ptr g_write = nullptr;

ssize_t CrashingPwrite64(int fd, const void* data, size_t size, off_t offset) {
    if (g_writesAllowed == 0) kill(getpid(), SIGKILL);
    if (g_writesAllowed > 0) --g_writesAllowed;
    return reinterpret_cast<ssize_t (*)(int, const void*, size_t, off_t)>(g_pwrite64)(fd, data, size, offset);
}

ssize_t CrashingWrite(int fd, const void* data, size_t size) {
    if (g_writesAllowed == 0) kill(getpid(), SIGKILL);
    if (g_writesAllowed > 0) --g_writesAllowed;
    return reinterpret_cast<ssize_t (*)(int, const void*, size_t)>(g_write)(fd, data, size);
}

}  // namespace

// A game killed at any write while it makes a new outbox leaves a file the next start takes as its outbox.
TEST(AnalyticsOutbox, AKillWhileTheOutboxIsMadeLeavesNoFileToSetAside) {
    const auto dir = FreshDir();
    int killed = 0;
    for (long writes = 0; writes < 100; ++writes) {
        SCOPED_TRACE("killed at write " + std::to_string(writes + 1));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            sqlite3_vfs* vfs = sqlite3_vfs_find(nullptr);
            g_pwrite64 = vfs->xGetSystemCall(vfs, "pwrite64");
            g_write = vfs->xGetSystemCall(vfs, "write");
            if (g_pwrite64)
                vfs->xSetSystemCall(vfs, "pwrite64", reinterpret_cast<sqlite3_syscall_ptr>(&CrashingPwrite64));
            if (g_write) vfs->xSetSystemCall(vfs, "write", reinterpret_cast<sqlite3_syscall_ptr>(&CrashingWrite));
            g_writesAllowed = writes;
            Log log;
            log.Quiet = true;
            { AnalyticsOutbox outbox(dir / "outbox.db", log); }
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        if (!WIFSIGNALED(status)) break;  // made whole before the kill came
        ++killed;
        Log log;
        log.Quiet = true;
        AnalyticsOutbox outbox(dir / "outbox.db", log);
        EXPECT_TRUE(outbox.OnDisk());
        EXPECT_FALSE(std::filesystem::exists(dir / "outbox.db.corrupt"));
        EXPECT_TRUE(log.Captured().empty()) << log.Captured().front().text;
    }
    EXPECT_GT(killed, 2);
    std::filesystem::remove_all(dir);
}

TEST(AnalyticsOutbox, AFileThatIsNoOutboxIsSetAsideAndTheGameGoesOn) {
    Log log;
    log.Quiet = true;
    const auto dir = FreshDir();
    {
        std::ofstream out(dir / "outbox.db");
        out << "these are not the events you are looking for, and not a database either...........";
    }
    AnalyticsOutbox outbox(dir / "outbox.db", log);
    EXPECT_TRUE(outbox.OnDisk());
    EXPECT_TRUE(std::filesystem::exists(dir / "outbox.db.corrupt"));
    outbox.Enqueue("service", "after");
    outbox.Flush();
    EXPECT_EQ(outbox.Size(), 1u);
    bool told = false;
    for (const auto& l : log.TakeCaptured()) told |= l.text.find("kept as outbox.db.corrupt") != std::string::npos;
    EXPECT_TRUE(told);

    // A second damaged file is kept beside the first, which stays as it was.
    {
        std::ofstream out(dir / "second.db");
        out << "another file that is not a database, and long enough for SQLite to look at it.............";
    }
    std::filesystem::copy_file(dir / "outbox.db.corrupt", dir / "second.db.corrupt");
    const auto firstSize = std::filesystem::file_size(dir / "second.db.corrupt");
    AnalyticsOutbox again(dir / "second.db", log);
    EXPECT_EQ(std::filesystem::file_size(dir / "second.db.corrupt"), firstSize);
    EXPECT_TRUE(std::filesystem::exists(dir / "second.db.corrupt.2"));
    told = false;
    for (const auto& l : log.TakeCaptured()) told |= l.text.find("kept as second.db.corrupt.2") != std::string::npos;
    EXPECT_TRUE(told);
    std::filesystem::remove_all(dir);
}

}  // namespace carlot::testing
