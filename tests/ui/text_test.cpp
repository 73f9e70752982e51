/*
 * Checks text from the font up to the screen: glyph coverage and measuring, line breaking, UTF-8
 * decoding, and which texts count as visible. The Fonts tests use the shared UIFonts instance
 * directly and need its font to be loaded. The VisibleTextTest case builds canvas and world texts
 * in a scene, then changes one condition after another and asks VisibleTexts, IsShown or
 * IsTextShown again.
 */
#include <gmock/gmock.h>

#include "UITest.h"
#include "engine/ui/Fonts.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace uitest {
namespace {

TEST(Fonts, EveryGameLanguageMeasuresAndHasItsGlyphs) {
  const UIFonts& f = UIFonts::Get();
  ASSERT_TRUE(f.loaded()) << "fonts-noto-cjk is needed";
  EXPECT_NE(f.family().find("Noto Sans CJK"), std::string::npos) << f.family();
  const std::pair<const char*, const char*> lines[] = {
      {"English", "Press E to board the train"},
      {"Chinese", "按E登上火车"},
      {"Japanese", "Eを押して列車に乗る"},
      {"Korean", "E를 눌러 기차에 탑승하세요"},
      {"German", "Drücke E, um in den Zug zu steigen – Größe"},
      {"French", "Appuie sur E pour monter à bord du train, garçon"},
      {"Spanish", "Pulsa E para subir al tren, señor ¿listo?"},
      {"Italian", "Premi E per salire sul treno, perché sì"},
      {"Russian", "Нажмите E, чтобы сесть в поезд"},
  };
  for (auto [lang, text] : lines) {
    const Vec2 size = f.Measure(text, 32);
    EXPECT_GT(size.x, 32) << lang;
    EXPECT_FLOAT_EQ(size.y, 32) << lang;
    // No character of the line falls back to the missing-glyph box.
    std::string_view s(text);
    // There is no increment because DecodeUtf8 takes the index by reference and moves it past the
    // character it read.
    for (std::size_t i = 0; i < s.size();) {
      const char32_t cp = DecodeUtf8(s, i);
      EXPECT_TRUE(f.HasGlyph(cp)) << lang << " U+" << std::hex << static_cast<unsigned>(cp);
    }
  }
  // Size scales the width linearly.
  EXPECT_NEAR(f.Measure("Hello", 64).x, 2 * f.Measure("Hello", 32).x, 1e-3);
}

TEST(Fonts, WrapsAtSpacesAndBetweenCjkCharacters) {
  const UIFonts& f = UIFonts::Get();
  const std::string latin = "the quick brown fox jumps over the lazy dog";
  const float wide = f.Measure(latin, 30).x;
  // One pixel of slack keeps rounding from wrapping a line that just fits.
  TextLayout one = f.Layout(latin, 30, wide + 1);
  ASSERT_EQ(one.lines.size(), 1u);
  TextLayout wrapped = f.Layout(latin, 30, wide / 3);
  ASSERT_GE(wrapped.lines.size(), 3u);
  for (const TextLine& l : wrapped.lines) {
    EXPECT_LE(l.width, wide / 3 + 0.01f);
    // begin and end are byte offsets into the source text, not character counts.
    const std::string part = latin.substr(l.begin, l.end - l.begin);
    EXPECT_NE(part.front(), ' ') << part;  // breaks drop their spaces
    EXPECT_NE(part.back(), ' ') << part;
  }
  // Lines are stacked at exactly the text size, with no extra spacing.
  EXPECT_FLOAT_EQ(wrapped.size.y, 30.0f * static_cast<float>(wrapped.lines.size()));

  // Chinese has no spaces and still wraps, without splitting a character.
  const std::string zh = "这是一段没有空格的很长的中文句子用来测试换行";
  // The width is 5.5 times the text size. If a character is as wide as the text size, five fit on
  // a line and the 22 characters take five lines.
  TextLayout cjk = f.Layout(zh, 30, 30 * 5.5f);
  EXPECT_GE(cjk.lines.size(), 4u);
  std::string joined;
  for (const TextLine& l : cjk.lines) {
    EXPECT_LE(l.width, 30 * 5.5f + 0.01f);
    joined += zh.substr(l.begin, l.end - l.begin);
  }
  // Joining the byte ranges must give back the whole text, so no character is lost, repeated or
  // cut at a break.
  EXPECT_EQ(joined, zh);

  // A word longer than the width is cut rather than overflowing forever.
  TextLayout longWord = f.Layout("Supercalifragilistic", 30, 60);
  EXPECT_GE(longWord.lines.size(), 3u);
  // Newlines always break; an empty text has no lines.
  EXPECT_EQ(f.Layout("a\nb\n\nc", 20).lines.size(), 4u);
  EXPECT_TRUE(f.Layout("", 20).lines.empty());
}

TEST(Fonts, BadUtf8DecodesToReplacementWithoutOverrun) {
  // In order: a two-byte lead with nothing after it, a three-byte sequence missing its last byte,
  // a byte that UTF-8 never uses, and a lead followed by a plain letter. The last literal is split
  // because a hex escape would otherwise take the A as another digit.
  const std::string bad[] = {std::string("\xC3"), std::string("\xE4\xB8"), std::string("\xFF"),
                             std::string("\xE4" "A")};
  for (const std::string& s : bad) {
    std::size_t i = 0;
    EXPECT_EQ(DecodeUtf8(s, i), 0xFFFDu);
    EXPECT_LE(i, s.size());
    // Bad input must still move the index, or a loop like the glyph check above would never end.
    EXPECT_GT(i, 0u);
  }
  std::size_t i = 0;
  EXPECT_EQ(DecodeUtf8("ж", i), 0x0436u);
  EXPECT_GT(UIFonts::Get().Measure("\xE4\xB8", 20).x, 0);
}

class VisibleTextTest : public UITest {};

TEST_F(VisibleTextTest, ListsOnlyTextsOnScreen) {
  GameObject *talk = nullptr, *canvas = nullptr;
  UIText* hint = nullptr;
  WorldText* marker = nullptr;
  Load([&](Scene& s) {
    canvas = MakeCanvas(s, "Talk");
    talk = MakeBox(s, canvas, "Line", {0, 0}, {800, 100});
    talk->AddComponent<UIText>("Wendel: follow me", 40);
    hint = MakeBox(s, canvas, "Hint", {0, 200}, {800, 100})->AddComponent<UIText>("");
    GameObject* m = s.CreateObject("Marker");
    m->transform().SetPosition({0, 0, 20});
    marker = m->AddComponent<WorldText>("27 m");
  });
  // Asks afresh on each call, so every check sees the changes made just before it.
  auto texts = [&] {
    std::vector<std::string> out;
    for (auto& t : ui->VisibleTexts()) out.push_back(t.text);
    return out;
  };
  EXPECT_THAT(texts(), ::testing::ElementsAre("Wendel: follow me"));  // empty text and no camera: not shown
  hint->text = "Press E";
  // Stands in for a camera at the origin looking along +z, with the screen centre at (960, 540).
  // The y term is subtracted because screen y grows downwards.
  ui->SetProjector([](const Vec3& p) -> std::optional<ScreenPoint> {
    if (p.z <= 0) return std::nullopt;  // behind the camera
    return ScreenPoint{{960 + p.x * 50, 540 - p.y * 50}, 1000 / p.z, p.z};
  });
  EXPECT_THAT(texts(), ::testing::ElementsAre("Wendel: follow me", "Press E", "27 m"));
  EXPECT_TRUE(ui->IsShown(marker->gameObject()));
  // The marker is 20 away, past the new limit of 10.
  marker->maxDistance = 10;
  EXPECT_FALSE(ui->IsShown(marker->gameObject()));
  marker->transform().SetPosition({0, 0, -5});
  marker->maxDistance = 0;
  // At z = -5 the projector returns nullopt, so the text has no place on screen.
  EXPECT_FALSE(ui->IsTextShown("27 m"));
  talk->SetActive(false);
  // A fully transparent text counts as not shown, even though its object is active.
  hint->color.w = 0;
  EXPECT_TRUE(texts().empty());
}

}  // namespace
}  // namespace uitest
