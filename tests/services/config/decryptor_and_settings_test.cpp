#include <fstream>

#include <gtest/gtest.h>

#include "engine/crypto/Crypto.h"
#include "game/services/config/RemoteGameplayFlags.h"
#include "game/services/config/ServicesSettings.h"
#include "game/services/config/StringDecryptor.h"
#include "tests/services/ServicesTestWorld.h"

using frostrail::DecryptFault;
using frostrail::LoadServicesSettings;
using frostrail::ServicesSettings;
using frostrail::StringDecryptor;

namespace {

std::string Cipher(const std::string& bytes) {
  auto key = ServicesSettings::Current().cipher();
  return engine::crypto::Base64Encode(engine::crypto::AesCbcEncrypt(bytes, *key));
}

}  // namespace

TEST(StringDecryptor, DecipheredTextsAndTheirFaults) {
  ServicesSettings::Current() = ServicesSettings{};
  ServicesSettings other;
  other.cipherKey = engine::crypto::Base64Encode(std::string(32, 'k'));
  const std::string wrongKey = [&] {
    auto k = other.cipher();
    return engine::crypto::Base64Encode(engine::crypto::AesCbcEncrypt("https://example.org/", *k));
  }();
  const auto key = *ServicesSettings::Current().cipher();
  // A good block followed by one that deciphers to noise: its last byte is no padding.
  const std::string raw16 = engine::crypto::AesCbcEncrypt(std::string(15, 'x'), key);
  // One block whose last byte reads as two bytes of padding, the byte before it not.
  const std::string looksPadded =
      engine::crypto::AesCbcEncrypt(std::string(14, 'y') + "\x05\x02", key).substr(0, 16);
  // The same bytes written with a set bit the padding leaves unused: not the canonical text.
  // (16 bytes end in "X==", X's four low bits unused: A, Q, g or w, each one below its neighbour.)
  std::string loose = Cipher("abc");
  ++loose[loose.size() - 3];
  struct Case {
    const char* name;
    std::string text;
    std::optional<std::string> plain;
    DecryptFault fault;
  };
  const Case cases[] = {
      {"empty plain text: one block of padding", Cipher(""), std::string(), DecryptFault::None},
      {"15 bytes: one block", Cipher(std::string(15, 'a')), std::string(15, 'a'), DecryptFault::None},
      {"three blocks", Cipher(std::string(40, 'b')), std::string(40, 'b'), DecryptFault::None},
      {"the stored defaults", ServicesSettings{}.metaDataNameSuffix, std::string("_gmd.json"), DecryptFault::None},
      {"empty text", "", std::nullopt, DecryptFault::BadLength},
      {"not Base64", "this is not base64", std::nullopt, DecryptFault::NotBase64},
      {"Base64 with a line break", Cipher("abc") + "\n", std::nullopt, DecryptFault::NotBase64},
      {"not whole blocks", engine::crypto::Base64Encode(std::string(15, 'z')), std::nullopt, DecryptFault::BadLength},
      {"bad padding", engine::crypto::Base64Encode(raw16.substr(0, 16) + std::string(16, '\x7f')), std::nullopt,
       DecryptFault::BadPadding},
      {"padding that looks right only at its last byte", engine::crypto::Base64Encode(looksPadded), std::nullopt,
       DecryptFault::BadPadding},
      {"Base64 that is not the canonical text of its bytes", loose, std::nullopt, DecryptFault::NotBase64},
      {"wrong key", wrongKey, std::nullopt, DecryptFault::BadPadding},
      {"not UTF-8", Cipher("\xff\xfe bad"), std::nullopt, DecryptFault::NotUtf8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DecryptFault fault = DecryptFault::NoKey;
    EXPECT_EQ(StringDecryptor::DecryptString(c.text, &fault), c.plain);
    // A wrong key can end in a padding that happens to look right, then in bytes that are not text.
    const bool wrongKeyAsText = c.fault == DecryptFault::BadPadding && fault == DecryptFault::NotUtf8;
    if (!wrongKeyAsText) {
      EXPECT_EQ(fault, c.fault);
    }
  }
  EXPECT_EQ(StringDecryptor::DecryptString(ServicesSettings{}.levelPlayAppKey), "frostraildesk01");
  EXPECT_EQ(ServicesSettings{}.appOpenAdUnitId.size(), 64u);
  EXPECT_TRUE(StringDecryptor::DecryptString(ServicesSettings{}.appOpenAdUnitId));
}

TEST(RemoteGameplayFlags, DefaultsUntilTheDocumentAndAfterItsFailure) {
  frostrail::RemoteGameplayFlags::ResetToDefaults();
  frostrail::RemoteGameplayFlags::OnRemoteFlagsGrabFail();
  using F = frostrail::RemoteGameplayFlags;
  EXPECT_EQ((std::vector<bool>{F::flagsReceived, F::useRedScaryTrainSpider, F::randomizeMonsterColorInGameplay,
                               F::useOnlyRedColorWithNoRandom, F::activateTutorialsSystem}),
            (std::vector<bool>{false, false, false, true, true}));
  EXPECT_TRUE(F::TutorialsSystemIsOn());
}

TEST(ServicesSettings, TheFileThenTheOverridesAndBadValuesKeepTheirDefaults) {
  const auto dir = services_test::FreshTempDir();
  const auto file = dir / "settings.json";
  std::ofstream(file) << R"({
    "metaDataBaseUrl": ["YoDWmFitL+6zGA8vJRJIQw=="],
    "totalTimeoutSeconds": 12,
    "connectTimeoutSeconds": "fast",
    "cipherKey": "c2hvcnQ=",
    "caFile": "/etc/ssl/extra.pem",
    "allowLoopbackHttp": "yes",
    "noSuchSetting": 1
  })";
  std::string error;
  ServicesSettings s = LoadServicesSettings(file, {"totalTimeoutSeconds=20", "remoteFileName=abc123", "caFile=42"}, &error);
  EXPECT_TRUE(error.empty()) << error;
  EXPECT_EQ(s.metaDataBaseUrl, std::vector<std::string>{"YoDWmFitL+6zGA8vJRJIQw=="});
  EXPECT_EQ(s.totalTimeoutSeconds, 20);
  EXPECT_EQ(s.connectTimeoutSeconds, 10);             // mistyped: default
  EXPECT_EQ(s.cipherKey, ServicesSettings{}.cipherKey);  // not 32 bytes: default
  EXPECT_FALSE(s.allowLoopbackHttp);
  EXPECT_EQ(s.remoteFileName, "abc123");
  EXPECT_EQ(s.caFile, "42");  // a text setting takes the text as written
  EXPECT_TRUE(s.cipher());

  // No file: the defaults, and no server, so no traffic.
  ServicesSettings none = LoadServicesSettings(dir / "missing.json", {});
  EXPECT_TRUE(none.metaDataBaseUrl.empty());
  // A damaged file: the defaults.
  std::ofstream(dir / "bad.json") << "{ not json";
  EXPECT_EQ(LoadServicesSettings(dir / "bad.json", {}).totalTimeoutSeconds, 30);
  for (const char* bad : {"novalue", "unknownKey=1"}) {
    std::string e;
    LoadServicesSettings({}, {bad}, &e);
    EXPECT_FALSE(e.empty()) << bad;
  }
  std::filesystem::remove_all(dir);
}
