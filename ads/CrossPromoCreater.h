#pragma once

#include <string>

namespace carlot {

// One promoted game of the publisher (a card): what its cross-promotion dialog shows. The pictures are names the
// dialog draws as coloured panels; the game ships no picture files.
struct CrossPromoCreater {
    std::string sprite_Icon, sprite_Icon_IOS, sprite_BG, sprite_Promo;
    std::string game_Title;
    std::string game_Discription;
    std::string bundle_Id;   ///< the promoted game's package id, for its store page
    std::string ios_GameID;  ///< copied into the dialog, not used further
    float ratings_Android = 0, ratings_IOS = 0;
    bool isRewarded = false;  ///< set when shown: this showing stands in for a rewarded ad
};

}  // namespace carlot
