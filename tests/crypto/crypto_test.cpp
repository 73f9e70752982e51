/*
 * Checks the text and cipher helpers, mostly by what they must refuse. Base64 decoding has to
 * accept exactly what the encoder produces, AES-CBC has to give back the plain text for the same
 * key, and the UTF-8 check has to reject ill-formed bytes.
 */
#include <gtest/gtest.h>

#include "engine/crypto/Crypto.h"

using namespace engine::crypto;

TEST(Base64, DecodesOnlyCanonicalText) {
  struct Case {
    const char* text;
    // No value means refused, which differs from the empty string: empty text decodes to zero
    // bytes.
    std::optional<std::string> bytes;
  };
  const Case cases[] = {
      {"", std::string()},
      {"Zg==", std::string("f")},
      {"Zm8=", std::string("fo")},
      {"Zm9v", std::string("foo")},
      {"AP8=", std::string("\0\xff", 2)},
      {"Zg=", std::nullopt},        // length
      {"Zg", std::nullopt},         // no padding
      {"Zh==", std::nullopt},       // unused bits set
      {"Zm9=", std::nullopt},       // unused bits set
      {"QUJ=", std::nullopt},       // "AB" is "QUI="
      {"Z===", std::nullopt},       // too much padding
      {"=Zm9", std::nullopt},       // padding first
      {"Zm=v", std::nullopt},       // padding inside
      {"Zm9v\n", std::nullopt},     // whitespace
      {"Zm 9v", std::nullopt},
      {"Zm9-", std::nullopt},       // url alphabet
      {"Zm9v====", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Base64Decode(c.text), c.bytes);
  }
  for (const char* s : {"", "a", "ab", "abc", "any bytes \x01\xfe"}) EXPECT_EQ(Base64Decode(Base64Encode(s)), s);
  // Every last character before the padding: a text decodes only when it is
  // the one its bytes encode to, so no two texts give the same bytes.
  const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  for (const std::string tail : {"=", "=="}) {
    int decoded = 0;
    for (char c : alphabet) {
      const std::string text = (tail == "=" ? std::string("QU") : std::string("Q")) + c + tail;
      const auto bytes = Base64Decode(text);
      if (bytes) {
        EXPECT_EQ(Base64Encode(*bytes), text);
      }
      decoded += bytes.has_value();
    }
    // With one "=", three characters carry 18 bits for 16 bits of data, so the last 2 must be zero
    // and 64 / 4 = 16 characters fit. With two, 12 bits carry 8, the last 4 must be zero, and 64 /
    // 16 = 4 fit.
    EXPECT_EQ(decoded, tail == "=" ? 16 : 4) << tail;
  }
}

TEST(Aes, RoundTripsAndRefusesDamage) {
  AesKey k;
  for (int i = 0; i < 32; ++i) k.key[i] = static_cast<std::uint8_t>(i * 7 + 1);
  for (int i = 0; i < 16; ++i) k.iv[i] = static_cast<std::uint8_t>(255 - i);
  // Empty, one byte short of a block, exactly one block, and two and a half blocks.
  for (const std::string& plain : {std::string(), std::string(15, 'a'), std::string(16, 'b'), std::string(40, 'c')}) {
    const std::string c = AesCbcEncrypt(plain, k);
    EXPECT_EQ(c.size() % 16, 0u);
    EXPECT_EQ(AesCbcDecrypt(c, k), plain);
  }
  const std::string c = AesCbcEncrypt("https://example.org/", k);
  EXPECT_FALSE(AesCbcDecrypt("", k));
  EXPECT_FALSE(AesCbcDecrypt(c.substr(0, 15), k));
  AesKey wrong = k;
  wrong.key[0] ^= 1;
  const auto w = AesCbcDecrypt(c, wrong);
  // A wrong key may fail outright or yield other bytes, so the test asks only that the plain text
  // does not come back.
  EXPECT_NE(w, std::optional<std::string>("https://example.org/"));
}

TEST(Utf8, RefusesMalformedSequences) {
  EXPECT_TRUE(IsValidUtf8("plain ascii"));
  EXPECT_TRUE(IsValidUtf8("\xc3\xa9t\xc3\xa9 \xe6\x97\xa5\xf0\x9f\x9a\x82"));
  // The last case starts with a good character, so the check has to go through the whole string.
  for (const char* bad : {"\xff", "\xc3", "\xc0\xaf", "\xe0\x80\xaf", "\xed\xa0\x80", "\xf4\x90\x80\x80", "a\x80"})
    EXPECT_FALSE(IsValidUtf8(bad)) << bad;
}
