/*
 * Finds a font through fontconfig, maps its file, and measures and wraps UTF-8 text with it. The
 * first call to Get runs the constructor, which goes through FindFont, MapFile and the
 * stb_truetype setup and sets _loaded only when all of them succeed. Layout decodes text with
 * DecodeUtf8 and adds up Advance, which scales cached font units to pixels, or uses rough widths
 * when no face is loaded. After construction only the advance cache changes, under its mutex.
 */
#include "engine/ui/Fonts.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fontconfig/fontconfig.h>
#include <stb_truetype.h>

#include "engine/core/Log.h"

namespace engine {

struct UIFonts::Face {
  stbtt_fontinfo info{};
};

// Needs i < s.size(). The lead byte tells how many bytes follow, and each of those adds six bits:
// C3 A9 starts as 3, then (3 << 6) | 0x29 = 0xE9.
char32_t DecodeUtf8(std::string_view s, std::size_t& i) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  int extra = 0;
  char32_t cp = 0;
  if (b0 < 0x80) {
    ++i;
    return b0;
  } else if ((b0 & 0xE0) == 0xC0) {
    extra = 1;
    cp = b0 & 0x1F;
  } else if ((b0 & 0xF0) == 0xE0) {
    extra = 2;
    cp = b0 & 0x0F;
  } else if ((b0 & 0xF8) == 0xF0) {
    extra = 3;
    cp = b0 & 0x07;
  } else {
    ++i;
    return 0xFFFD;
  }
  if (i + extra >= s.size()) {  // cut short at the end
    i = s.size();
    return 0xFFFD;
  }
  for (int k = 1; k <= extra; ++k) {
    const auto b = static_cast<unsigned char>(s[i + k]);
    if ((b & 0xC0) != 0x80) {
      // The offending byte is not consumed, so the next call reads it as a possible lead byte. k
      // is at least 1, so a caller's loop still advances.
      i += k;
      return 0xFFFD;
    }
    cp = (cp << 6) | (b & 0x3F);
  }
  i += extra + 1;
  return cp;
}

namespace {

// Asks fontconfig for the CJK face; the simplified-Chinese member of the
// collection also carries the Japanese kana, Hangul, Latin and Cyrillic.
bool FindFont(std::string& path, int& index, std::string& family) {
  if (!FcInit()) return false;
  FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>("Noto Sans CJK SC:style=Regular"));
  if (!pat) return false;
  FcConfigSubstitute(nullptr, pat, FcMatchPattern);
  FcDefaultSubstitute(pat);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pat, &result);
  FcPatternDestroy(pat);
  if (!match) return false;
  FcChar8* file = nullptr;
  FcChar8* fam = nullptr;
  int idx = 0;
  bool ok = FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file;
  if (ok) {
    // The strings belong to the matched pattern, so they are copied out before it is destroyed.
    path = reinterpret_cast<const char*>(file);
    if (FcPatternGetInteger(match, FC_INDEX, 0, &idx) == FcResultMatch) index = idx;
    if (FcPatternGetString(match, FC_FAMILY, 0, &fam) == FcResultMatch && fam) family = reinterpret_cast<const char*>(fam);
  }
  FcPatternDestroy(match);
  return ok;
}

bool IsCjk(char32_t cp) {
  return (cp >= 0x2E80 && cp <= 0x9FFF) || (cp >= 0xAC00 && cp <= 0xD7AF) || (cp >= 0xF900 && cp <= 0xFAFF) ||
         (cp >= 0xFF00 && cp <= 0xFFEF) || (cp >= 0x20000 && cp <= 0x2FA1F);
}

}  // namespace

UIFonts& UIFonts::Get() {
  static UIFonts fonts;
  return fonts;
}

UIFonts::UIFonts() {
  if (!FindFont(_path, _faceIndex, _family)) {
    Log::Error("UI: fontconfig found no font for 'Noto Sans CJK SC' (install fonts-noto-cjk); text uses rough metrics");
    return;
  }
  // fontconfig answers with its closest match when the requested family is absent, so a successful
  // lookup does not prove that the face covers CJK.
  if (_family.find("CJK") == std::string::npos) {
    Log::Warning("UI: 'Noto Sans CJK' is missing, using '", _family, "'; Chinese, Japanese and Korean may not show");
  }
  if (!MapFile()) {
    Log::Error("UI: cannot read font file ", _path);
    return;
  }
  const int offset = stbtt_GetFontOffsetForIndex(_data.data(), _faceIndex);
  auto* face = new Face();
  if (offset < 0 || !stbtt_InitFont(&face->info, _data.data(), offset)) {
    Log::Error("UI: font file ", _path, " (face ", _faceIndex, ") is not a usable TrueType/OpenType font");
    delete face;
    return;
  }
  _face = face;
  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(&_face->info, &ascent, &descent, &gap);
  // Descent is negative below the baseline, so this is the full height in font units. With 880 and
  // -120 it is 1000, and an advance of 500 at size 20 becomes 10 pixels.
  _unitsPerPixelHeight = static_cast<float>(ascent - descent);
  if (_unitsPerPixelHeight <= 0) _unitsPerPixelHeight = 1;
  _loaded = true;
  Log::Debug("UI: font ", _family, " from ", _path, " face ", _faceIndex);
}

