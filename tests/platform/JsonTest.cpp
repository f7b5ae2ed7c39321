#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <random>

#include "platform/store/Json.h"

namespace carlot {
namespace {

TEST(Json, AReadOfTheWrongKindNamesTheSourcePathAndFault) {
    auto doc = JsonDocument::Parse(R"({"cars": [{}, {}, {}, {"price": "cheap", "year": 2015}]})", "cars.json");
    ASSERT_TRUE(doc.Ok());
    JsonValue car = doc.Root()["cars"][3];
    // Wrong kind: the fallback 7 comes back and one problem is noted. The missing member and the
    // index past the end below also give their fallbacks but add nothing, which is why only one
    // problem is counted.
    EXPECT_EQ(car["price"].Float(7), 7);
    EXPECT_EQ(car["year"].Int(), 2015);
    EXPECT_EQ(car["colour"].Text("red"), "red");  // missing: the fallback, quietly
    EXPECT_EQ(doc.Root()["cars"][9]["price"].Float(3), 3);
    ASSERT_EQ(doc.Problems().size(), 1u);
    EXPECT_EQ(doc.Problems()[0], "cars.json: cars[3].price: expected a number, got text");

    // Requiring a member turns its absence into a problem, unlike the plain read above.
    EXPECT_FALSE(car["colour"].RequireText());
    EXPECT_EQ(doc.Problems().back(), "cars.json: cars[3].colour: is missing");
    std::vector<std::string> reported;
    doc.ReportNew([&](const std::string& line) { reported.push_back(line); });
    // The second call finds nothing new, so the two problems are passed on once and the total
    // stays 2.
    doc.ReportNew([&](const std::string& line) { reported.push_back(line); });
    EXPECT_EQ(reported.size(), 2u);
}

TEST(Json, WholeNumbersMustFitTheirType) {
    // The value decides, not the spelling: 2015.0 is whole and fits, while 2015.5 does not.
    // 2147483647 is the largest int, so 2147483648 is already refused.
    const struct {
        const char* text;
        bool fitsInt;
        int asInt;
    } cases[] = {
        {"2015", true, 2015},
        {"2015.0", true, 2015},
        {"-2147483648", true, -2147483648},
        {"2147483647", true, 2147483647},
        {"2147483648", false, 0},
        {"1e10", false, 0},
        {"1e30", false, 0},
        {"99999999999999", false, 0},
        {"2015.5", false, 0},
        {"-1e300", false, 0},
        {"\"2015\"", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto doc = JsonDocument::Parse(std::string(R"({"year": )") + c.text + "}", "CarList");
        // The fallback of -1 is in none of the cases, so it can only mean a refused read.
        EXPECT_EQ(doc.Root()["year"].Int(-1), c.fitsInt ? c.asInt : -1);
        EXPECT_EQ(doc.Problems().empty(), c.fitsInt);
    }
    auto big = JsonDocument::Parse(R"([9223372036854775807, 9223372036854775808, 9.3e18, -9223372036854775808])", "x");
    // The list holds the largest 64-bit value, one more than it, a larger number in exponent form,
    // and the smallest value. Reading the first through a double would round it up to 2^63 and out
    // of range.
    EXPECT_EQ(big.Root()[0].Int64(), 9223372036854775807);
    EXPECT_EQ(big.Root()[1].Int64(-1), -1);
    EXPECT_EQ(big.Root()[2].Int64(-1), -1);
    EXPECT_EQ(big.Root()[3].Int64(), std::numeric_limits<std::int64_t>::min());
    // The largest float is written as "3.4028235e+38", a little above it; what still rounds to it reads as it.
    auto huge = JsonDocument::Parse("[1e39, 3.4e38, 3.4028235e38, -3.4028235e38, 3.40282356e38, 3.4028236e38]", "x");
    // The limit is the halfway point above the largest float, about 3.40282357e38. So
    // 3.40282356e38 still rounds down to the largest float, and 3.4028236e38 is out of range.
    EXPECT_EQ(huge.Root()[0].Float(-1), -1);
    EXPECT_EQ(huge.Root()[1].Float(-1), 3.4e38f);
    EXPECT_EQ(huge.Root()[2].Float(-1), std::numeric_limits<float>::max());
    EXPECT_EQ(huge.Root()[3].Float(-1), -std::numeric_limits<float>::max());
    EXPECT_EQ(huge.Root()[4].Float(-1), std::numeric_limits<float>::max());
    EXPECT_EQ(huge.Root()[5].Float(-1), -1);
    EXPECT_EQ(huge.Problems(),
              (std::vector<std::string>{"x: [0]: expected a number within float range, got 1e+39",
                                        "x: [5]: expected a number within float range, got 3.4028236e+38"}));
    JsonWriter out;
    out.BeginList().Float(std::numeric_limits<float>::max()).Float(std::numeric_limits<float>::lowest()).EndList();
    auto back = JsonDocument::Parse(out.Result(), "x");
    EXPECT_EQ(back.Root()[0].Float(), std::numeric_limits<float>::max()) << out.Result();
    EXPECT_EQ(back.Root()[1].Float(), std::numeric_limits<float>::lowest()) << out.Result();
}

// A text read without a name (a value typed on the console) names only the member path in its problems.
TEST(Json, AnUnnamedSourceNamesOnlyThePath) {
    auto doc = JsonDocument::Parse(R"({"Clicks": "four"})", "");
    EXPECT_EQ(doc.Root()["Clicks"].Int(), 0);
    // A problem raised on the root has no member path either, so the bare message is left.
    doc.Root().Problem("is not a run");
    EXPECT_EQ(doc.Problems(), (std::vector<std::string>{"Clicks: expected a number, got text", "is not a run"}));
}

TEST(Json, TextThatIsNotJsonSaysWhereItBroke) {
    auto doc = JsonDocument::Parse("{\"list\": [\n  {\"id\": 1,\n  oops", "CarList");
    EXPECT_FALSE(doc.Ok());
    // The third line starts with two spaces, so the first bad character stands in column 3. The
    // values of a broken document can still be asked for: they do not exist and have size 0.
    EXPECT_EQ(doc.Error(), "not valid JSON (line 3, column 3)");
    EXPECT_FALSE(doc.Root().Exists());
    EXPECT_EQ(doc.Root()["list"].Size(), 0u);
    auto missing = JsonDocument::ReadFile("/nonexistent/cars.json");
    EXPECT_FALSE(missing.Ok());
    // The source is the file's name without its folders, even when the file could not be read.
    EXPECT_EQ(missing.Source(), "cars.json");
}

// A file that cannot be read says why, in a phrase that follows its name as a text that is not JSON does.
TEST(Json, AFileThatCannotBeReadSaysWhy) {
    const auto dir = std::filesystem::temp_directory_path() / "carlot-json-unreadable";
    std::filesystem::create_directories(dir / "ads.json");
    const struct {
        JsonDocument document;
        const char* failure;
    } cases[] = {
        {JsonDocument::ReadFile("/nonexistent/cars.json"),
         "cannot be read (/nonexistent/cars.json): no such file or directory"},
        {JsonDocument::ReadFile(dir / "ads.json"), nullptr},
        {JsonDocument::Parse("{", "text"), "is not valid JSON (line 1, column 1)"},
        {JsonDocument::Parse("{}", "text"), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.document.Source());
        EXPECT_EQ(c.document.Failure(), c.failure
                                            ? std::string(c.failure)
                                            : "cannot be read (" + (dir / "ads.json").string() + "): is a directory");
    }
    std::filesystem::remove_all(dir);
}

TEST(Json, MembersKeepTheOrderOfTheText) {
    auto doc = JsonDocument::Parse(R"({"zeta": 1, "alpha": 2, "mid": 3})", "x");
    EXPECT_EQ(doc.Root().MemberNames(), (std::vector<std::string>{"zeta", "alpha", "mid"}));
}

TEST(Json, TheWriterKeepsOrderEscapesAndRepairsText) {
    JsonWriter out;
    out.BeginObject().Key("list").BeginList();
    // The byte FF is not valid UTF-8, so it is replaced by U+FFFD, the bytes EF BF BD below. That
    // makes the text parse again, though the name does not come back as it was given.
    out.BeginObject().Key("id").Text("c\"1\\").Key("name").Text("bad\xFFname\n").Key("year").Int(2015);
    // A whole float keeps a ".0", so 13000 is written as 13000.0. JSON has no NaN, so null stands
    // for it.
    out.Key("price").Float(13000).Key("p2").Float(1538.4615f).Key("nan").Float(std::nanf(""));
    out.Key("t").BeginObject().Key("instanceID").Int(3).EndObject().EndObject();
    out.BeginObject().EndObject().Bool(true).Null();
    out.EndList().EndObject();
    EXPECT_EQ(
        out.Result(),
        R"({"list":[{"id":"c\"1\\","name":"bad)"
        "\xEF\xBF\xBD"
        R"(name\u000a","year":2015,"price":13000.0,"p2":1538.4615,"nan":null,"t":{"instanceID":3}},{},true,null]})");
    auto back = JsonDocument::Parse(out.Result(), "x");
    ASSERT_TRUE(back.Ok());
    EXPECT_EQ(back.Root()["list"][0]["name"].Text(), "bad\xEF\xBF\xBDname\n");

