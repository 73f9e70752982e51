#pragma once
// Settings of the promotion, rating, links and analytics services: the
// more-games host and the analytics collector are empty by default, so a
// fresh install sends nothing anywhere until they are set.
#include <string>

namespace frostrail {

struct PublishingSettings {
  std::string moreGamesHost;  // host[:port] serving MoreGames/
  std::string applicationIdentifier = "com.frostrail.snowtrain";
  std::string storePageBase = "https://play.google.com/store/apps/details?id=";
  std::string collectorAddress;  // https address taking analytics batches
  double foregroundAfterSeconds = 30;
  // Same key and vector as the configuration's stored texts.
  std::string cipherKey = "vi57/2z4VJcHChucErt/AGMYWw2T4wZSXRrbI3Vs938=";
  std::string cipherIV = "dTzan2tmr2S0QQwBUat78Q==";
  std::string appOpenAdUnitId = "ZRZWpOVHD1TIQccdkI/0yTyyGOia2vq4iACqkk/E4ATT2kcFmXdlbNCXp3oMpTUc";
  // The cross-promotion's file (title, PNG, link); empty: the assets' one.
  std::string crossPromoFile;

  static PublishingSettings& Current();
};

// [A-Za-z0-9._-], 1..64 characters, no leading dot: a name that stays a file
// name inside its folder.
bool IsPlainFileName(const std::string& name);

}  // namespace frostrail
