#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace carlot {

// Dates as servers write them. Times are whole seconds since 1970-01-01 00:00 UTC.

// The wall clock, for dates that servers send and expect: never for game time.
std::int64_t WallClockSeconds();
// Tests fix the wall clock at a time of their choosing; none gives the machine's back.
void FixWallClockForTests(std::optional<std::int64_t> unixSeconds);
// A run on its own clock (the console's) keeps a calendar of its own that stands at `unixSeconds`, so that every
// such run prints the same dates; none gives the machine's clock back. A test's fixed clock comes first.
void UseRunCalendar(std::optional<std::int64_t> unixSeconds);

// "2024-02-07T12:00:00Z"
std::string UtcText(std::int64_t unixSeconds);

// A retry-after value: plain seconds from `now` ("120"), a date-time ("2024-02-07T12:00:00Z", with an optional
// fraction and offset) or an HTTP date ("Wed, 07 Feb 2024 12:00:00 GMT"). Nothing when it is none of these.
std::optional<std::int64_t> ParseRetryAfter(std::string_view text, std::int64_t now);

}  // namespace carlot
