#pragma once
// Base64 and AES-256-CBC with PKCS#7 padding. Decoding is strict: anything
// that is not exactly the canonical text of some bytes is refused.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine::crypto {

std::string Base64Encode(std::string_view bytes);
// Standard alphabet, padded, no whitespace, zero unused bits.
std::optional<std::string> Base64Decode(std::string_view text);

struct AesKey {
  std::array<std::uint8_t, 32> key{};
  std::array<std::uint8_t, 16> iv{};
};

// Empty on a length that is not whole blocks or on bad padding (which is
// also what a wrong key most often gives).
std::optional<std::string> AesCbcDecrypt(std::string_view cipher, const AesKey& key);
std::string AesCbcEncrypt(std::string_view plain, const AesKey& key);

bool IsValidUtf8(std::string_view text);

}  // namespace engine::crypto
