/*
 * Turns Base64 text into UTF-8 plain text through AES-CBC and back, reading the key from the
 * services' settings on each call. Decryption is a fixed chain, key, Base64, length, cipher,
 * UTF-8, and the first step that fails decides the fault reported.
 */
#include "game/services/config/StringDecryptor.h"

#include "engine/crypto/Crypto.h"
#include "game/services/config/ServicesSettings.h"

namespace frostrail {

const char* DecryptFaultName(DecryptFault f) {
  switch (f) {
    case DecryptFault::None: return "none";
    case DecryptFault::NotBase64: return "not Base64";
    case DecryptFault::BadLength: return "not whole cipher blocks";
    case DecryptFault::BadPadding: return "bad padding or wrong key";
    case DecryptFault::NotUtf8: return "not UTF-8";
    case DecryptFault::NoKey: return "no usable cipher key";
  }
  return "unknown";
}

std::optional<std::string> StringDecryptor::DecryptString(std::string_view text, DecryptFault* fault) {
  auto fail = [fault](DecryptFault f) -> std::optional<std::string> {
    if (fault) *fault = f;
    return std::nullopt;
  };
  // Cleared up front, so a caller that reuses one variable doesn't read an earlier call's fault
  // after a success.
  if (fault) *fault = DecryptFault::None;
  const auto key = ServicesSettings::Current().cipher();
  if (!key) return fail(DecryptFault::NoKey);
  const auto bytes = engine::crypto::Base64Decode(text);
  if (!bytes) return fail(DecryptFault::NotBase64);
  // Padding adds at least one byte, so even an empty text enciphers to 16 bytes; 0 or 20 bytes
  // can't be a whole message.
  if (bytes->empty() || bytes->size() % 16 != 0) return fail(DecryptFault::BadLength);
  auto plain = engine::crypto::AesCbcDecrypt(*bytes, *key);
  if (!plain) return fail(DecryptFault::BadPadding);
  if (!engine::crypto::IsValidUtf8(*plain)) return fail(DecryptFault::NotUtf8);
  return plain;
}

std::optional<std::string> StringDecryptor::EncryptString(std::string_view plain) {
  const auto key = ServicesSettings::Current().cipher();
  if (!key) return std::nullopt;
  return engine::crypto::Base64Encode(engine::crypto::AesCbcEncrypt(plain, *key));
}

}  // namespace frostrail
