#include <gtest/gtest.h>

#include <cmath>

#include "desktop/DesktopSettings.h"
#include "platform/core/Log.h"
#include "platform/store/PreferencesStore.h"

namespace carlot {
namespace {

TEST(DesktopSettings, RoundTripsAndStaysOffTheGamesKeys) {
    Log log;
    log.Quiet = true;
    auto prefs = PreferencesStore::InMemory(log);
    LookSettings fresh = DesktopSettings::Load(*prefs, log);
    EXPECT_FLOAT_EQ(fresh.MouseSensitivity, 1);
    EXPECT_FALSE(fresh.InvertY);

    DesktopSettings::Save(*prefs, {2.5f, true});
    LookSettings loaded = DesktopSettings::Load(*prefs, log);
    EXPECT_FLOAT_EQ(loaded.MouseSensitivity, 2.5f);
    EXPECT_TRUE(loaded.InvertY);
    EXPECT_EQ(prefs->Keys(), (std::vector<std::string>{"desktop.invert-y", "desktop.mouse-sensitivity"}));
    EXPECT_TRUE(log.TakeCaptured().empty());
}

TEST(DesktopSettings, BadStoredValuesFallBackWithAMessage) {
    const struct {
        const char* name;
        void (*store)(PreferencesStore&);
        float sensitivity;
        bool invert;
    } cases[] = {
        {"too fast", [](PreferencesStore& p) { p.SetFloat("desktop.mouse-sensitivity", 80); }, 5, false},
        {"not a number", [](PreferencesStore& p) { p.SetFloat("desktop.mouse-sensitivity", NAN); }, 1, false},
        {"text", [](PreferencesStore& p) { p.SetString("desktop.mouse-sensitivity", "fast"); }, 1, false},
        {"invert as text", [](PreferencesStore& p) { p.SetString("desktop.invert-y", "yes"); }, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Log log;
        log.Quiet = true;
        auto prefs = PreferencesStore::InMemory(log);
        c.store(*prefs);
        LookSettings look = DesktopSettings::Load(*prefs, log);
        EXPECT_FLOAT_EQ(look.MouseSensitivity, c.sensitivity);
        EXPECT_EQ(look.InvertY, c.invert);
        auto lines = log.TakeCaptured();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].level, LogLevel::Warning);
    }
}

}  // namespace
}  // namespace carlot
