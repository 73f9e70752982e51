// Drawing of the retained widgets with Dear ImGui. Everything goes into the
// background draw list, under any debug windows. Text uses our own glyph
// atlas (the UI font at one raster size, scaled per label) that grows with
// the characters the game actually shows, so the CJK sets never have to be
// rasterised whole.
#include <cmath>
#include <set>

#include <imgui.h>
#include <imgui_internal.h>

#include "engine/ui/Fonts.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Log.h"
#include "engine/ui/UIGpu.h"
#include "engine/ui/UIJoystick.h"
#include "engine/ui/UISystem.h"

namespace engine {

namespace {

// Glyphs are rasterised at this pixel height and scaled when drawn: a 20 pixel label shows them at
// half size.
constexpr float kRasterSize = 40.0f;

ImU32 ToImColor(Color c) {
  c = glm::clamp(c, Vec4(0), Vec4(1));
  return ImGui::ColorConvertFloat4ToU32(ImVec4(c.x, c.y, c.z, c.w));
}

// Holds the set of wanted characters and the ImGui font built from it. Need only grows the set and
// marks it dirty; the costly rebuild waits for Font, so many new texts in one frame cost one
// build. Font must run with the GL context current, because Build uploads a texture.
class GlyphAtlas {
 public:
  GlyphAtlas() {
    // Latin with its supplements, Cyrillic, punctuation, kana and full-width
    // forms up front; ideographs and Hangul are added as texts use them.
    const std::pair<ImWchar, ImWchar> base[] = {{0x0020, 0x024F}, {0x0400, 0x052F}, {0x2000, 0x206F},
                                                {0x20A0, 0x20CF}, {0x3000, 0x30FF}, {0xFF00, 0xFFEF}};
    for (auto [a, b] : base) {
      for (unsigned c = a; c <= b; ++c) _want.insert(static_cast<ImWchar>(c));
    }
  }

  void Need(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
      // DecodeUtf8 moves i past the character, which is why the loop has no step of its own.
      const char32_t cp = DecodeUtf8(text, i);
      if (cp < 0x20 || cp > 0xFFFF) continue;  // the atlas holds the basic plane
      const auto w = static_cast<ImWchar>(cp);
      if (_want.insert(w).second) _dirty = true;
    }
  }

  // Skips the same characters as Need, or a text with a line break would never count as prepared.
  // True means the characters are in the set, not that the atlas has been rebuilt with them yet.
  bool Has(std::string_view text) const {
    for (std::size_t i = 0; i < text.size();) {
      const char32_t cp = DecodeUtf8(text, i);
      if (cp < 0x20 || cp > 0xFFFF) continue;
      if (!_want.count(static_cast<ImWchar>(cp))) return false;
    }
    return true;
  }

  // Rebuilds and uploads when new characters came in; null without the font.
  ImFont* Font() {
    const UIFonts& fonts = UIFonts::Get();
    if (!fonts.loaded()) return nullptr;
    // A new window's context holds none of the old atlas texture.
    if (_dirty || !_font || _generation != ui_gpu::ContextGeneration()) Build(fonts);
    return _font;
  }

 private:
  void Build(const UIFonts& fonts) {
    _dirty = false;
    ImFontGlyphRangesBuilder b;
    for (ImWchar c : _want) b.AddChar(c);
    _ranges.clear();
    b.BuildRanges(&_ranges);
    // Drops the previous build's font, so _font points at nothing valid until it is assigned
    // below.
    _atlas.Clear();
    _atlas.Flags |= ImFontAtlasFlags_NoMouseCursors;
    ImFontConfig cfg;
    // Marked as the atlas's so it takes no copy of the 20 MB face; taken back
    // at once, as the bytes are the mapped file, never the atlas's to free.
    cfg.FontDataOwnedByAtlas = true;
    cfg.FontNo = fonts.faceIndex();
    cfg.OversampleH = 2;
    cfg.OversampleV = 1;
    const auto data = fonts.fontData();
    _font = _atlas.AddFontFromMemoryTTF(const_cast<unsigned char*>(data.data()), static_cast<int>(data.size()),
                                        kRasterSize, &cfg, _ranges.Data);
    for (ImFontConfig& c : _atlas.ConfigData) c.FontDataOwnedByAtlas = false;
    unsigned char* px = nullptr;
    int w = 0, h = 0;
    if (!_font || !_atlas.Build()) {
      Log::Error("UI: cannot build the glyph atlas");
      // A null font makes the next Font call try the build again, though _dirty is already
      // cleared.
      _font = nullptr;
      return;
    }
    _atlas.GetTexDataAsAlpha8(&px, &w, &h);
    // Must come before _generation is overwritten: the old texture is released under the
    // generation it was uploaded in.
    if (_texture) ui_gpu::ReleaseTexture(_texture, _generation);
    _texture = ui_gpu::UploadCoverageTexture(px, w, h);
    _generation = ui_gpu::ContextGeneration();
    _atlas.SetTexID(reinterpret_cast<ImTextureID>(_texture));
    // The pixels are on the GPU now, so the CPU copy can go; the glyph metrics stay for drawing.
    _atlas.ClearTexData();
    Log::Debug("UI: glyph atlas ", w, "x", h, " with ", _want.size(), " characters");
  }

