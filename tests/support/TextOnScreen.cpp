/*
 * Scores how closely a label in a captured frame follows its own text. MeasureTextLikeness finds
 * the label in the UI's layout, has DrawAlone rasterise it into a Plane, cuts that down to the
 * glyphs, and has InkOf turn the same block of the frame into ink values from 0 to 1. The two
 * planes are then correlated at small shifts, and TextReadable turns the best result into pass or
 * fail. Planes are addressed in frame coordinates throughout, so the drawing and the frame need no
 * conversion between them.
 */
#include "tests/support/TextOnScreen.h"

#include <stb_truetype.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/Fonts.h"

namespace testsupport {

namespace {

// The size the UI rasterises its glyph atlas at: the baseline sits where that
// raster's rounded ascent puts it, scaled to the label's size.
constexpr float kAtlasRasterSize = 40.0f;
// Wider than kMaxShift on purpose: the comparison trims kMaxShift pixels off each side, so a
// margin of 4 still leaves 2 pixels of background around the glyphs, unless the frame's edge cuts
// it.
constexpr int kMargin = 4;
constexpr int kMaxShift = 2;

// `info` keeps a pointer into the font bytes instead of a copy, so the data held by UIFonts has to
// outlive it.
struct Font {
  stbtt_fontinfo info{};
  // Pixel size divided by this is the glyph scale. Descent is negative in font files: ascent 1900
  // and descent -500 give 2400, so 24 px means a scale of 0.01.
  float unitsHigh = 1;  // ascent - descent, in font units
  int ascent = 0;
};

// Worked out once per process, and a failure is kept as well: the UI fonts must be loaded before
// the first call, or each later call returns null too.
const Font* UIFont() {
  static const std::optional<Font> font = []() -> std::optional<Font> {
    const engine::UIFonts& fonts = engine::UIFonts::Get();
    if (!fonts.loaded()) return std::nullopt;
    const unsigned char* data = fonts.fontData().data();
    Font f;
    const int offset = stbtt_GetFontOffsetForIndex(data, fonts.faceIndex());
    if (offset < 0 || !stbtt_InitFont(&f.info, data, offset)) return std::nullopt;
    int descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&f.info, &f.ascent, &descent, &gap);
    f.unitsHigh = static_cast<float>(std::max(1, f.ascent - descent));
    return f;
  }();
  return font ? &*font : nullptr;
}

// A grey picture over a block of the frame.
struct Plane {
  int x0 = 0, y0 = 0, w = 0, h = 0;
  std::vector<float> v;
  // `v` is sized from the clamped members, which works because w and h are declared before it. A
  // negative size gives an empty plane.
  Plane(int x, int y, int width, int height)
      : x0(x), y0(y), w(std::max(width, 0)), h(std::max(height, 0)), v(static_cast<std::size_t>(w) * h, 0.0f) {}
  // Null outside the block, which lets DrawAlone drop glyph pixels that stick out. With x0 = 10,
  // y0 = 5 and w = 20, pixel (12, 7) is index 2 * 20 + 2 = 42.
  float* at(int x, int y) {
    x -= x0;
    y -= y0;
    return x < 0 || y < 0 || x >= w || y >= h ? nullptr : &v[static_cast<std::size_t>(y) * w + x];
  }
  float get(int x, int y) const {
    x -= x0;
    y -= y0;
    return x < 0 || y < 0 || x >= w || y >= h ? 0.0f : v[static_cast<std::size_t>(y) * w + x];
  }
};

// The label drawn alone: glyph coverage where the UI's drawer puts each line.
void DrawAlone(const Font& font, const engine::UIText& label, float px, const engine::ScreenRect& r, Plane& out) {
  const engine::UIFonts& fonts = engine::UIFonts::Get();
  const std::string& text = label.text;
  const engine::TextLayout layout = fonts.Layout(text, px, label.wrap ? r.w : 0);
  // Alignment counts row by row through a 3 by 3 grid: 5 gives column 2 and row 1, right-aligned
  // and vertically centred.
  const int col = static_cast<int>(label.alignment) % 3, row = static_cast<int>(label.alignment) / 3;
  float y = r.y;
  if (row == 1) y = r.y + (r.h - layout.size.y) * 0.5f;
  if (row == 2) y = r.yMax() - layout.size.y;
  const float scale = px / font.unitsHigh;
  // Rounded at the atlas size first, then scaled. With ascent 1900 of 2400 units, 31.67 rounds to
  // 32, so a 20 px label drops 16 px and not 15.83.
  const float baselineDrop =
      std::round(static_cast<float>(font.ascent) * kAtlasRasterSize / font.unitsHigh) * px / kAtlasRasterSize;
  std::vector<unsigned char> glyphPixels;
  for (const engine::TextLine& line : layout.lines) {
    float x = r.x;
    if (col == 1) x = r.x + (r.w - line.width) * 0.5f;
    if (col == 2) x = r.xMax() - line.width;
    float pen = std::round(x);
    const int baseline = static_cast<int>(std::round(std::round(y) + baselineDrop));
    // DecodeUtf8 moves `i` past the character it reads; the loop has no step of its own.
    for (std::size_t i = line.begin; i < line.end;) {
      const char32_t cp = engine::DecodeUtf8(text, i);
      int glyph = stbtt_FindGlyphIndex(&font.info, static_cast<int>(cp));
      if (glyph == 0 && cp != '?') glyph = stbtt_FindGlyphIndex(&font.info, '?');
      // Lines start on a whole pixel, but advances add fractions; the fraction goes to the
      // rasteriser and the whole part into `left`.
      const float fx = pen - std::floor(pen);
      int gx0 = 0, gy0 = 0, gx1 = 0, gy1 = 0;
      stbtt_GetGlyphBitmapBoxSubpixel(&font.info, glyph, scale, scale, fx, 0, &gx0, &gy0, &gx1, &gy1);
      const int gw = gx1 - gx0, gh = gy1 - gy0;
      if (gw > 0 && gh > 0) {
        glyphPixels.assign(static_cast<std::size_t>(gw) * gh, 0);
        stbtt_MakeGlyphBitmapSubpixel(&font.info, glyphPixels.data(), gw, gh, gw, scale, scale, fx, 0, glyph);
        const int left = static_cast<int>(std::floor(pen)) + gx0, top = baseline + gy0;
        for (int gy = 0; gy < gh; ++gy) {
          for (int gx = 0; gx < gw; ++gx) {
            // The maximum, not a plain write, so that the empty corner of one glyph's box cannot
            // wipe out its neighbour.
            if (float* p = out.at(left + gx, top + gy))
              *p = std::max(*p, glyphPixels[static_cast<std::size_t>(gy) * gw + gx] / 255.0f);
          }
        }
      }
      pen += fonts.Advance(cp, px);
    }
    y += fonts.LineHeight(px);
  }
}

// How far each pixel has gone from the block's background towards the text's colour.
bool InkOf(const engine::PixelImage& shot, const engine::Color& colour, Plane& ink) {
  // `ink` both names the block to read and takes the result. It must lie inside the frame, since
  // pixels are read here without a bounds check.
  std::array<std::vector<int>, 3> channels;
  for (int y = ink.y0; y < ink.y0 + ink.h; ++y) {
    for (int x = ink.x0; x < ink.x0 + ink.w; ++x) {
      const std::uint8_t* p = shot.at(x, y);
      for (int c = 0; c < 3; ++c) channels[c].push_back(p[c]);
    }
  }
  // Text covers a minority of its block: the median is the background.
  float bg[3], towards[3], span = 0;
  for (int c = 0; c < 3; ++c) {
    auto& v = channels[c];
    if (v.empty()) return false;
    std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
    bg[c] = static_cast<float>(v[v.size() / 2]);
    towards[c] = std::clamp(colour[c], 0.0f, 1.0f) * 255.0f - bg[c];
    span += towards[c] * towards[c];
  }
  // `span` is a squared distance, so this asks for 30 levels between text and background. Grey 110
  // on grey 100 gives 3 * 100 = 300, below 900.
  if (span < 30.0f * 30.0f) return false;  // no contrast to read
  for (int y = ink.y0; y < ink.y0 + ink.h; ++y) {
    for (int x = ink.x0; x < ink.x0 + ink.w; ++x) {
      const std::uint8_t* p = shot.at(x, y);
      float d = 0;
      // Projection onto the line from background to text colour: for white on black, a pixel of
      // 128 gives 97920 / 195075, about 0.5.
      for (int c = 0; c < 3; ++c) d += (p[c] - bg[c]) * towards[c];
      *ink.at(x, y) = std::clamp(d / span, 0.0f, 1.0f);
    }
  }
  return true;
}

}  // namespace

