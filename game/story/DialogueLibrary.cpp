/*
 * Loads dialogue JSON into SpeechBlocks kept by name and hands them out as shared pointers. A
 * folder load goes file by file down to LoadText, which does all the parsing and checking. Bytes
 * that are not UTF-8 are first swapped for a marker, so the parser can still run and the marker
 * can be found again in a block name or line. A text's blocks gather in a local map and join the
 * library only when the whole text has passed, so a refused text adds nothing.
 */
#include "game/story/DialogueLibrary.h"

#include <algorithm>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Files.h"

namespace frostrail {

namespace {

using Lang = SpeechBlock::GameLanguage;

// Length of the valid sequence at s[i], or 0.
std::size_t SequenceLength(std::string_view s, std::size_t i) {
  const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char c = b(i);
  if (c < 0x80) return 1;
  std::size_t n = 0;
  unsigned min = 0;
  char32_t cp = 0;
  if ((c & 0xE0) == 0xC0) {
    // The smallest code point each length may carry, so that overlong forms fail below: C0 80
    // decodes to 0, under 0x80, and is refused.
    n = 2, min = 0x80, cp = c & 0x1F;
  } else if ((c & 0xF0) == 0xE0) {
    n = 3, min = 0x800, cp = c & 0x0F;
  } else if ((c & 0xF8) == 0xF0) {
    n = 4, min = 0x10000, cp = c & 0x07;
  } else {
    return 0;
  }
  // A sequence cut off by the end of the text is bad, and this check also keeps the loop below
  // from reading past it.
  if (i + n > s.size()) return 0;
  for (std::size_t k = 1; k < n; ++k) {
    if ((b(i + k) & 0xC0) != 0x80) return 0;
    // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
    cp = (cp << 6) | (b(i + k) & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return n;
}

// Bad bytes become U+FFFF, which no line may hold, so the parser goes on and
// the line that had them can be named.
constexpr std::string_view kBadMark = "\xEF\xBF\xBF";

std::string MarkBadBytes(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    const std::size_t n = SequenceLength(s, i);
    if (n == 0) {
      out += kBadMark;
      // Only one byte is skipped, so good text right after a broken sequence survives: E2 82 41
      // gives two marks and then "A". Each mark is three bytes, so the result may outgrow the
      // reserved size.
      ++i;
    } else {
      out.append(s.substr(i, n));
      i += n;
    }
  }
  return out;
}

}  // namespace

bool IsValidUtf8(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    const std::size_t n = SequenceLength(s, i);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

std::size_t CodePointCount(std::string_view s) {
  std::size_t count = 0;
  for (unsigned char c : s) {
    // Continuation bytes are skipped, so each sequence counts once by its lead byte: C3 A9 is one
    // code point. Nothing is validated here.
    if ((c & 0xC0) != 0x80) ++count;
  }
  return count;
}

bool DialogueLibrary::LoadFolder(const std::filesystem::path& dir, std::string* error) {
  std::error_code ec;
  std::vector<std::filesystem::path> files;
  for (const auto& e : std::filesystem::directory_iterator(dir, ec)) {
    if (e.path().extension() == ".json") files.push_back(e.path());
  }
  // A folder that cannot be opened leaves the loop with nothing to visit, so this must come before
  // the empty check to give the real reason.
  if (ec) {
    if (error) *error = "dialogue folder " + dir.string() + " cannot be read: " + ec.message();
    return false;
  }
  if (files.empty()) {
    if (error) *error = "dialogue folder " + dir.string() + " holds no .json file";
    return false;
  }
  // Directory order is unspecified. Sorting makes the load repeatable, and of two files defining
  // one block the later name is the one refused. Files loaded before a failure stay in the
  // library.
  std::sort(files.begin(), files.end());
  for (const auto& f : files) {
    if (!LoadFile(f, error)) return false;
  }
  return true;
}

bool DialogueLibrary::LoadFile(const std::filesystem::path& file, std::string* error) {
  auto text = engine::ReadWholeFile(file);
  if (!text) {
    if (error) *error = "dialogue file " + file.string() + " cannot be read";
    return false;
  }
  return LoadText(file.filename().string(), *text, error);
}

bool DialogueLibrary::LoadText(std::string_view fileName, std::string_view text, std::string* error) {
  const std::string file(fileName);
  auto fail = [&](const std::string& what) {
    if (error) *error = "dialogue file " + file + ": " + what;
    return false;
  };
  const std::string marked = MarkBadBytes(text);
  // With exceptions turned off, a syntax error comes back as a discarded value. A marker outside a
  // quoted string also ends up here.
  nlohmann::json doc = nlohmann::json::parse(marked, nullptr, false);
  if (doc.is_discarded()) return fail("not readable JSON");
  if (!doc.is_object() || !doc.contains("blocks") || !doc["blocks"].is_object()) {
    return fail("no \"blocks\" object");
  }
  std::map<std::string, SpeechBlockPtr, std::less<>> read;
  for (const auto& [blockName, body] : doc["blocks"].items()) {
    const std::string where = "block \"" + blockName + "\"";
    if (blockName.find(kBadMark) != std::string::npos) return fail("a block name is not UTF-8 text");
    if (!body.is_object()) return fail(where + " is not an object");
    if (!body.contains("english")) return fail(where + " has no English lines");
    auto block = std::make_shared<SpeechBlock>(file + "/" + blockName);
    for (int l = 0; l < SpeechBlock::kLanguageCount; ++l) {
      const auto lang = static_cast<Lang>(l);
      const char* key = SpeechBlock::LanguageKey(lang);
      if (!body.contains(key)) continue;  // a missing translation reads English
      const auto& arr = body[key];
      if (!arr.is_array()) return fail(where + ", " + key + " is not an array");
      auto& lines = block->Lines(lang);
      for (std::size_t i = 0; i < arr.size(); ++i) {
        const std::string at = where + ", " + key + " line " + std::to_string(i);
        if (!arr[i].is_string()) return fail(at + " is not text");
        std::string line = arr[i].get<std::string>();
        if (line.find(kBadMark) != std::string::npos) return fail(at + " is not UTF-8 text");
        lines.push_back(std::move(line));
      }
    }
    // The check above only shows that the key is there; an empty array gets past it to this count.
    if (block->lineCount() == 0) return fail(where + " has no English lines");
    if (_blocks.count(blockName) || read.count(blockName)) return fail(where + " is defined twice");
    read.emplace(blockName, std::move(block));
  }
  // merge would leave behind a name the library already has; the duplicate check above rules that
  // out.
  _blocks.merge(read);
  return true;
}

SpeechBlockPtr DialogueLibrary::Find(std::string_view block) const {
  // The map's transparent comparison lets a string_view be looked up without building a string.
  auto it = _blocks.find(block);
  return it == _blocks.end() ? nullptr : it->second;
}

SpeechBlockPtr DialogueLibrary::Require(std::string_view block, std::string* error) const {
  SpeechBlockPtr b = Find(block);
  // The message is written only on a miss; a hit leaves the caller's string as it was.
  if (!b && error) *error = "dialogue: no block \"" + std::string(block) + "\"";
  return b;
}

}  // namespace frostrail
