/*
 * Checks which addresses the web opener accepts and what it reports when it refuses one or cannot
 * launch it. Refusal() judges the text alone, while Open() applies that judgement, passes an
 * accepted address to the launcher and records it in Opened() if the launch succeeded. The
 * launcher is replaced by a lambda, so the test sees what would be launched and can make it fail.
 */
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/Notices.h"
#include "platform/core/WebOpener.h"
#include "tests/platform/RuntimeFixture.h"

namespace carlot::testing {

TEST(WebOpener, OpensOnlyWebAddresses) {
    // The scheme is matched whatever its case, and a host must follow the two slashes, so a third
    // slash right after them leaves it unnamed. The row with both a quote and a blank is refused
    // for the quote, which comes first in it. The last row has 20 + 2100 = 2120 characters, over
    // the limit of 2048.
    const struct {
        std::string address;
        const char* refusal;  ///< "" when it is opened
    } cases[] = {
        {"https://example.org/carlot/privacy-policy", ""},
        {"HTTP://Example.org/a?b=c#d", ""},
        {"http://127.0.0.1:8080/", ""},
        {"", "it is empty"},
        {"file:///etc/passwd", "only http:// and https:// addresses are opened"},
        {"javascript:alert(1)", "only http:// and https:// addresses are opened"},
        {"--help", "only http:// and https:// addresses are opened"},
        {"https://", "it names no host"},
        {"http:///etc/passwd", "it names no host"},
        {"https://example.org/a b", "it holds a blank, a control character or a character beyond ASCII"},
        {"https://example.org/\n--x", "it holds a blank, a control character or a character beyond ASCII"},
        {"https://example.org/caf\xc3\xa9", "it holds a blank, a control character or a character beyond ASCII"},
        {"https://example.org/\";rm -rf ~", "it holds '\"', which no web address holds"},
        {"https://example.org/`id`", "it holds '`', which no web address holds"},
        {"https://example.org/" + std::string(2100, 'a'), "it is longer than 2048 characters"},
    };
    for (const auto& c : cases) {
        // Cut to 60 characters so that the long address does not flood a failure message.
        SCOPED_TRACE(c.address.substr(0, 60));
        EXPECT_EQ(WebOpener::Refusal(c.address), c.refusal);
    }
}

TEST(WebOpener, HandsAnAcceptedAddressOnAsItIsAndSaysWhenItCannot) {
    Engine engine(QuietOptions());
    WebOpener& opener = engine.Service<WebOpener>();
    std::vector<std::string> launched;
    std::string failure;
    // Both variables are captured by reference: text put into failure later on makes the next
    // launch fail with that text.
    opener.SetLauncher([&](const std::string& address) {
        launched.push_back(address);
        return failure;
    });
    // Empties the captured log, so that the comparison at the end sees just the lines written by
    // the three Open() calls.
    engine.Logger().TakeCaptured();

    EXPECT_TRUE(opener.Open("https://example.org/rate"));
    EXPECT_FALSE(opener.Open("ftp://example.org/"));
    failure = "xdg-open could not be started (No such file or directory)";
    EXPECT_FALSE(opener.Open("https://example.org/more"));
    // The refused address never reaches the launcher. The one whose launch failed did reach it,
    // but is missing from Opened().
    EXPECT_EQ(launched, (std::vector<std::string>{"https://example.org/rate", "https://example.org/more"}));
    EXPECT_EQ(opener.Opened(), std::vector<std::string>{"https://example.org/rate"});
    // One notice for two failures: a failed launch is shown to the user, a refused address is
    // logged without a notice.
    ASSERT_EQ(engine.Service<Notices>().Shown().size(), 1u);
    EXPECT_EQ(engine.Service<Notices>().Shown()[0].Text,
              "This computer cannot show the web page https://example.org/more: xdg-open could not be started (No "
              "such file or directory). Open the address in a browser yourself.");

    std::vector<std::string> lines;
    for (auto& line : engine.Logger().TakeCaptured()) lines.push_back(LogLineText(line.level, line.text));
    // The info line appears for the successful launch alone; the failed one leaves its error and
    // no line saying that it is being opened.
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "[info] opening the web page https://example.org/rate",
                         "[error] the web address \"ftp://example.org/\" is not opened: only http:// and https:// "
                         "addresses are opened",
                         "[error] cannot open the web page https://example.org/more: xdg-open could not be started "
                         "(No such file or directory)",
                     }));
}

// No launcher is set here, yet Open() returns true and records the address, so other tests can
// read Opened() without a browser.
TEST(WebOpener, WithoutTheWindowsOpenerNothingIsLaunched) {
    Engine engine(QuietOptions());
    WebOpener& opener = engine.Service<WebOpener>();
    EXPECT_TRUE(opener.Open("https://example.org/privacy"));
    EXPECT_EQ(opener.Opened(), std::vector<std::string>{"https://example.org/privacy"});
}

}  // namespace carlot::testing