// Each early return leaves match and coverage at 0, which TextReadable counts as unreadable.
TextLikeness MeasureTextLikeness(const engine::PixelImage& shot, const engine::UISystem& ui,
                                 const engine::UIText& label) {
  TextLikeness out;
  const Font* font = UIFont();
  if (!font || !shot.valid() || label.text.empty()) return out;
  std::optional<engine::UIElement> element;
  for (const engine::UIElement& el : ui.Layout()) {
    if (el.object == &label.gameObject()) element = el;
  }
  if (!element) return out;
  const engine::ScreenRect& r = element->rect;
  const float px = label.fontSize * element->scale.y;
  const int x0 = std::max(0, static_cast<int>(std::floor(r.x)) - kMargin);
  const int y0 = std::max(0, static_cast<int>(std::floor(r.y)) - kMargin);
  const int x1 = std::min(shot.width, static_cast<int>(std::ceil(r.xMax())) + kMargin);
  const int y1 = std::min(shot.height, static_cast<int>(std::ceil(r.yMax())) + kMargin);
  Plane drawn(x0, y0, x1 - x0, y1 - y0);
  if (drawn.v.empty()) return out;
  DrawAlone(*font, label, px, r, drawn);
  // Only around the glyphs: the rest of the label's rectangle may lie over anything.
  int bx0 = x1, by0 = y1, bx1 = x0, by1 = y0;
  // The box starts inside out and its right and bottom ends are exclusive, so bx0 >= bx1
  // afterwards means no glyph pixel fell in the frame.
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      if (drawn.get(x, y) <= 0) continue;
      bx0 = std::min(bx0, x), by0 = std::min(by0, y), bx1 = std::max(bx1, x + 1), by1 = std::max(by1, y + 1);
    }
  }
  if (bx0 >= bx1) return out;
  bx0 = std::max(x0, bx0 - kMargin), by0 = std::max(y0, by0 - kMargin);
  bx1 = std::min(x1, bx1 + kMargin), by1 = std::min(y1, by1 + kMargin);
  Plane alone(bx0, by0, bx1 - bx0, by1 - by0), ink(bx0, by0, bx1 - bx0, by1 - by0);
  for (int y = by0; y < by1; ++y) {
    for (int x = bx0; x < bx1; ++x) *alone.at(x, y) = drawn.get(x, y);
  }
  if (!InkOf(shot, label.color, ink)) return out;

  out.match = -1;
  for (int dy = -kMaxShift; dy <= kMaxShift; ++dy) {
    for (int dx = -kMaxShift; dx <= kMaxShift; ++dx) {
      double n = 0, se = 0, si = 0, see = 0, sii = 0, sei = 0;
      // Trimmed by the largest shift so that each shift compares the same pixels and reads ink
      // from inside the block.
      for (int y = by0 + kMaxShift; y < by1 - kMaxShift; ++y) {
        for (int x = bx0 + kMaxShift; x < bx1 - kMaxShift; ++x) {
          const double e = alone.get(x, y), i = ink.get(x + dx, y + dy);
          n += 1, se += e, si += i, see += e * e, sii += i * i, sei += e * i;
        }
      }
      // Both are variances times n, and so is the covariance below, so the factors cancel. A flat
      // plane has no correlation and is skipped.
      const double ve = see - se * se / n, vi = sii - si * si / n;
      if (n < 1 || ve <= 0 || vi <= 0) continue;
      const float match = static_cast<float>((sei - se * si / n) / std::sqrt(ve * vi));
      if (match > out.match) {
        out.match = match;
        out.coverage = se > 0 ? static_cast<float>(si / se) : 0.0f;
      }
    }
  }
  out.match = std::max(out.match, 0.0f);
  return out;
}

::testing::AssertionResult TextReadable(const engine::PixelImage& shot, const engine::UISystem& ui,
                                        const engine::UIText& label) {
  const TextLikeness t = MeasureTextLikeness(shot, ui, label);
  // Correlation ignores strength: text at half its ink could still match at 1.0, but its coverage
  // of 0.5 fails here.
  if (t.match >= 0.7f && t.coverage > 0.6f && t.coverage < 1.6f) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "\"" << label.text << "\" does not read on screen: it matches its text drawn alone by "
                                       << t.match << " (0.7 wanted), with " << t.coverage
                                       << " of the ink expected (0.6 to 1.6)";
}

}  // namespace testsupport
