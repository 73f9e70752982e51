/*
 * Turns a JSON file and command-line overrides into a ServicesSettings through one table that maps
 * each key to a function which checks the value and then stores it. Both sources use the same
 * table, so a setting added there works in both. A refused value leaves its field as it was.
 * LoadServicesSettings() fills and returns a new object and does not touch Current();
 * httpOptions() and cipher() convert the stored fields when asked.
 */
#include "game/services/config/ServicesSettings.h"

#include <cmath>
#include <functional>
#include <map>

#include <nlohmann/json.hpp>

#include "engine/core/Files.h"
#include "engine/core/Log.h"

namespace frostrail {

namespace {

using Json = nlohmann::json;
using Apply = std::function<bool(ServicesSettings&, const Json&)>;

// The member pointer lets one function serve every text field. An empty text is accepted.
Apply Text(std::string ServicesSettings::*field) {
  return [field](ServicesSettings& s, const Json& v) {
    if (!v.is_string()) return false;
    s.*field = v.get<std::string>();
    return true;
  };
}

Apply Seconds(double ServicesSettings::*field) {
  return [field](ServicesSettings& s, const Json& v) {
    // The type test must come first, since get<double>() throws on a non-number. Zero is refused
    // as well as negatives, and so is a number in quotes.
    if (!v.is_number() || !std::isfinite(v.get<double>()) || v.get<double>() <= 0) return false;
    s.*field = v.get<double>();
    return true;
  };
}

// Decoding here only tests the length; the field keeps the Base64 text, which cipher() decodes
// again.
Apply Base64Of(std::string ServicesSettings::*field, std::size_t bytes) {
  return [field, bytes](ServicesSettings& s, const Json& v) {
    if (!v.is_string()) return false;
    auto decoded = engine::crypto::Base64Decode(v.get<std::string>());
    if (!decoded || decoded->size() != bytes) return false;
    s.*field = v.get<std::string>();
    return true;
  };
}

// Built once, on the first call. A key missing here counts as unknown in the file and on the
// command line, even if the struct has such a field.
const std::map<std::string, Apply, std::less<>>& Table() {
  static const std::map<std::string, Apply, std::less<>> table = {
      {"cipherKey", Base64Of(&ServicesSettings::cipherKey, 32)},
      {"cipherIV", Base64Of(&ServicesSettings::cipherIV, 16)},
      {"metaDataNameSuffix", Text(&ServicesSettings::metaDataNameSuffix)},
      {"metaDataBaseUrl",
       [](ServicesSettings& s, const Json& v) {
         if (!v.is_array()) return false;
         // Pieces are gathered aside first, so a list such as ["a", 3] is refused whole and the
         // earlier address stays. An empty list is accepted and clears the address.
         std::vector<std::string> pieces;
         for (const Json& p : v) {
           if (!p.is_string()) return false;
           pieces.push_back(p.get<std::string>());
         }
         s.metaDataBaseUrl = std::move(pieces);
         return true;
       }},
      {"remoteFileName", Text(&ServicesSettings::remoteFileName)},
      {"localFileStem", Text(&ServicesSettings::localFileStem)},
      {"levelPlayAppKey", Text(&ServicesSettings::levelPlayAppKey)},
      {"appOpenAdUnitId", Text(&ServicesSettings::appOpenAdUnitId)},
      {"connectTimeoutSeconds", Seconds(&ServicesSettings::connectTimeoutSeconds)},
      {"totalTimeoutSeconds", Seconds(&ServicesSettings::totalTimeoutSeconds)},
      {"lowSpeedBytesPerSecond", Seconds(&ServicesSettings::lowSpeedBytesPerSecond)},
      {"lowSpeedWindowSeconds", Seconds(&ServicesSettings::lowSpeedWindowSeconds)},
      {"caFile", Text(&ServicesSettings::caFile)},
      {"moreGamesHost", Text(&ServicesSettings::moreGamesHost)},
      {"applicationIdentifier", Text(&ServicesSettings::applicationIdentifier)},
      {"storePageBase", Text(&ServicesSettings::storePageBase)},
      {"analyticsCollector", Text(&ServicesSettings::analyticsCollector)},
      {"foregroundAfterSeconds", Seconds(&ServicesSettings::foregroundAfterSeconds)},
      {"crossPromoFile", Text(&ServicesSettings::crossPromoFile)},
      {"allowLoopbackHttp",
       [](ServicesSettings& s, const Json& v) {
         // Only true or false will do; 1 or a quoted "true" is refused.
         if (!v.is_boolean()) return false;
         s.allowLoopbackHttp = v.get<bool>();
         return true;
       }},
  };
  return table;
}

bool Known(const std::string& key, const std::string& where) {
  if (Table().count(key)) return true;
  engine::Log::Warning(where, ": no setting named '", key, "'; ignored");
  return false;
}

void Refused(const std::string& key, const std::string& where) {
  engine::Log::Warning(where, ": the setting '", key, "' has a bad value; its default stays");
}

}  // namespace

ServicesSettings& ServicesSettings::Current() {
  static ServicesSettings current;
  return current;
}

engine::net::HttpClientOptions ServicesSettings::httpOptions() const {
  engine::net::HttpClientOptions o;
  o.connectTimeoutSeconds = connectTimeoutSeconds;
  o.totalTimeoutSeconds = totalTimeoutSeconds;
  o.lowSpeedBytesPerSecond = static_cast<long>(lowSpeedBytesPerSecond);
  // The cast drops the fraction, so a window of 0.4 s would become 0; it is raised to 1.
  o.lowSpeedWindowSeconds = std::max(1L, static_cast<long>(lowSpeedWindowSeconds));
  o.caFile = caFile;
  o.allowLoopbackHttp = allowLoopbackHttp;
  return o;
}

std::optional<engine::crypto::AesKey> ServicesSettings::cipher() const {
  auto k = engine::crypto::Base64Decode(cipherKey);
  auto iv = engine::crypto::Base64Decode(cipherIV);
  // The fields are public and may be set without the table's check, so the lengths are tested
  // again. This must stay ahead of the copies, which write into the key and vector without a bound
  // of their own.
  if (!k || !iv || k->size() != 32 || iv->size() != 16) return std::nullopt;
  engine::crypto::AesKey out;
  std::copy(k->begin(), k->end(), out.key.begin());
  std::copy(iv->begin(), iv->end(), out.iv.begin());
  return out;
}

std::filesystem::path DefaultServicesSettingsFile() { return engine::DefaultConfigFolder() / "settings.json"; }

// Overrides are applied after the file, so they win, and among repeated overrides the last good
// one wins. The error text is written only on a bad override and is not cleared on success.
ServicesSettings LoadServicesSettings(const std::filesystem::path& file, const std::vector<std::string>& overrides,
                                      std::string* error) {
  ServicesSettings s;
  std::error_code ec;
  // The error_code form keeps a failed lookup from throwing; such a file is treated as missing.
  if (!file.empty() && std::filesystem::exists(file, ec)) {
    std::string why;
    auto text = engine::ReadWholeFile(file, 1u << 20, &why);
    // With exceptions off, bad JSON gives a discarded value, and an unread file gives null.
    // Neither is an object, so both end in the one warning below.
    Json doc = text ? Json::parse(*text, nullptr, false) : Json();
    if (!doc.is_object()) {
      engine::Log::Warning(file.string(), ": not a readable settings object", why.empty() ? "" : " (" + why + ")",
                           "; the defaults stay");
    } else {
      for (auto it = doc.begin(); it != doc.end(); ++it) {
        // Known() must run first: for an unknown key find() returns end(), which must not be
        // dereferenced. It also logs the unknown key, so Refused() is left for bad values.
        if (Known(it.key(), file.string()) && !Table().find(it.key())->second(s, it.value()))
          Refused(it.key(), file.string());
      }
    }
  }
  for (const std::string& o : overrides) {
    // Splits at the first '=', so a value may hold more of them, as Base64 padding does.
    const auto eq = o.find('=');
    const std::string key = eq == std::string::npos ? o : o.substr(0, eq);
    if (eq == std::string::npos || !Table().count(key)) {
      if (error) *error = "--set takes key=value with a known key, not '" + o + "'";
      // Stops at the first malformed override: earlier ones stay applied, later ones are not
      // looked at.
      return s;
    }
    const std::string raw = o.substr(eq + 1);
    // Numbers, switches and lists are read as JSON; a text setting takes the value as written.
    const Json value = Json::parse(raw, nullptr, false);
    const Apply& apply = Table().find(key)->second;
    // The parsed value is tried first, then the raw text. connectTimeoutSeconds=5 is stored as the
    // number 5; levelPlayAppKey=123 parses as a number, is refused by the text setting, and is
    // then stored as "123". connectTimeoutSeconds=abc fails both ways and is logged.
    if (!(!value.is_discarded() && apply(s, value)) && !apply(s, Json(raw))) Refused(key, "--set");
  }
  return s;
}

}  // namespace frostrail
