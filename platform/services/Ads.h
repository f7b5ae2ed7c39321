#pragma once

#include <filesystem>
#include <memory>

#include "platform/services/AdsSdk.h"
#include "platform/services/HouseAdNetwork.h"

namespace carlot {

class Engine;

// The run's ads SDK: the house ad network unless another is put in its place.
class Ads {
public:
    explicit Ads(Engine& engine);

    AdsSdk& Sdk() { return *m_sdk; }
    HouseAdNetwork* House() { return m_house; }  ///< none once another SDK replaced it
    void Replace(std::unique_ptr<AdsSdk> sdk);
    static std::filesystem::path HouseAdsFile;  ///< the house network's catalogue; the game sets it at start-up

private:
    std::unique_ptr<AdsSdk> m_sdk;
    HouseAdNetwork* m_house = nullptr;
};

}  // namespace carlot
