// The director's screens: the talk canvas with its subtitle and its skip
// button, and the full-screen map view (MapView.cpp); the keys for both; the
// scene look whose fog the map switches off. Every subtitle character of the
// stored language goes into the UI's glyph atlas here, so no speech rebuilds
// it mid-line.
#include <cmath>

#include "engine/render/Camera.h"
#include "engine/render/Lighting.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Fonts.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/UIText.h"
#include "game/story/DialogueLibrary.h"
#include "game/director/GameplayManager.h"
#include "game/director/TalkAndMapKeys.h"
#include "game/player/PlayerMoveController.h"
#include "scenes/snow/ScreenBands.h"
#include "scenes/snow/SnowAssembly.h"

namespace scenes {

namespace {

using engine::Vec2;

GameObject* UiPiece(engine::Scene& s, const char* name, GameObject* parent, Vec2 anchor, Vec2 pos, Vec2 size) {
  GameObject* go = s.CreateObject(name, &parent->transform());
  go->AddComponent<engine::UIRect>()->Place(anchor, pos, size, {0.5f, 0.5f});
  return go;
}

engine::UIText* UiLabel(engine::Scene& s, GameObject* parent, const char* name, const char* text, float size) {
  GameObject* go = s.CreateObject(name, &parent->transform());
  go->AddComponent<engine::UIRect>()->Stretch();
  auto* t = go->AddComponent<engine::UIText>(text, size);
  t->alignment = engine::TextAnchor::MiddleCenter;
  return t;
}

// The skip button's two pictures: a play mark when a video pays for the skip,
// a double arrow when the skip is free.
std::shared_ptr<engine::Sprite> SkipIcon(bool withVideo) {
  const int n = 48;
  std::vector<std::uint8_t> px(static_cast<std::size_t>(n) * n * 4, 0);
  auto put = [&](int x, int y) {
    std::size_t i = (static_cast<std::size_t>(y) * n + x) * 4;
    px[i] = px[i + 1] = px[i + 2] = 255;
    px[i + 3] = 255;
  };
  for (int y = 0; y < n; ++y) {
    for (int x = 0; x < n; ++x) {
      const float fy = std::abs(y - n * 0.5f) / (n * 0.5f);
      if (withVideo) {
        // A triangle in a frame.
        const bool frame = x < 3 || y < 3 || x >= n - 3 || y >= n - 3;
        const bool tri = x > n * 0.3f && x < n * 0.3f + (1 - fy) * n * 0.45f && fy < 0.6f;
        if (frame || tri) put(x, y);
      } else {
        // Two chevrons.
        for (float x0 : {n * 0.15f, n * 0.5f}) {
          if (x > x0 && x < x0 + (1 - fy) * n * 0.35f && fy < 0.8f) put(x, y);
        }
      }
    }
  }
  return engine::Sprite::FromPixels(withVideo ? "SkipWithVideo" : "SkipNow", n, n, std::move(px));
}

}  // namespace

void SnowAssembly::BuildTalkAndMap() {
  auto* gm = _director->GetComponent<frostrail::GameplayManager>();
  engine::Ref<frostrail::GameplayManager> self(gm);
  auto wire = [self](engine::UIButton* b, void (frostrail::GameplayManager::*fn)()) {
    b->onClick.AddPersistentListener([self, fn] {
      if (auto* g = self.get()) (g->*fn)();
    });
  };

  // The talk canvas: the subtitle band along the top, the skip button at its
  // right; sized by the window's height as the HUD is, so the band stays
  // clear of the HUD's corners (the pause button's and the map's) at any width.
  GameObject* talk = HeightCanvas(_scene, names::kTalkCanvas, 20);
  GameObject* panel = UiPiece(_scene, "TalkPanel", talk, {0.5f, 0.0f}, {0, 150}, {0, 190});
  StretchAcross(panel);
  panel->AddComponent<engine::UIImage>()->color = {0.02f, 0.03f, 0.06f, 0.62f};
  auto* line = UiLabel(_scene, panel, "TalkText", "", 42);
  line->color = {1.0f, 0.96f, 0.86f, 1};
  line->gameObject().SetActive(false);
  GameObject* skip = UiPiece(_scene, names::kSkipButton, talk, {1.0f, 0.0f}, {-150, 150}, {220, 100});
  auto* skipImg = skip->AddComponent<engine::UIImage>();
  skipImg->color = {0.95f, 0.75f, 0.25f, 1};
  auto* skipBtn = skip->AddComponent<engine::UIButton>();
  UiLabel(_scene, skip, "Label", "SKIP", 34)->color = {0.1f, 0.08f, 0.05f, 1};
  wire(skipBtn, &frostrail::GameplayManager::OnSkipCutSceneBtnClicked);
  skip->SetActive(false);
  talk->SetActive(false);

  // The scene's look, whose fog the map view switches off.
  GameObject* look = _scene.CreateObject("RenderSettings");
  auto* settings = look->AddComponent<engine::RenderSettings>();

  auto* keys = _director->AddComponent<frostrail::TalkAndMapKeys>();
  keys->_gameplayManager = gm;
  BuildMapView(*keys);
  if (!gm) return;
  gm->_NpcsTalkingUICanvas = talk;
  gm->_talkingUITextSpot = line;
  gm->_skipCutsceneBtn = skip;
  gm->_skipCutsceneImg = skipImg;
  gm->_skipBtnSpriteWhenAd = SkipIcon(true);
  gm->_skipBtnSpriteWhenNoAds = SkipIcon(false);
  gm->_renderSettings = settings;
  auto* player = _scene.FindObjectOfType<frostrail::PlayerMoveController>(true);
  if (player && player->fppCamera) {
    gm->_mainCamera = player->fppCamera->GetComponent<engine::Camera>();
  }

  // Every character the stored language's subtitles can show.
  if (_dialogue) {
    const auto language = frostrail::SpeechBlock::CurrentLanguage();
    engine::PrepareUIGlyphs(frostrail::SpeechBlock::SpeakerPrefix(language));
    engine::PrepareUIGlyphs(frostrail::SpeechBlock::TutorialPrefix(language));
    for (const auto& [name, block] : _dialogue->blocks()) {
      for (const auto& l : block->Lines(language)) engine::PrepareUIGlyphs(l);
      for (const auto& l : block->Lines(frostrail::SpeechBlock::GameLanguage::ENGLISH)) engine::PrepareUIGlyphs(l);
    }
  }
}

}  // namespace scenes
