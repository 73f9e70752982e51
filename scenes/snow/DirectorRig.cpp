/*
 * Builds the director's overlay canvases, sound sources and effect players in code, then stores
 * them in the GameplayManager's fields. The two Build functions create objects and return structs
 * of plain pointers, so both have to run before WireDirector, which copies those structs into the
 * manager and connects the four buttons to its handlers. Screen, Piece, Label and Button are the
 * shared steps for the canvases, and their words come from one table indexed by line and saved
 * language.
 */
#include "scenes/snow/DirectorRig.h"

#include "engine/audio/AudioSource.h"
#include "game/content/SoundBank.h"
#include "engine/core/Prefs.h"
#include "engine/core/Scene.h"
#include "engine/tween/FeedbackPlayer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIModal.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/UIText.h"
#include "game/director/GameplayManager.h"

namespace scenes {

using engine::GameObject;
using engine::Vec2;

namespace {

// The end-of-game texts in the subtitle languages, in their order: English,
// Chinese, Japanese, Korean, German, French, Spanish, Italian, Russian.
enum Line { kGotYou, kBackToCheckpoint, kRevive, kReviveByVideo, kNoThanks, kWon, kPlayAgain, kLoading, kLines };
// Column count of the text table. kLines at the end of the enum is the row count, so a new text
// needs an enum entry and a row at the same position; a row or column left out would compile and
// leave null pointers.
constexpr int kLanguages = 9;
const char* const kTexts[kLines][kLanguages] = {
    {"THE MONSTER GOT YOU", "怪物抓住了你", "怪物に捕まった", "괴물에게 잡혔다", "DAS MONSTER HAT DICH ERWISCHT",
     "LE MONSTRE T'A EU", "EL MONSTRUO TE ATRAPÓ", "IL MOSTRO TI HA PRESO", "МОНСТР ТЕБЯ ДОГНАЛ"},
    {"Back to your last checkpoint...", "正在返回上一个存档点……", "最後のチェックポイントに戻ります…",
     "마지막 체크포인트로 돌아가는 중...", "Zurück zu deinem letzten Speicherpunkt...",
     "Retour à ton dernier point de sauvegarde...", "Volviendo a tu último punto de control...",
     "Ritorno all'ultimo checkpoint...", "Возвращаемся к последней контрольной точке..."},
    {"REVIVE", "复活", "復活する", "부활", "WIEDERBELEBEN", "REVIVRE", "REVIVIR", "RINASCI", "ВОЗРОДИТЬСЯ"},
    {"WATCH A VIDEO TO REVIVE", "观看视频复活", "動画を見て復活", "영상을 보고 부활", "VIDEO ANSEHEN UND WEITERLEBEN",
     "REGARDER UNE VIDÉO POUR REVIVRE", "MIRA UN VÍDEO PARA REVIVIR", "GUARDA UN VIDEO PER RINASCERE",
     "СМОТРЕТЬ ВИДЕО И ВОЗРОДИТЬСЯ"},
    {"No thanks", "不用了", "いいえ", "괜찮아요", "Nein danke", "Non merci", "No, gracias", "No, grazie", "Нет, спасибо"},
    {"THE BRIDGE IS DOWN. YOU MADE IT!", "桥塌了。你成功了！", "橋は落ちた。やり遂げた！", "다리가 무너졌다. 해냈다!",
     "DIE BRÜCKE IST EINGESTÜRZT. DU HAST ES GESCHAFFT!", "LE PONT EST TOMBÉ. TU AS RÉUSSI !",
     "EL PUENTE HA CAÍDO. ¡LO LOGRASTE!", "IL PONTE È CROLLATO. CE L'HAI FATTA!", "МОСТ РУХНУЛ. ТЫ СПРАВИЛСЯ!"},
    {"PLAY AGAIN", "再玩一次", "もう一度プレイ", "다시 하기", "NOCHMAL SPIELEN", "REJOUER", "JUGAR DE NUEVO",
     "GIOCA ANCORA", "ИГРАТЬ СНОВА"},
    {"Loading...", "加载中……", "読み込み中…", "불러오는 중...", "Wird geladen...", "Chargement...", "Cargando...",
     "Caricamento...", "Загрузка..."},
};

// The language the player chose for subtitles (English when none or unknown).
int Language() {
  // The saved number is used directly as the column, so the column order is tied to the values
  // stored in the preferences: 0 is English, 4 is German, 8 is Russian.
  const int l = engine::Prefs::GetInt("PREF_SavedGameLangue", 0);
  // A value outside 0 to 8 would index past the row. A stored 9 or -1 therefore falls back to 0.
  return l >= 0 && l < kLanguages ? l : 0;
}

// The preference is read at each call, but the calls are made while the canvases are built. A
// label keeps the language of that moment, and nothing here updates it after a later change.
const char* Text(Line line) { return kTexts[line][Language()]; }

// Creates a fixed-size rectangle under `parent`, positioned by its middle. The object carries no
// graphics of its own: callers add a label or an image to it.
GameObject* Piece(engine::Scene& s, const char* name, GameObject* parent, Vec2 anchor, Vec2 pos, Vec2 size) {
  GameObject* go = s.CreateObject(name, &parent->transform());
  go->AddComponent<engine::UIRect>()->Place(anchor, pos, size, {0.5f, 0.5f});
  return go;
}

// Makes a root canvas with a background stretched over it. The background is created before the
// caller's pieces, and the canvas is what is returned, so those pieces become siblings of the
// background and not its children.
GameObject* Screen(engine::Scene& s, const char* name, int sortOrder, engine::Color color) {
  GameObject* canvas = s.CreateObject(name);
  canvas->AddComponent<engine::Canvas>()->sortOrder = sortOrder;
  GameObject* back = s.CreateObject("Background", &canvas->transform());
  back->AddComponent<engine::UIRect>()->Stretch();
  back->AddComponent<engine::UIImage>()->color = color;
  return canvas;
}

// The text sits on a child stretched over the parent, so the parent's rectangle sets its area and
// the parent can carry an image as well. The text component is returned for callers that want to
// change its colour.
engine::UIText* Label(engine::Scene& s, GameObject* parent, const char* text, float size) {
  GameObject* go = s.CreateObject("Label", &parent->transform());
  go->AddComponent<engine::UIRect>()->Stretch();
  auto* t = go->AddComponent<engine::UIText>(text, size);
  t->alignment = engine::TextAnchor::MiddleCenter;
  return t;
}

// The image and the button share one object, with the caption as a child. The click event is left
// without listeners here; WireDirector adds them.
engine::UIButton* Button(engine::Scene& s, const char* name, GameObject* parent, Vec2 pos, Vec2 size,
                         const char* text, engine::Color color) {
  GameObject* go = Piece(s, name, parent, {0.5f, 0.5f}, pos, size);
  go->AddComponent<engine::UIImage>()->color = color;
  auto* b = go->AddComponent<engine::UIButton>();
  Label(s, go, text, 40);
  return b;
}

}  // namespace

// Lays out all three canvases at once and keeps pointers to the pieces the director switches
// separately. Titles are not returned, as they appear and vanish with their parent.
DirectorCanvases BuildDirectorCanvases(engine::Scene& s) {
  DirectorCanvases c;
  // Order 40 against 30 for the other two puts black above the game-over and win screens when they
  // are shown together.
  c.blackCanvas = Screen(s, "BlackCanvas", 40, engine::kColorBlack);

  c.gameOverCanvas = Screen(s, "GameOverCanvas", 30, {0.05f, 0.0f, 0.0f, 0.85f});
  // The two screens with buttons are modal; the black canvas has nothing to click and gets no such
  // component.
  c.gameOverCanvas->AddComponent<engine::UIModal>();
  // Canvas y runs down: the words on top, the choices under them.
  c.gameOverText = Piece(s, "GameOverText", c.gameOverCanvas, {0.5f, 0.5f}, {0, -260}, {1400, 200});
  Label(s, c.gameOverText, Text(kGotYou), 96)->color = {0.9f, 0.15f, 0.1f, 1};
  // Has the same rectangle as GameOverText, so the two would overlap if shown together. As
  // separate objects, one can be hidden while the other is shown.
  c.gameOverLoading = Piece(s, "GameOverLoading", c.gameOverCanvas, {0.5f, 0.5f}, {0, -260}, {1400, 200});
  Label(s, c.gameOverLoading, Text(kBackToCheckpoint), 60);
  // The three choices are stacked by their middles with 30 units between them: this one spans -80
  // to 40, the next 70 to 190 and the last 220 to 320. Changing a height means moving its
  // neighbours.
  c.revive = Button(s, "ReviveButton", c.gameOverCanvas, {0, -20}, {620, 120}, Text(kRevive), {0.2f, 0.55f, 0.25f, 1});
  c.rewardedRevive = Button(s, "RewardedReviveButton", c.gameOverCanvas, {0, 130}, {620, 120},
                            Text(kReviveByVideo), {0.25f, 0.4f, 0.7f, 1});
  c.noThanks = Button(s, "NoThanksButton", c.gameOverCanvas, {0, 270}, {420, 100}, Text(kNoThanks),
                      {0.35f, 0.35f, 0.38f, 1});

  c.winCanvas = Screen(s, "GameWinCanvas", 30, {0.02f, 0.06f, 0.12f, 0.9f});
  c.winCanvas->AddComponent<engine::UIModal>();
  // Groups the title and the play-again button, so hiding this one object removes both.
  c.textData = Piece(s, "TextData", c.winCanvas, {0.5f, 0.5f}, {0, 0}, {1600, 900});
  GameObject* title = Piece(s, "WinTitle", c.textData, {0.5f, 0.5f}, {0, -200}, {1500, 200});
  Label(s, title, Text(kWon), 84)->color = {1.0f, 0.85f, 0.35f, 1};
  c.playAgain = Button(s, "PlayAgainButton", c.textData, {0, 110}, {560, 130}, Text(kPlayAgain), {0.2f, 0.55f, 0.25f, 1});
  // Hangs from the canvas and not from TextData, so it can stay visible over the background while
  // that group is hidden.
  c.loadingUI = Piece(s, "LoadingUI", c.winCanvas, {0.5f, 0.5f}, {0, 0}, {1400, 200});
  Label(s, c.loadingUI, Text(kLoading), 64);
  return c;
}

// Everything is parented to the director's object, which must not be null because its scene is
// read first. `playerCamera` may be null.
DirectorSound BuildDirectorSound(GameObject* director, GameObject* playerCamera) {
  engine::Scene& s = director->scene();
  DirectorSound d;
  GameObject* amb = s.CreateObject("BGEnvironmentSFXs", &director->transform());
  d.ambience = amb->AddComponent<engine::AudioSource>();
  for (const char* n : {"Ambience1", "Ambience2", "Ambience3", "WindLoop"}) {
    // A clip the bank does not return is skipped, so the list holds no null entries. It can then
    // be shorter than four, and an index does not identify a particular name.
    if (auto clip = frostrail::SoundBank::Get(n)) d.ambienceClips.push_back(clip);
  }
  GameObject* chase = s.CreateObject("ChasedByMonsterTrainSFXs", &director->transform());
  d.chase = chase->AddComponent<engine::AudioSource>();
  d.chase->clip = frostrail::SoundBank::Get("ChaseMusic");
  // The chase source starts silent, so it stays inaudible until its volume is raised.
  d.chase->volume = 0;

  GameObject* hit = s.CreateObject("DamageTakenFeedback", &director->transform());
  d.damageTaken = hit->AddComponent<engine::FeedbackPlayer>();
  // A quick red flash: 0.08 s up to under half opacity, then 0.35 s back, so the view is never
  // fully covered by it.
  engine::ScreenFadeEffect flash;
  flash.color = {0.7f, 0.0f, 0.0f};
  flash.fromAlpha = 0.0f;
  flash.toAlpha = 0.45f;
  flash.duration = 0.08f;
  flash.returnDuration = 0.35f;
  d.damageTaken->AddScreenFade(flash);
  // Without a camera a hit still flashes the screen, only without the shake.
  if (playerCamera) {
    engine::CameraShakeEffect shake;
    shake.camera = playerCamera;
    d.damageTaken->AddCameraShake(shake);
  }
  GameObject* fade = s.CreateObject("FaderInAndOut", &director->transform());
  d.fader = fade->AddComponent<engine::FeedbackPlayer>();
  // Fades to full cover in 0.5 s, holds 0.5 s and clears in 0.8 s, 1.8 s in all. The scene is
  // completely hidden only from 0.5 s to 1.0 s after the start, so changes that should go unseen
  // belong in that span.
  engine::ScreenFadeEffect out;
  out.fromAlpha = 0.0f;
  out.toAlpha = 1.0f;
  out.duration = 0.5f;
  out.holdTime = 0.5f;
  out.returnDuration = 0.8f;
  d.fader->AddScreenFade(out);
  return d;
}

// Copies the pointers as they are, nulls included. Meant to run once per manager, since each call
// adds another listener to every button and a click would then run its handler more than once.
void WireDirector(frostrail::GameplayManager& gm, const DirectorCanvases& c, const DirectorSound& d) {
  gm._blackCanvasUI = c.blackCanvas;
  gm._gameIsOverUICanvasObj = c.gameOverCanvas;
  gm._gameOverTxtObj = c.gameOverText;
  gm._gameOverLoadingObj = c.gameOverLoading;
  gm._reviveBtnObj = c.revive;
  gm._rewardedReviveBtnObj = c.rewardedRevive;
  gm._noThanksBtnObj = c.noThanks;
  gm._gameWinUICanvasObj = c.winCanvas;
  gm._textDataObj = c.textData;
  gm._loadingUIObj = c.loadingUI;
  gm._playAgainBtnObj = c.playAgain;
  gm._BGEnvironmentSFXsPlayer = d.ambience;
  // The ambience starts at the level it fades back to.
  if (d.ambience) d.ambience->volume = frostrail::GameplayManager::kDefaultBGEnvSFXsVolume;
  gm._bgEnvironmentsClips = d.ambienceClips;
  gm._ChasedByMonsterTrainSFXPlayer = d.chase;
  gm._damageTakenMMFPlayer = d.damageTaken;
  gm._faderInAndOutMMFPlayer = d.fader;
  // The listeners hold this reference, not the raw pointer, and test it at each click, so a click
  // does nothing once the manager is gone.
  engine::Ref<frostrail::GameplayManager> self(&gm);
  // Connects one button to one member function of the manager. A null button is skipped, so an
  // incomplete set of canvases can still be wired.
  auto wire = [self](engine::UIButton* b, void (frostrail::GameplayManager::*fn)()) {
    if (!b) return;
    b->onClick.AddPersistentListener([self, fn] {
      if (auto* g = self.get()) (g->*fn)();
    });
  };
  wire(c.revive, &frostrail::GameplayManager::OnPlayerClickedReviveAfterGO);
  wire(c.rewardedRevive, &frostrail::GameplayManager::OnPlayerClickedRewardedReviveAfterGO);
  wire(c.noThanks, &frostrail::GameplayManager::OnPlayerClickNoThanksAfterGO);
  wire(c.playAgain, &frostrail::GameplayManager::OnPlayerClickPlayAgainBtn);
}

}  // namespace scenes
