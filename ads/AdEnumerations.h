#pragma once

#include <cstdint>

namespace carlot {

// The ad layer's shared vocabulary. Values are fixed: they are stored, reported and compared by number.

enum class AdType : std::int32_t { STATIC = 0, INTERSTITIAL = 1, REWARDED = 2, REWARDED_INTERSTITIAL = 3, OPEN_AD = 4 };

enum class BannerAdTypes : std::int32_t { BANNER = 0, ADAPTIVE = 1, NATIVE = 2 };

// The game's state as ChangeState reads it.
enum class States : std::int32_t {
    OnGameOver = 0,
    OnPlaying = 1,
    OnBecomeActive = 2,
    OnPause = 3,
    OnMainMenu = 4,
    OnMoreGames = 5,
    OnHalfSummaryMenu = 6,
    Default = 7,
    OnRewarded = 8,
    OnRewardedInterstitial = 9,
};

enum class RewardedAdsShowState : std::int32_t { None = 0, Rewarded = 1, RewardedInterstitial = 2 };

enum class RewardsMethod : std::int32_t { Update = 0, OnApplicationPause = 1, OnGaveReward = 2 };

enum class DeviceSetting : std::int32_t {
    NONE = 0,
    Device_8_1 = 1,
    Device_8_1_LoWMemory = 2,
    LowMemory = 3,
    LowGraphicMemory = 4,
    LowBattery = 5,
    TrimMemory = 6,
};

// Declared vocabulary of the publisher's layer; nothing in the game reads these.
enum class InternetStates : std::int32_t { OnceOnGameStart = 0, CheckDuringGame = 1 };
enum class rewardedstate : std::int32_t {
    FREE_COINS = 0,
    EXTRA_LIFE = 1,
    POWER_INCREASE = 2,
    HEALTH_INCREASE = 3,
    UNLOCK_LEVEL = 4,
    NO_VIDEO = 5,
    UNLOCK_PLAYER = 6,
    DOUBLE_COINS = 7,
};
enum class levelState : std::int32_t {
    LEVEL_STARTED = 0,
    LEVEL_ENDED = 1,
    HIGH_LEVEL_STARTED = 2,
    HIGH_LEVEL_ENDED = 3,
    OTHER_MODES = 4,
};

namespace ZeltInternetAvailability {

// What one connectivity check found.
enum class ConnectionResult : std::int32_t { Working = 0, NetorkCardDisabled = 1, CannotReachWebsite = 2 };

}  // namespace ZeltInternetAvailability

}  // namespace carlot
