/*
 * Gives reflection the facade's one field and those of its events that take no argument or a
 * single string. Others, such as characterDeath and rewarded_watch, are not listed.
 */
#include "analytics/AnalyticsManager.h"

namespace carlot {

CARLOT_REFLECT(AnalyticsManager, FIELD(TimeSpentAnalytics), OP(MoreGamesQuit), OP(MoreGamesCancel), OP(MoreGamesMore),
               OP(PrivacyPolicyConsentYes), OP(PrivacyPolicyConsentNo), OP(PrivacyPolicyDocumentReading),
               OP(HouseAdsNameEvent), OP(otherads), OP(adsServed), OP(currentVersion), OP(GameStartStatus),
               OP(userTimeSpent), OP(rateus), OP(moregames), OP(AdsLoadStatus), OP(InHouseLoadStatus),
               OP(languageSelect), OP(MatchesWon), OP(MatchesLoss), OP(crossPromotionAnalysis));

}  // namespace carlot
