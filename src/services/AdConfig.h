#pragma once

#include <string_view>

// Identifiers of the publisher's ad accounts and store pages. They are fixed
// when the game is built (CMake cache variables KESTO_AD_*), so a release
// build carries the real accounts and a development build the test ones.
#ifndef KESTO_MORE_GAMES_URL
#define KESTO_MORE_GAMES_URL "https://apps.apple.com/developer/kesto/id0000000000"
#endif
#ifndef KESTO_APP_URL
#define KESTO_APP_URL "itms-apps://itunes.apple.com/app/id0000000000?action=write-review"
#endif
#ifndef KESTO_ADMOB_APP_ID
#define KESTO_ADMOB_APP_ID "ca-app-pub-3940256099942544~1458002511"
#endif
#ifndef KESTO_ADMOB_BANNER_ID
#define KESTO_ADMOB_BANNER_ID "ca-app-pub-3940256099942544/2934735716"
#endif
#ifndef KESTO_ADMOB_INTER_ID
#define KESTO_ADMOB_INTER_ID "ca-app-pub-3940256099942544/4411468910"
#endif
#ifndef KESTO_ADMOB_REWARDED_ID
#define KESTO_ADMOB_REWARDED_ID "ca-app-pub-3940256099942544/1712485313"
#endif

struct AdConfig {
    static constexpr std::string_view moreGamesUrl = KESTO_MORE_GAMES_URL;
    static constexpr std::string_view appUrl = KESTO_APP_URL;
    static constexpr std::string_view adMobAppId = KESTO_ADMOB_APP_ID;
    static constexpr std::string_view adMobBannerId = KESTO_ADMOB_BANNER_ID;
    static constexpr std::string_view adMobInterId = KESTO_ADMOB_INTER_ID;
    static constexpr std::string_view adMobRewardedId = KESTO_ADMOB_REWARDED_ID;
};
