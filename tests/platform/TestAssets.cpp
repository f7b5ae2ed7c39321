// Every test binary reads the shipped files of the source tree's data: the house ads and the remote switches that
// the game would find in its own folder at start-up.
#include <gtest/gtest.h>

#include "platform/services/Ads.h"
#include "platform/services/RemoteConfig.h"

namespace {

class ShippedFiles : public ::testing::Environment {
public:
    void SetUp() override {
        const std::filesystem::path assets = CARLOT_TEST_ASSETS_DIR;
        carlot::Ads::HouseAdsFile = assets / "house_ads.json";
        carlot::RemoteConfig::ShippedFile = assets / "remote_config.json";
    }
};

[[maybe_unused]] ::testing::Environment* const kShippedFiles = ::testing::AddGlobalTestEnvironment(new ShippedFiles);

}  // namespace
