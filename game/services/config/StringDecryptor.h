#pragma once
// Deciphers the texts the game stores enciphered (the server address pieces,
// the document's name suffix, ad identifiers), with the key and vector of the
// services' settings. Nothing is cached: every call deciphers again. The
// plain texts are never logged.
#include <optional>
#include <string>
#include <string_view>

namespace frostrail {

enum class DecryptFault { None, NotBase64, BadLength, BadPadding, NotUtf8, NoKey };
const char* DecryptFaultName(DecryptFault f);

class StringDecryptor {
 public:
  // Empty on any fault (`fault` says which); a bad padding is also what a
  // wrong key gives.
  static std::optional<std::string> DecryptString(std::string_view text, DecryptFault* fault = nullptr);
  // The developer's side: what --encipher prints.
  static std::optional<std::string> EncryptString(std::string_view plain);
};

}  // namespace frostrail