  ImFontAtlas _atlas;
  ImFont* _font = nullptr;
  std::set<ImWchar> _want;
  // A member, not a local, because the atlas keeps a pointer to these ranges instead of copying
  // them.
  ImVector<ImWchar> _ranges;
  std::uintptr_t _texture = 0;
  std::uint64_t _generation = 0;
  bool _dirty = true;
};

GlyphAtlas& Atlas() {
  static GlyphAtlas atlas;
  return atlas;
}

}  // namespace

// Lets a text's characters join the set before it is shown; the next draw builds them in together.
void PrepareUIGlyphs(std::string_view utf8) { Atlas().Need(utf8); }
bool UIGlyphsPrepared(std::string_view utf8) { return Atlas().Has(utf8); }

namespace {

// Uploads a sprite on its first draw and again after a context change. Null means no picture, and
// the caller then draws a plain coloured rectangle.
ImTextureID SpriteTexture(Sprite& s) {
  if (!s.hasPixels()) return nullptr;
  if (!s.gpuTexture || s.gpuGeneration != ui_gpu::ContextGeneration()) {
    // Reading the pixels runs a deferred sprite's maker, which may yield nothing, hence the second
    // check for emptiness.
    const std::vector<std::uint8_t>& px = s.pixels();
    if (px.empty()) return nullptr;
    s.gpuTexture = ui_gpu::UploadTexture(px.data(), s.width(), s.height());
    s.gpuGeneration = ui_gpu::ContextGeneration();
  }
  return reinterpret_cast<ImTextureID>(s.gpuTexture);
}

// Point where the ray from the centre at `angle` (0 = up, clockwise) leaves the rect.
ImVec2 EdgePoint(const ScreenRect& r, float angle) {
  const float dx = std::sin(angle), dy = -std::cos(angle);
  const float hw = r.w * 0.5f, hh = r.h * 0.5f;
  // The nearer of the vertical and horizontal sides ends the ray. In a 100 by 60 rectangle at
  // angle 0, dx is 0 and dy is -1, so t becomes 30 and the point is the middle of the top edge.
  // Sine and cosine are never both near zero, so one of the two guarded divisions is bound to run.
  float t = 1e9f;
  if (std::abs(dx) > 1e-6f) t = std::min(t, hw / std::abs(dx));
  if (std::abs(dy) > 1e-6f) t = std::min(t, hh / std::abs(dy));
  const Vec2 c = r.center();
  return ImVec2(c.x + dx * t, c.y + dy * t);
}

// Draws a fan of triangles from the centre to points on the rectangle's edge, starting at the top.
// A clockwise amount of 0.25 gives 24 triangles over a quarter turn, ending at the middle of the
// right side. A negative span runs the fan the other way.
void DrawRadial(ImDrawList* dl, const ScreenRect& r, float amount, bool clockwise, ImTextureID tex, ImU32 col) {
  const int n = std::max(2, static_cast<int>(std::ceil(96 * amount)));
  const float span = amount * 2.0f * kPi * (clockwise ? 1.0f : -1.0f);
  auto uv = [&](ImVec2 p) {
    // Without a sprite the draw list's own texture stays bound, and its white pixel leaves just
    // the vertex colour.
    if (!tex) return dl->_Data->TexUvWhitePixel;
    return ImVec2((p.x - r.x) / r.w, (p.y - r.y) / r.h);
  };
  if (tex) dl->PushTextureID(tex);
  // The reservation must match the writes below exactly: the centre plus n + 1 rim points, and
  // three indices a triangle. For n = 24 that is 26 vertices and 72 indices.
  dl->PrimReserve(n * 3, n + 2);
  // Read after PrimReserve, which may restart the index count, and before the first vertex write,
  // which advances it.
  const auto base = static_cast<ImDrawIdx>(dl->_VtxCurrentIdx);
  const ImVec2 c(r.center().x, r.center().y);
  dl->PrimWriteVtx(c, uv(c), col);
  for (int k = 0; k <= n; ++k) {
    ImVec2 p = EdgePoint(r, span * static_cast<float>(k) / static_cast<float>(n));
    dl->PrimWriteVtx(p, uv(p), col);
  }
  for (int k = 0; k < n; ++k) {
    dl->PrimWriteIdx(base);
    dl->PrimWriteIdx(static_cast<ImDrawIdx>(base + 1 + k));
    dl->PrimWriteIdx(static_cast<ImDrawIdx>(base + 2 + k));
  }
  if (tex) dl->PopTextureID();
}

void DrawImage(ImDrawList* dl, const UIImage& img, ScreenRect r, Color tint) {
  if (r.w <= 0 || r.h <= 0) return;
  const Color c = img.color * tint;
  if (c.w <= 0) return;
  const ImU32 col = ToImColor(c);
  ImTextureID tex = img.sprite ? SpriteTexture(*img.sprite) : nullptr;
  if (tex && img.preserveAspect && img.sprite->height() > 0) {
    // Shrinks the side that is too long and keeps the centre: a 200 by 100 sprite has aspect 2, so
    // in a 300 by 300 rectangle the height drops to 150.
    const float aspect = static_cast<float>(img.sprite->width()) / static_cast<float>(img.sprite->height());
    const Vec2 ctr = r.center();
    if (r.w / r.h > aspect) r.w = r.h * aspect;
    else r.h = r.w / aspect;
    r.x = ctr.x - r.w * 0.5f;
    r.y = ctr.y - r.h * 0.5f;
  }
  const float f = img.fillAmount();
  ImVec2 p0(r.x, r.y), p1(r.xMax(), r.yMax()), uv0(0, 0), uv1(1, 1);
  switch (img.fillMethod) {
    case FillMethod::None:
      break;
    case FillMethod::Horizontal:
      // Corners and texture coordinates are cut by the same share, so the picture is cropped, not
      // squeezed. At 0.25 from the right, a 200 wide image covers its last 50 pixels with u from
      // 0.75 to 1.
      if (img.fillOrigin == 0) {
        p1.x = r.x + r.w * f;
        uv1.x = f;
      } else {
        p0.x = r.xMax() - r.w * f;
        uv0.x = 1 - f;
      }
      break;
    case FillMethod::Vertical:
      if (img.fillOrigin == 0) {
        // Screen y grows downwards, so filling from the bottom moves the top edge.
        p0.y = r.yMax() - r.h * f;
        uv0.y = 1 - f;
      } else {
        p1.y = r.y + r.h * f;
        uv1.y = f;
      }
      break;
    case FillMethod::Radial360:
      // A full turn is the whole rectangle, so it leaves the switch and is drawn below as an
      // ordinary image.
      if (f >= 1.0f) break;
      if (f > 0) DrawRadial(dl, r, f, img.fillClockwise, tex, col);
      return;
  }
  if (img.fillMethod != FillMethod::None && f <= 0) return;
  if (tex) dl->AddImage(tex, p0, p1, uv0, uv1, col);
  else dl->AddRectFilled(p0, p1, col);
}

void DrawSlider(ImDrawList* dl, const UISlider& s, const ScreenRect& r) {
  // A disabled slider gets darker but keeps its alpha, so it covers the background as much as
  // before.
  const float dim = s.interactable ? 1.0f : 0.6f;
  const float trackH = r.h * 0.4f;
  const float y0 = r.y + (r.h - trackH) * 0.5f;
  const float rounding = trackH * 0.5f;
  auto dimmed = [&](Color c) { return ToImColor(Color(c.x * dim, c.y * dim, c.z * dim, c.w)); };
  dl->AddRectFilled(ImVec2(r.x, y0), ImVec2(r.xMax(), y0 + trackH), dimmed(s.backgroundColor), rounding);
  const float x = r.x + r.w * s.normalizedValue();
  if (x > r.x) dl->AddRectFilled(ImVec2(r.x, y0), ImVec2(x, y0 + trackH), dimmed(s.fillColor), rounding);
  // The handle's radius is half the height, so at either end of the range it reaches that far past
  // the track.
  if (s.showHandle) dl->AddCircleFilled(ImVec2(x, r.y + r.h * 0.5f), r.h * 0.5f, dimmed(s.handleColor));
}

void DrawJoystick(ImDrawList* dl, const UIJoystick& j, const ScreenRect& r) {
  const float radius = 0.5f * std::min(r.w, r.h);
  const Vec2 c = r.center();
  dl->AddCircleFilled(ImVec2(c.x, c.y), radius, ToImColor(j.baseColor), 48);
  const float knob = radius * 0.4f;
  // The travel is shortened by the knob's own radius to keep it inside the base: a radius of 50
  // gives a knob of 20 and at most 30 pixels of travel.
  const Vec2 v = j.value() * (radius - knob);
  dl->AddCircleFilled(ImVec2(c.x + v.x, c.y - v.y), knob, ToImColor(j.knobColor), 32);
}

void DrawText(ImDrawList* dl, ImFont* font, const std::string& text, float px, Color color, TextAnchor align,
              const ScreenRect& r, bool wrap) {
  if (text.empty() || px <= 0 || color.w <= 0) return;
  const TextLayout layout = UIFonts::Get().Layout(text, px, wrap ? r.w : 0);
  // The anchor's number is read as a cell in a three by three grid, row by row: 5 gives column 2
  // and row 1, so right-aligned and vertically centred.
  const int col = static_cast<int>(align) % 3, row = static_cast<int>(align) / 3;
  float y = r.y;
  if (row == 1) y = r.y + (r.h - layout.size.y) * 0.5f;
  if (row == 2) y = r.yMax() - layout.size.y;
  const ImU32 c = ToImColor(color);
  // AddText expects the font's atlas to be the current texture. With a null font nothing is pushed
  // and ImGui falls back to its own font.
  if (font) dl->PushTextureID(font->ContainerAtlas->TexID);
  for (const TextLine& line : layout.lines) {
    float x = r.x;
    if (col == 1) x = r.x + (r.w - line.width) * 0.5f;
    if (col == 2) x = r.xMax() - line.width;
    // The position is rounded to whole pixels, as centring can give halves that would blur the
    // glyphs.
    dl->AddText(font, px, ImVec2(std::round(x), std::round(y)), c, text.data() + line.begin, text.data() + line.end);
    y += UIFonts::Get().LineHeight(px);
  }
  if (font) dl->PopTextureID();
}

}  // namespace