bool UIFonts::MapFile() {
  const int fd = ::open(_path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  void* p = MAP_FAILED;
  if (::fstat(fd, &st) == 0 && st.st_size > 0) {
    p = ::mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
  }
  ::close(fd);
  if (p == MAP_FAILED) return false;
  // The mapping outlives the closed descriptor. The face info points into it, so it must stay
  // mapped as long as _face is used.
  _data = {static_cast<const unsigned char*>(p), static_cast<std::size_t>(st.st_size)};
  return true;
}

bool UIFonts::HasGlyph(char32_t cp) const {
  return _face && stbtt_FindGlyphIndex(&_face->info, static_cast<int>(cp)) != 0;
}

// Needs a loaded face; Advance checks that before calling.
float UIFonts::AdvanceUnits(char32_t cp) const {
  std::lock_guard<std::mutex> g(_cacheLock);
  auto it = _advanceCache.find(cp);
  if (it != _advanceCache.end()) return it->second;
  int glyph = stbtt_FindGlyphIndex(&_face->info, static_cast<int>(cp));
  // A missing glyph draws as '?', as the atlas does.
  if (glyph == 0 && cp != '?') glyph = stbtt_FindGlyphIndex(&_face->info, '?');
  int advance = 0, bearing = 0;
  stbtt_GetGlyphHMetrics(&_face->info, glyph, &advance, &bearing);
  const float units = static_cast<float>(advance);
  _advanceCache.emplace(cp, units);
  return units;
}

float UIFonts::Advance(char32_t cp, float size) const {
  if (cp == '\n' || cp == '\r') return 0;
  if (!_loaded) return (IsCjk(cp) ? 1.0f : 0.5f) * size;
  return AdvanceUnits(cp) * size / _unitsPerPixelHeight;
}

TextLayout UIFonts::Layout(std::string_view s, float size, float wrap) const {
  TextLayout out;
  if (s.empty() || size <= 0) return out;
  constexpr std::size_t npos = std::string_view::npos;
  std::size_t lineStart = 0, breakPos = npos, breakEnd = 0;
  float width = 0, breakWidth = 0;
  auto push = [&](std::size_t b, std::size_t e, float w) { out.lines.push_back({b, e, w}); };
  auto widthOf = [&](std::size_t b, std::size_t e) {
    float w = 0;
    for (std::size_t k = b; k < e;) w += Advance(DecodeUtf8(s, k), size);
    return w;
  };
  std::size_t i = 0;
  while (i < s.size()) {
    const std::size_t cpStart = i;
    const char32_t cp = DecodeUtf8(s, i);
    if (cp == '\n') {
      push(lineStart, cpStart, width);
      lineStart = i;
      width = 0;
      breakPos = npos;
      continue;
    }
    const float adv = Advance(cp, size);
    // The last condition keeps at least one character on each wrapped line, so a wrap narrower
    // than a character still makes progress.
    if (wrap > 0 && width + adv > wrap && cpStart > lineStart) {
      if (cp == ' ') {
        // The overflowing space becomes the break and is dropped.
        push(lineStart, cpStart, width);
        lineStart = i;
        width = 0;
        breakPos = npos;
        continue;
      }
      if (breakPos != npos && breakPos > lineStart) {
        push(lineStart, breakEnd, breakWidth);
        lineStart = breakPos;
        width = widthOf(breakPos, cpStart);
      } else {
        push(lineStart, cpStart, width);
        lineStart = cpStart;
        width = 0;
      }
      breakPos = npos;
    }
    if (cp == ' ') {
      breakEnd = cpStart;
      breakWidth = width;
      breakPos = i;
    } else if (IsCjk(cp) && cpStart > lineStart) {
      breakEnd = cpStart;
      breakWidth = width;
      breakPos = cpStart;
    }
    width += adv;
    if (IsCjk(cp)) {
      breakEnd = i;
      breakWidth = width;
      breakPos = i;
    }
  }
  // The last line is pushed even when empty, so "a\n" has two lines and counts two line heights.
  push(lineStart, s.size(), width);
  for (auto& l : out.lines) out.size.x = std::max(out.size.x, l.width);
  out.size.y = LineHeight(size) * static_cast<float>(out.lines.size());
  return out;
}

}  // namespace engine
