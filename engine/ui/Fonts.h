#pragma once
// The UI font: Noto Sans CJK (one face covers Latin, Cyrillic, Chinese,
// Japanese and Korean), located through fontconfig. Measuring and line
// breaking run on the CPU with stb_truetype, so layout works headless; the
// drawer rasterises the same face into an ImGui atlas with the same metrics
// (no kerning, line height = font size), so what tests measure is what shows.
#include <cstdint>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

struct TextLine {
  std::size_t begin = 0, end = 0;  // byte range in the text
  float width = 0;
};

struct TextLayout {
  std::vector<TextLine> lines;
  Vec2 size{0, 0};
};

// Decodes one UTF-8 sequence at `i` and moves past it; bad bytes give U+FFFD.
char32_t DecodeUtf8(std::string_view s, std::size_t& i);

// Puts the characters of `utf8` into the UI's glyph atlas ahead of use, so
// the first frame that shows the text does not rebuild the atlas.
void PrepareUIGlyphs(std::string_view utf8);
// Whether the atlas already holds every drawable character of `utf8`.
bool UIGlyphsPrepared(std::string_view utf8);

class UIFonts {
 public:
  static UIFonts& Get();

  bool loaded() const { return _loaded; }
  const std::string& fontPath() const { return _path; }
  const std::string& family() const { return _family; }
  int faceIndex() const { return _faceIndex; }
  // The font file, mapped read-only for the process's life: only the pages
  // of the glyphs in use take memory, and nothing holds a copy of its 20 MB.
  std::span<const unsigned char> fontData() const { return _data; }

  bool HasGlyph(char32_t cp) const;
  float Advance(char32_t cp, float size) const;
  float LineHeight(float size) const { return size; }
  // Lines broken at spaces (and between CJK characters) to fit wrapWidth;
  // wrapWidth <= 0 breaks only at newlines.
  TextLayout Layout(std::string_view utf8, float size, float wrapWidth = 0) const;
  Vec2 Measure(std::string_view utf8, float size, float wrapWidth = 0) const {
    return Layout(utf8, size, wrapWidth).size;
  }

 private:
  UIFonts();
  bool MapFile();
  float AdvanceUnits(char32_t cp) const;

  bool _loaded = false;
  std::string _path, _family;
  int _faceIndex = 0;
  std::span<const unsigned char> _data;
  struct Face;
  Face* _face = nullptr;  // lives as long as the process
  float _unitsPerPixelHeight = 1;
  mutable std::mutex _cacheLock;
  mutable std::unordered_map<char32_t, float> _advanceCache;
};

}  // namespace engine
