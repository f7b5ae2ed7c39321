#include "platform/net/HttpDates.h"

#include <charconv>
#include <chrono>
#include <cstdio>
#include <ctime>

namespace carlot {

namespace {
std::optional<std::int64_t> g_fixedWallClock;
std::optional<std::int64_t> g_runCalendar;
}  // namespace

void FixWallClockForTests(std::optional<std::int64_t> unixSeconds) {
    g_fixedWallClock = unixSeconds;
}

void UseRunCalendar(std::optional<std::int64_t> unixSeconds) {
    g_runCalendar = unixSeconds;
}

std::int64_t WallClockSeconds() {
    if (g_fixedWallClock) return *g_fixedWallClock;
    if (g_runCalendar) return *g_runCalendar;
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

std::string UtcText(std::int64_t unixSeconds) {
    const std::time_t t = static_cast<std::time_t>(unixSeconds);
    std::tm utc{};
    gmtime_r(&t, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

namespace {

std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' || text.back() == '\n'))
        text.remove_suffix(1);
    return text;
}

// Whatever strptime leaves unread must be nothing, or what a format allows there.
std::optional<std::int64_t> ParseWith(const std::string& text, const char* format, std::string_view* rest) {
    std::tm tm{};
    const char* end = strptime(text.c_str(), format, &tm);
    if (!end) return std::nullopt;
    *rest = std::string_view(end);
    // timegm reads the fields as UTC; mktime would shift the result by the machine's own time
    // zone.
    return static_cast<std::int64_t>(timegm(&tm));
}

}  // namespace

std::optional<std::int64_t> ParseRetryAfter(std::string_view raw, std::int64_t now) {
    const std::string_view text = Trim(raw);
    if (text.empty()) return std::nullopt;
    std::int64_t seconds = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
    // The number must use up the whole text: "2024-02-07T12:00:00Z" parses as 2024 and stops at
    // the dash, so it goes on to the date formats.
    if (error == std::errc() && end == text.data() + text.size()) {
        if (seconds < 0) return std::nullopt;
        return now + seconds;
    }
    // strptime needs a terminated string, which a view does not promise. `rest` points into this
    // copy, so the copy has to outlive it.
    const std::string copy(text);
    std::string_view rest;
    if (auto at = ParseWith(copy, "%a, %d %b %Y %H:%M:%S", &rest)) {
        rest = Trim(rest);
        if (rest == "GMT" || rest == "UTC" || rest.empty()) return at;
        return std::nullopt;
    }
    if (auto at = ParseWith(copy, "%Y-%m-%dT%H:%M:%S", &rest)) {
        if (!rest.empty() && rest.front() == '.') {
            // The fraction is dropped, not rounded, as results are whole seconds.
            rest.remove_prefix(1);
            while (!rest.empty() && rest.front() >= '0' && rest.front() <= '9') rest.remove_prefix(1);
        }
        if (rest == "Z" || rest == "z" || rest.empty()) return at;
        // "+02:00" / "-0530": the time is that far ahead of UTC.
        if (rest.size() >= 5 && (rest[0] == '+' || rest[0] == '-')) {
            int hours = 0, minutes = 0;
            const std::string offset(rest.substr(1));
            if (std::sscanf(offset.c_str(), "%2d:%2d", &hours, &minutes) == 2 ||
                std::sscanf(offset.c_str(), "%2d%2d", &hours, &minutes) == 2) {
                // "14:00:00+02:00" gives a shift of 7200 seconds, taken off to reach 12:00 UTC.
                // "-0530" fails the colon pattern, matches the second one, and adds 19800.
                const std::int64_t shift = hours * 3600 + minutes * 60;
                return rest[0] == '+' ? *at - shift : *at + shift;
            }
        }
    }
    return std::nullopt;
}

}  // namespace carlot
