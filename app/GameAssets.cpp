#include "app/GameAssets.h"

#include "ads/CrossPromoManager.h"
#include "ads/WebsiteSettings.h"
#include "economy/CarCatalogue.h"
#include "platform/services/Ads.h"
#include "platform/services/RemoteConfig.h"
#include "platform/store/AssetsFolder.h"

namespace carlot {

std::filesystem::path GameAssets::s_folder;

std::optional<std::filesystem::path> GameAssets::Find(const std::optional<std::filesystem::path>& given,
                                                      std::string& error) {
    AssetsFolder::Search search;
    search.Marker = kMarker;
    search.Given = given;
    search.EnvironmentVariable = kEnvironmentVariable;
    search.Executable = AssetsFolder::RunningExecutable();
    search.InstalledName = "carlot";
    search.BuildTreeNote = kBuildTreeNote;
    return AssetsFolder::Find(search, error);
}

void GameAssets::Use(const std::filesystem::path& folder) {
    s_folder = folder;
    Ads::HouseAdsFile = folder / "house_ads.json";
    RemoteConfig::ShippedFile = folder / "remote_config.json";
    CarCatalogue::AssetsFolder = folder;
    CrossPromoManager::CardsFile = folder / "cross_promos.json";
    WebsiteSettings::ResourceFolder = folder;
}

const std::filesystem::path& GameAssets::Folder() {
    return s_folder;
}

}  // namespace carlot