// Draws one frame: lays out the elements, gathers the characters of the enabled texts, gets the
// font, then draws the elements in layout order and the world texts over them. Needs the GL
// context current, since it deletes and uploads textures.
void UISystem::DrawImGui() {
  if (!ImGui::GetCurrentContext()) return;
  const ImVec2 display = ImGui::GetIO().DisplaySize;
  // A display smaller than a pixel leaves the last usable screen size in place.
  if (display.x >= 1 && display.y >= 1) _screen = {display.x, display.y};
  ui_gpu::FlushReleased();
  const auto elements = Layout();
  std::vector<WorldText*> worldTexts;
  // Without a projector world texts have no place on screen, so they are not even collected.
  if (_projector) {
    if (Engine* e = Engine::Current()) {
      for (Scene* s : e->runningScenes()) {
        for (WorldText* wt : s->FindObjectsOfType<WorldText>()) {
          if (wt->enabled()) worldTexts.push_back(wt);
        }
      }
    }
  }
  GlyphAtlas& atlas = Atlas();
  for (const UIElement& el : elements) {
    if (auto* t = el.object->GetComponent<UIText>(); t && t->enabled()) atlas.Need(t->text);
  }
  for (WorldText* wt : worldTexts) atlas.Need(wt->text);
  // Asked for only after all texts are gathered: a rebuild later in the frame would replace the
  // font and texture that queued text already refers to.
  ImFont* font = atlas.Font();

  ImDrawList* dl = ImGui::GetBackgroundDrawList();
  for (const UIElement& el : elements) {
    GameObject& go = *el.object;
    Color tint = kColorWhite;
    // The button's tint goes to the image alone; a text on the same object keeps its own colour.
    if (auto* b = go.GetComponent<UIButton>(); b && b->enabled()) tint = b->tint();
    if (auto* img = go.GetComponent<UIImage>(); img && img->enabled()) DrawImage(dl, *img, el.rect, tint);
    if (auto* s = go.GetComponent<UISlider>(); s && s->enabled()) DrawSlider(dl, *s, el.rect);
    if (auto* j = go.GetComponent<UIJoystick>(); j && j->enabled()) DrawJoystick(dl, *j, el.rect);
    if (auto* t = go.GetComponent<UIText>(); t && t->enabled()) {
      DrawText(dl, font, t->text, t->fontSize * el.scale.y, t->color, t->alignment, el.rect, t->wrap);
    }
  }
  for (WorldText* wt : worldTexts) {
    auto sp = _projector(wt->transform().position());
    // A text is skipped when the projector gives no position; a maxDistance of 0 means no limit.
    if (!sp || (wt->maxDistance > 0 && sp->distance > wt->maxDistance)) continue;
    // A worldSize of 0.5 at 100 pixels a metre asks for 50 pixels, then the limits keep near texts
    // from growing huge and far ones from vanishing.
    const float px = std::clamp(wt->worldSize * sp->pixelsPerMetre, wt->minPixelSize, wt->maxPixelSize);
    const Vec2 size = UIFonts::Get().Measure(wt->text, px);
    const ScreenRect r{sp->position.x - size.x * 0.5f, sp->position.y - size.y * 0.5f, size.x, size.y};
    DrawText(dl, font, wt->text, px, wt->color, TextAnchor::MiddleCenter, r, false);
  }
}

}  // namespace engine
