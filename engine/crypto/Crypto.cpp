/*
 * Converts bytes to and from Base64 and AES-256-CBC through OpenSSL's EVP functions, and checks
 * UTF-8 by hand. Base64Decode validates the text itself before OpenSSL sees it, because
 * EVP_DecodeBlock is more lenient and counts padding as output. Both AES directions go through
 * Run(), which reports failure as nullopt; AesCbcEncrypt turns that into an empty string.
 */
#include "engine/crypto/Crypto.h"

#include <memory>

#include <openssl/evp.h>

namespace engine::crypto {

namespace {

int Sextet(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

std::optional<std::string> Run(std::string_view in, const AesKey& k, bool encrypt) {
  CipherCtx ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);  // freed on every path
  if (!ctx || EVP_CipherInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, k.key.data(), k.iv.data(), encrypt ? 1 : 0) != 1)
    return std::nullopt;
  // Padding adds 1 to 16 bytes, so one spare block is enough: 16 bytes of input encrypt to 32.
  std::string out(in.size() + 16, '\0');
  int n = 0, tail = 0;
  auto* o = reinterpret_cast<unsigned char*>(out.data());
  if (EVP_CipherUpdate(ctx.get(), o, &n, reinterpret_cast<const unsigned char*>(in.data()), static_cast<int>(in.size())) != 1)
    return std::nullopt;
  // The last block is handled here, after the n bytes already written. When decrypting, this is
  // the step that checks the padding.
  if (EVP_CipherFinal_ex(ctx.get(), o + n, &tail) != 1) return std::nullopt;
  out.resize(static_cast<std::size_t>(n + tail));
  return out;
}

}  // namespace

std::string Base64Encode(std::string_view bytes) {
  // Each started group of 3 bytes gives 4 characters, and EVP_EncodeBlock also writes a
  // terminating zero. For 5 bytes that is 8 + 1 = 9, and the resize drops the zero.
  std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
  const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
  out.resize(static_cast<std::size_t>(n));
  return out;
}

std::optional<std::string> Base64Decode(std::string_view text) {
  if (text.size() % 4 != 0) return std::nullopt;
  std::size_t pad = 0;
  // Only the last one or two characters can count as padding; an '=' anywhere earlier fails the
  // Sextet test below.
  if (!text.empty() && text.back() == '=') pad = text.size() >= 2 && text[text.size() - 2] == '=' ? 2 : 1;
  for (std::size_t i = 0; i < text.size() - pad; ++i)
    if (Sextet(text[i]) < 0) return std::nullopt;
  // The bits a padded group leaves unused must be zero, or two texts would
  // decode to the same bytes.
  if (pad == 1 && (Sextet(text[text.size() - 2]) & 0x3) != 0) return std::nullopt;
  // "QQ==" passes, since Q is 16 and its low four bits are 0; "QR==" is refused, since R is 17.
  if (pad == 2 && (Sextet(text[text.size() - 3]) & 0xF) != 0) return std::nullopt;
  std::string out(text.size() / 4 * 3, '\0');
  if (!text.empty()) {
    const int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                  reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    if (n < 0) return std::nullopt;
  }
  // The decoder yields 3 bytes per group and zeros for the padding, so "QQ==" gives 3 bytes, of
  // which 1 is kept.
  out.resize(out.size() - pad);
  return out;
}

std::optional<std::string> AesCbcDecrypt(std::string_view cipher, const AesKey& key) {
  // Padding makes even an empty plain text one full block, so an empty cipher text is not valid.
  if (cipher.empty() || cipher.size() % 16 != 0) return std::nullopt;
  return Run(cipher, key, false);
}

std::string AesCbcEncrypt(std::string_view plain, const AesKey& key) { return Run(plain, key, true).value_or(""); }

bool IsValidUtf8(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    std::size_t len = 0;
    std::uint32_t cp = 0;
    if (c < 0x80) {
      ++i;
      continue;
    } else if ((c & 0xE0) == 0xC0) {
      len = 2, cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      len = 3, cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      len = 4, cp = c & 0x07;
    } else {
      return false;
    }
    // Checked before the loop below, which would otherwise read past the end of a cut-off
    // sequence.
    if (i + len > s.size()) return false;
    for (std::size_t k = 1; k < len; ++k) {
      const auto b = static_cast<unsigned char>(s[i + k]);
      if ((b & 0xC0) != 0x80) return false;
      // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
      cp = (cp << 6) | (b & 0x3F);
    }
    // Overlong forms, surrogates and code points past U+10FFFF.
    if ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000) || cp > 0x10FFFF ||
        (cp >= 0xD800 && cp <= 0xDFFF))
      return false;
    i += len;
  }
  return true;
}

}  // namespace engine::crypto
