#pragma once
// The remote configuration document and its sections. Every member is keyed
// by its field's name; a member missing from a section leaves false, 0 or no
// text; members the sections do not know are ignored.
#include <optional>
#include <string>
#include <vector>

namespace frostrail {

// Each section lists its members once, for reading, checking and writing.
#define FROSTRAIL_META_VISIT(...)          \
  template <class V>                       \
  void Visit(V& v) {                       \
    __VA_ARGS__;                           \
  }

struct SocialMediaMetaData {
  bool SocialPromotionIsON = false;
  std::string YoutubeChannelLink, DiscordServerLink, TwitterProfileLink;
  FROSTRAIL_META_VISIT(v.Bool("SocialPromotionIsON", SocialPromotionIsON);
                       v.Text("YoutubeChannelLink", YoutubeChannelLink);
                       v.Text("DiscordServerLink", DiscordServerLink);
                       v.Text("TwitterProfileLink", TwitterProfileLink))
};

struct MoreGManagerMetaData {
  bool PromoteMoreGIsON = false;
  std::string MoreGJsonFileName;
  FROSTRAIL_META_VISIT(v.Bool("PromoteMoreGIsON", PromoteMoreGIsON); v.Text("MoreGJsonFileName", MoreGJsonFileName))
};

struct ServersSyncMetaData {
  bool InternetMonitoringSystemIsON = false;
  float MinimumPlaytimeToStartMonitoring = 0;
  FROSTRAIL_META_VISIT(v.Bool("InternetMonitoringSystemIsON", InternetMonitoringSystemIsON);
                       v.Seconds("MinimumPlaytimeToStartMonitoring", MinimumPlaytimeToStartMonitoring))
};

struct OneGamePromoMetaData {
  bool PromoOneGameIsON = false;
  std::string PromoIconLink, TargetAppStoreLink, PromoTitleText;
  FROSTRAIL_META_VISIT(v.Bool("PromoOneGameIsON", PromoOneGameIsON); v.Text("PromoIconLink", PromoIconLink);
                       v.Text("TargetAppStoreLink", TargetAppStoreLink); v.Text("PromoTitleText", PromoTitleText))
};

struct RatingManagerMetaData {
  bool RatingSystemIsON = false;
  float MinimumPlaytimeToRate = 0;
  std::string iOSAppleAppID;
  FROSTRAIL_META_VISIT(v.Bool("RatingSystemIsON", RatingSystemIsON);
                       v.Seconds("MinimumPlaytimeToRate", MinimumPlaytimeToRate);
                       v.Text("iOSAppleAppID", iOSAppleAppID))
};

struct GleyCrossPromoMetaData {
  bool gleyCrossPromoIsON = false;
  FROSTRAIL_META_VISIT(v.Bool("gleyCrossPromoIsON", gleyCrossPromoIsON))
};

struct GleyAdsMetaData {
  bool AdsAreON = false;
  bool InitAdsWhenStatePrefIsSaved = false;
  bool DisableAdsEvenWithStatePrefSaved = false;
  bool BannerStateIsON = false;
  float InterstitialCoolDown = 0;
  bool intelCoreI9 = false;
  std::string alienWareArm;
  FROSTRAIL_META_VISIT(v.Bool("AdsAreON", AdsAreON);
                       v.Bool("InitAdsWhenStatePrefIsSaved", InitAdsWhenStatePrefIsSaved);
                       v.Bool("DisableAdsEvenWithStatePrefSaved", DisableAdsEvenWithStatePrefSaved);
                       v.Bool("BannerStateIsON", BannerStateIsON);
                       v.Seconds("InterstitialCoolDown", InterstitialCoolDown); v.Bool("intelCoreI9", intelCoreI9);
                       v.Text("alienWareArm", alienWareArm))
};

struct AppOpenAdsMetaData {
  bool ActivateAppOpenAds = false;
  int AppOpenAdsOrientation = 0;
  bool intelCoreI10 = false;
  std::string alienWareOpenArm;
  FROSTRAIL_META_VISIT(v.Bool("ActivateAppOpenAds", ActivateAppOpenAds);
                       v.Int("AppOpenAdsOrientation", AppOpenAdsOrientation); v.Bool("intelCoreI10", intelCoreI10);
                       v.Text("alienWareOpenArm", alienWareOpenArm))
};

struct SpecialGameMetaDataRemoteData {
  bool useRedScaryTrainSpider = false;
  bool randomizeMonsterColorInGameplay = false;
  bool useOnlyRedColorWithNoRandom = false;
  bool activateTutorialsSystem = false;
  FROSTRAIL_META_VISIT(v.Bool("useRedScaryTrainSpider", useRedScaryTrainSpider);
                       v.Bool("randomizeMonsterColorInGameplay", randomizeMonsterColorInGameplay);
                       v.Bool("useOnlyRedColorWithNoRandom", useOnlyRedColorWithNoRandom);
                       v.Bool("activateTutorialsSystem", activateTutorialsSystem))
};

#undef FROSTRAIL_META_VISIT

// A section absent from the document (or null) is empty here.
struct AllGameMetaData {
  std::optional<SocialMediaMetaData> socialMetaData;
  std::optional<MoreGManagerMetaData> moreGamesPromMetaData;
  std::optional<ServersSyncMetaData> internetMonitorMetaData;
  std::optional<OneGamePromoMetaData> oneGamePromoMetaData;
  std::optional<RatingManagerMetaData> ratingManagerMetaData;
  std::optional<GleyCrossPromoMetaData> gleyCrossPromoMetaData;
  std::optional<GleyAdsMetaData> gleyAdsMetaData;
  std::optional<AppOpenAdsMetaData> appOpenAdsMetaData;
  bool gameHasSpecialRemoteMetaData = false;
  std::optional<SpecialGameMetaDataRemoteData> specialGameMetaData;
};

struct ParsedMetaData {
  bool isObject = false;             // the text is a JSON object: it is cached
  AllGameMetaData document;          // what could be read, defaults elsewhere
  std::vector<std::string> faults;   // each names its key; any fault fails the attempt
  std::string cacheText;             // the document written back, indented, members in order
};

// Reads and checks the document. Every section the distribution reads must be
// an object (specialGameMetaData only when gameHasSpecialRemoteMetaData);
// members must have their type; negative durations read as 0.
ParsedMetaData ParseAllGameMetaData(const std::string& text);

}  // namespace frostrail
