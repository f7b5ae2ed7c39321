#include "platform/services/Ads.h"

#include "platform/core/Engine.h"

namespace carlot {

// Which promotion fills a slot is no part of play: it leaves the run's seeded numbers to the game.
constexpr std::uint64_t kHouseAdsSeed = 1;

std::filesystem::path Ads::HouseAdsFile;

Ads::Ads(Engine& engine) {
    auto house = std::make_unique<HouseAdNetwork>(HouseAdsFile, engine.Prefs(), engine.Logger(), kHouseAdsSeed);
    m_house = house.get();
    // Off the window the network keeps the run's clock: its answers come in the frame their latency reaches.
    if (!engine.WallClockServices())
        house->UseClock([&engine](double delaySeconds, std::function<void()> event) {
            engine.RunClockEvents().Add(engine.Clock().RealTime + delaySeconds, std::move(event));
        });
    m_sdk = std::move(house);
}

void Ads::Replace(std::unique_ptr<AdsSdk> sdk) {
    m_house = dynamic_cast<HouseAdNetwork*>(sdk.get());
    m_sdk = std::move(sdk);
}

}  // namespace carlot