    // Short and long texts take different roads through the writer and come out alike.
    for (std::size_t length : {0, 1, 47, 48, 49, 200}) {
        SCOPED_TRACE(length);
        const std::string plain(length, 'a');
        // Same length as the plain text, but ending in a quote: length 48 gives 47 letters and the
        // quote. Length 0 needs its own branch because substr(1) throws on an empty string.
        const std::string quoted = length ? plain.substr(1) + "\"" : "";
        JsonWriter text;
        text.BeginObject().Key(plain).Text(plain).Key(quoted + "k").Text(quoted).EndObject();
        const std::string escaped = length ? plain.substr(1) + "\\\"" : "";
        EXPECT_EQ(text.Result(), "{\"" + plain + "\":\"" + plain + "\",\"" + escaped + "k\":\"" + escaped + "\"}");
    }
}

// Doubles (the analytics' parameters) are written shortest as they are: no fraction added to a whole number.
TEST(Json, TheWriterWritesDoublesShortest) {
    JsonWriter out;
    out.BeginList().Double(2).Double(0.1).Double(-1e300).Double(std::numeric_limits<double>::infinity()).EndList();
    EXPECT_EQ(out.Result(), "[2,0.1,-1e+300,null]");
}

// Prices are single-precision: whatever float is written must read back as exactly that float.
TEST(Json, EveryFloatWrittenReadsBackTheSame) {
    // A fixed seed makes a failure repeatable. Drawing raw bits instead of values also brings in
    // very small numbers and both signs of zero.
    std::mt19937 random(7);
    std::uniform_int_distribution<std::uint32_t> bits;
    for (int i = 0; i < 200000; ++i) {
        std::uint32_t raw = bits(random);
        float value;
        std::memcpy(&value, &raw, sizeof value);
        if (!std::isfinite(value)) continue;
        JsonWriter out;
        out.BeginList().Float(value).EndList();
        auto doc = JsonDocument::Parse(out.Result(), "x");
        // The values written are finite, so a NaN fallback can't pass for a correct read.
        float back = doc.Root()[std::size_t{0}].Float(std::nanf(""));
        // Comparing bytes is stricter than ==, which would accept 0 for -0.
        ASSERT_EQ(std::memcmp(&back, &value, sizeof value), 0) << out.Result();
    }
}

}  // namespace
}  // namespace carlot
