/*
 * Turns the remote configuration text into typed sections, a list of faults and a normalised text
 * for the cache. Each section's Visit names its members once and is run with a Reader to fill them
 * or a Writer to put them out, so both directions use the same keys. Faults are collected rather
 * than thrown, and reading goes on after each, so one pass reports them all.
 */
#include "game/services/config/AllGameMetaData.h"

#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

namespace frostrail {

namespace {

using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;

// Reads members of one section object, noting each mistyped one.
struct Reader {
  const Json& obj;
  std::string section;
  std::vector<std::string>& faults;

  // An absent member and a null one both give nullptr, so the readers below leave the default in
  // place and note no fault.
  const Json* Member(const char* key) {
    auto it = obj.find(key);
    return it == obj.end() || it->is_null() ? nullptr : &*it;
  }
  void Fault(const char* key, const char* what) { faults.push_back(section + "." + key + " " + what); }

  void Bool(const char* key, bool& out) {
    if (const Json* m = Member(key)) {
      if (m->is_boolean()) out = m->get<bool>();
      else Fault(key, "is not true or false");
    }
  }
  void Text(const char* key, std::string& out) {
    if (const Json* m = Member(key)) {
      if (m->is_string()) out = m->get<std::string>();
      else Fault(key, "is not a text");
    }
  }
  void Seconds(const char* key, float& out) {
    const Json* m = Member(key);
    if (!m) return;
    // A value that is not a number becomes NaN, so the one check below catches both wrong types
    // and numbers out of range; 1e39, for instance, is too large for a float.
    const double v = m->is_number() ? m->get<double>() : std::numeric_limits<double>::quiet_NaN();
    if (!std::isfinite(v) || std::abs(v) > std::numeric_limits<float>::max()) {
      Fault(key, "is not a number of seconds");
      return;
    }
    // A negative duration is accepted as zero: -5 gives 0 without a fault.
    out = v < 0 ? 0.0f : static_cast<float>(v);
  }
  void Int(const char* key, int& out) {
    const Json* m = Member(key);
    if (!m) return;
    bool ok = m->is_number_integer();
    // The JSON library keeps non-negative integers as unsigned, so each kind is compared in its
    // own type before the cast. 3000000000 exceeds 2147483647 and is a fault; 2.0 is stored as a
    // float and is refused too.
    if (ok && m->is_number_unsigned()) ok = m->get<unsigned long long>() <= static_cast<unsigned long long>(std::numeric_limits<int>::max());
    else if (ok) ok = m->get<long long>() >= std::numeric_limits<int>::min() && m->get<long long>() <= std::numeric_limits<int>::max();
    if (ok) out = static_cast<int>(m->get<long long>());
    else Fault(key, "is not a whole number");
  }
};

// It has the same method names as Reader, which is what lets one Visit template serve both.
struct Writer {
  OrderedJson& out;
  void Bool(const char* key, bool v) { out[key] = v; }
  void Text(const char* key, const std::string& v) { out[key] = v; }
  void Seconds(const char* key, float v) { out[key] = v; }
  void Int(const char* key, int v) { out[key] = v; }
};

// Reads one section if it is there. A required section that is absent, null or not an object adds
// a fault and leaves out empty.
template <class S>
void ReadSection(const Json& root, const char* key, bool required, std::optional<S>& out,
                 std::vector<std::string>& faults) {
  auto it = root.find(key);
  if (it == root.end() || it->is_null()) {
    if (required) faults.push_back(std::string(key) + " is missing");
    return;
  }
  if (!it->is_object()) {
    // Not required (the special section while its switch is off): not read at all.
    if (required) faults.push_back(std::string(key) + " is not an object");
    return;
  }
  S s;
  Reader r{*it, key, faults};
  s.Visit(r);
  // The section is stored even if some members were mistyped; those keep their defaults, and the
  // faults tell the caller.
  out = std::move(s);
}

template <class S>
void WriteSection(OrderedJson& root, const char* key, const std::optional<S>& s) {
  if (!s) {
    // An empty section is written as null, which ReadSection treats the same as an absent one.
    root[key] = nullptr;
    return;
  }
  OrderedJson obj = OrderedJson::object();
  Writer w{obj};
  // Visit is not const because the Reader writes through it, so the Writer works on a copy.
  S copy = *s;
  copy.Visit(w);
  root[key] = std::move(obj);
}

}  // namespace

ParsedMetaData ParseAllGameMetaData(const std::string& text) {
  ParsedMetaData p;
  // With exceptions turned off, bad JSON gives a discarded value, which is not an object and so
  // ends in the branch below.
  const Json root = Json::parse(text, nullptr, false);
  if (!root.is_object()) {
    p.faults.push_back(root.is_discarded() ? "the reply is not JSON" : "the reply is not a JSON object");
    return p;
  }
  p.isObject = true;
  AllGameMetaData& d = p.document;
  auto& f = p.faults;
  ReadSection(root, "socialMetaData", true, d.socialMetaData, f);
  ReadSection(root, "moreGamesPromMetaData", true, d.moreGamesPromMetaData, f);
  ReadSection(root, "internetMonitorMetaData", true, d.internetMonitorMetaData, f);
  ReadSection(root, "oneGamePromoMetaData", true, d.oneGamePromoMetaData, f);
  ReadSection(root, "ratingManagerMetaData", true, d.ratingManagerMetaData, f);
  ReadSection(root, "gleyCrossPromoMetaData", true, d.gleyCrossPromoMetaData, f);
  ReadSection(root, "gleyAdsMetaData", true, d.gleyAdsMetaData, f);
  ReadSection(root, "appOpenAdsMetaData", true, d.appOpenAdsMetaData, f);
  if (auto it = root.find("gameHasSpecialRemoteMetaData"); it != root.end() && !it->is_null()) {
    if (it->is_boolean()) d.gameHasSpecialRemoteMetaData = it->get<bool>();
    else f.push_back("gameHasSpecialRemoteMetaData is not true or false");
  }
  // This has to come after the switch is read, since the switch decides whether a missing special
  // section is a fault.
  ReadSection(root, "specialGameMetaData", d.gameHasSpecialRemoteMetaData, d.specialGameMetaData, f);

  // The cache text is built from what was read, not from the reply: unknown members drop out and
  // mistyped ones appear with their defaults. It is made even when there are faults.
  OrderedJson out = OrderedJson::object();
  WriteSection(out, "socialMetaData", d.socialMetaData);
  WriteSection(out, "moreGamesPromMetaData", d.moreGamesPromMetaData);
  WriteSection(out, "internetMonitorMetaData", d.internetMonitorMetaData);
  WriteSection(out, "oneGamePromoMetaData", d.oneGamePromoMetaData);
  WriteSection(out, "ratingManagerMetaData", d.ratingManagerMetaData);
  WriteSection(out, "gleyCrossPromoMetaData", d.gleyCrossPromoMetaData);
  WriteSection(out, "gleyAdsMetaData", d.gleyAdsMetaData);
  WriteSection(out, "appOpenAdsMetaData", d.appOpenAdsMetaData);
  out["gameHasSpecialRemoteMetaData"] = d.gameHasSpecialRemoteMetaData;
  WriteSection(out, "specialGameMetaData", d.specialGameMetaData);
  p.cacheText = out.dump(4);
  return p;
}

}  // namespace frostrail
