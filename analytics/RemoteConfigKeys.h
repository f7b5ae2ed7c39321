/*
 * Names the remote switches as compile-time constants and gathers them in kSwitches for code that
 * needs the whole set. AdController::GetRemoteBool hands a key to the remote config unchanged, so
 * each string has to match the remote key letter for letter. The views point at string literals,
 * which live as long as the program, so they can be copied and kept freely.
 */
#pragma once

#include <array>
#include <string_view>

namespace carlot::RemoteConfigKeys {

// Every remote switch the game reads, each at the moment of its action; a key never fetched reads as false.
inline constexpr std::string_view Banner_Ad_Active = "Banner_Ad_Active";          ///< the standard banner
inline constexpr std::string_view BigBanner_Ad_Active = "BigBanner_Ad_Active";    ///< the native banner
inline constexpr std::string_view AppOpen_Ad_Active = "AppOpen_Ad_Active";        ///< back in focus: app-open ad
inline constexpr std::string_view First_Time_AppOpenAD = "First_Time_AppOpenAD";  ///< the splash's first frame
inline constexpr std::string_view PlayButton_Ad_Active = "PlayButton_Ad_Active";
inline constexpr std::string_view SettingsButton_Ad_Active = "SettingsButton_Ad_Active";
inline constexpr std::string_view ExitButton_Ad_Active = "ExitButton_Ad_Active";
inline constexpr std::string_view PauseButton_Ad_Active = "PauseButton_Ad_Active";
inline constexpr std::string_view HomeButton_Ad_Active = "HomeButton_Ad_Active";
inline constexpr std::string_view CarPurchased_Ad_Active = "CarPurchased_Ad_Active";
inline constexpr std::string_view CarSold_Ad_Active = "CarSold_Ad_Active";
// A key of its own: switching CarPurchased_Ad_Active on or off does not affect this one.
inline constexpr std::string_view CarPurchased_InAuction_Ad_Active = "CarPurchased_InAuction_Ad_Active";
inline constexpr std::string_view BusRide_Traveling_Ad_Active = "BusRide_Traveling_Ad_Active";
inline constexpr std::string_view CarArrived_SavingData_Ad_Active = "CarArrived_SavingData_Ad_Active";
inline constexpr std::string_view DragRace_PlayerWon_Ad_Active = "DragRace_PlayerWon_Ad_Active";
inline constexpr std::string_view DragRace_PlayerLost_Ad_Active = "DragRace_PlayerLost_Ad_Active";

// A constant added above does not join this list by itself. The size is written out: a seventeenth
// entry without raising it does not compile, while raising it without an entry leaves an empty key
// at the end.
inline constexpr std::array<std::string_view, 16> kSwitches = {
    Banner_Ad_Active,
    BigBanner_Ad_Active,
    AppOpen_Ad_Active,
    First_Time_AppOpenAD,
    PlayButton_Ad_Active,
    SettingsButton_Ad_Active,
    ExitButton_Ad_Active,
    PauseButton_Ad_Active,
    HomeButton_Ad_Active,
    CarPurchased_Ad_Active,
    CarSold_Ad_Active,
    CarPurchased_InAuction_Ad_Active,
    BusRide_Traveling_Ad_Active,
    CarArrived_SavingData_Ad_Active,
    DragRace_PlayerWon_Ad_Active,
    DragRace_PlayerLost_Ad_Active,
};

}  // namespace carlot::RemoteConfigKeys
