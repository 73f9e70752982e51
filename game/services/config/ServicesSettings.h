#pragma once
// Settings of the publishing services: the cipher key and vector of the
// stored texts, the enciphered server address and name suffix, the document
// and cache name stems, the built-in ad identifiers, and the network's limits.
// They come from $XDG_CONFIG_HOME/frostrail/settings.json, then from
// `--set key=value` on the command line. With no server address set (the
// default) the game makes no network traffic at all.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/crypto/Crypto.h"
#include "engine/net/HttpClient.h"

namespace frostrail {

struct ServicesSettings {
  std::string cipherKey = "vi57/2z4VJcHChucErt/AGMYWw2T4wZSXRrbI3Vs938=";  // Base64, 32 bytes
  std::string cipherIV = "dTzan2tmr2S0QQwBUat78Q==";                      // Base64, 16 bytes
  std::string metaDataNameSuffix = "YoDWmFitL+6zGA8vJRJIQw==";
  // Enciphered pieces of the server's base address, joined in this order.
  std::vector<std::string> metaDataBaseUrl;
  std::string remoteFileName = "cvtAvO7hkqNhSz7zOOtSOhIv3AKQLp";  // 30 letters and digits
  std::string localFileStem = "tvnzenyn72usehmzn";                // 17 lower-case letters and digits
  std::string levelPlayAppKey = "b9ElwMCM5OCV06FVtHIlwA==";
  std::string appOpenAdUnitId = "ZRZWpOVHD1TIQccdkI/0yTyyGOia2vq4iACqkk/E4ATT2kcFmXdlbNCXp3oMpTUc";
  double connectTimeoutSeconds = 10;
  double totalTimeoutSeconds = 30;
  double lowSpeedBytesPerSecond = 64;
  double lowSpeedWindowSeconds = 10;
  std::string caFile;  // extra trusted certificates (PEM); empty: the system's
  bool allowLoopbackHttp = false;  // test switch: plain http to 127.0.0.1 only
  // Promotion, rating, links and analytics; with no host and no collector
  // (the defaults) they send nothing.
  std::string moreGamesHost;  // host[:port] serving MoreGames/
  std::string applicationIdentifier = "com.frostrail.snowtrain";
  std::string storePageBase = "https://play.google.com/store/apps/details?id=";
  std::string analyticsCollector;  // https address taking analytics batches
  double foregroundAfterSeconds = 30;  // away from the window before its return counts
  std::string crossPromoFile;  // empty: the assets' promotion file

  // What the game runs with (defaults until the app loads the file).
  static ServicesSettings& Current();

  engine::net::HttpClientOptions httpOptions() const;
  // Empty when the key or the vector is not Base64 of the right length.
  std::optional<engine::crypto::AesKey> cipher() const;
};

std::filesystem::path DefaultServicesSettingsFile();

// The file's settings (a missing file: the defaults), then the `key=value`
// overrides. An unreadable file or a mistyped value keeps the default and is
// logged; `error` gets an override that names no setting or has no '='.
ServicesSettings LoadServicesSettings(const std::filesystem::path& file, const std::vector<std::string>& overrides,
                                      std::string* error = nullptr);

}  // namespace frostrail
