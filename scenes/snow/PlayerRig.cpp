/*
 * Builds the player's body and HUD in code and connects their components by pointer. The HUD is
 * made first, because the stamina and interaction components take pointers from it. The body
 * follows, with child objects that mark where rays, camera and sounds sit, and the movement
 * controller is wired once the pieces it refers to exist. Touch buttons are found by name, so a
 * button that is absent becomes a null reference or is left out of the button list.
 */
#include "scenes/snow/PlayerRig.h"

#include <cmath>

#include "engine/audio/AudioSource.h"
#include "game/content/SoundBank.h"
#include "engine/core/Scene.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/TouchControls.h"
#include "game/content/HudMarks.h"
#include "game/content/TouchLayout.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/UISlider.h"
#include "engine/ui/UIText.h"
#include "game/player/FootStepsPlayer.h"
#include "game/player/InteractController.h"
#include "game/player/MobileRigBtnsRefs.h"
#include "game/player/PlayerMoveController.h"
#include "game/player/PlayerStatsController.h"
#include "game/train/GetIntoArmsPlatform.h"

namespace frostrail {

using engine::GameObject;
using engine::Vec2;
using engine::Vec3;

namespace {

// Gives null when no child has that name, but `parent` itself must not be null.
GameObject* Child(GameObject* parent, const char* name) {
  auto* t = parent->transform().Find(name);
  return t ? &t->gameObject() : nullptr;
}

// The HUD's words: white with a touch of warmth, on dark glass or over the view.
constexpr engine::Color kHudWords{1.0f, 0.97f, 0.9f, 1};

GameObject* HudPiece(engine::Scene& scene, GameObject* canvas, const char* name, Vec2 anchor, Vec2 pos, Vec2 size) {
  GameObject* go = scene.CreateObject(name, &canvas->transform());
  go->AddComponent<engine::UIRect>()->Place(anchor, pos, size, {0.5f, 0.5f});
  return go;
}

// A list of footsteps for the player, whose first clip is never drawn: the
// first variant goes in twice so every variant can sound.
std::vector<engine::AudioClipPtr> StepList(frostrail::FootstepSurface surface) {
  auto clips = frostrail::SoundBank::Footsteps(surface);
  // An empty list is left alone, since front() may not be called on it. Three variants a, b, c
  // become a, a, b, c, so skipping index 0 still leaves a, b and c to draw from.
  if (!clips.empty()) clips.insert(clips.begin(), clips.front());
  return clips;
}

}  // namespace

// Walking and running share one list of clips; only the surface tells two settings apart. The
// source is stored as given, so several settings can play through the same one.
FootStepsPlayerSettings FootstepsFor(frostrail::FootstepSurface surface, engine::AudioSource* sfx) {
  FootStepsPlayerSettings s;
  s.SFXPlayer = sfx;
  s.normalFootSteps = StepList(surface);
  s.runningFootSteps = s.normalFootSteps;
  return s;
}

PlayerHud BuildPlayerHud(engine::Scene& scene) {
  PlayerHud hud;
  // The touch controls come first because the map plate and the references further down look up
  // their buttons by name.
  hud.touchControls = CreateTouchControls(scene);
  GameObject* touch = &hud.touchControls->gameObject();

  GameObject* canvas = scene.CreateObject("MobileRigHUD");
  auto* hudCanvas = canvas->AddComponent<engine::Canvas>();
  hudCanvas->sortOrder = 5;
  hudCanvas->matchWidthOrHeight = 1;  // as the touch controls: keeps to the edges at any width
  hud.canvas = canvas;

  // The size comes from the gun platform's constant, so the mark built here and the platform's
  // normal mark cannot drift apart.
  GameObject* dot = HudPiece(scene, canvas, "CenterCircleSprite", {0.5f, 0.5f}, {0, 0},
                             {GetIntoArmsPlatform::kNormalMarkSize, GetIntoArmsPlatform::kNormalMarkSize});
  auto* dotImg = dot->AddComponent<engine::UIImage>();
  // The mark sits mid-screen and must not catch touches meant for what lies beneath it.
  dotImg->raycastTarget = false;
  dotImg->sprite = CenterDotSprite();

  GameObject* hint = HudPiece(scene, canvas, "HelpingDescription", {0.5f, 0.5f}, {0, 90}, {900, 60});
  hud.helpingDescription = hint->AddComponent<engine::UIText>("", 34);
  hud.helpingDescription->alignment = engine::TextAnchor::MiddleCenter;

  // The top left: the pause button's corner (the settings build it), then the
  // stamina gauge under its name, then the free-plates button.
  GameObject* gauge = HudPiece(scene, canvas, "RunPower", {0, 0}, {200, 222}, {320, 24});
  hud.runPowerSlider = gauge->AddComponent<engine::UISlider>();
  // The gauge only displays: the player cannot drag it, and it starts full without sending a
  // change event.
  hud.runPowerSlider->interactable = false;
  hud.runPowerSlider->showHandle = false;
  hud.runPowerSlider->SetValueWithoutNotify(1);
  hud.runPowerSlider->backgroundColor = {0.06f, 0.08f, 0.12f, 0.7f};
  GameObject* gaugeName = scene.CreateObject("Label", &gauge->transform());
  gaugeName->AddComponent<engine::UIRect>()->Place({0, 0}, {0, -4}, {320, 34}, {0, 1});
  auto* gaugeText = gaugeName->AddComponent<engine::UIText>("STAMINA", 26);
  gaugeText->alignment = engine::TextAnchor::LowerLeft;
  gaugeText->color = kHudWords;

  // Under the talk canvas's subtitle band, named.
  GameObject* enemyBar = HudPiece(scene, canvas, "EnemyHealthBar", {0.5f, 0}, {0, 300}, {600, 24});
  auto* enemyImg = enemyBar->AddComponent<engine::UIImage>();
  enemyImg->fillMethod = engine::FillMethod::Horizontal;
  enemyImg->color = {0.8f, 0.1f, 0.1f, 0.9f};
  enemyImg->raycastTarget = false;
  // The label is a child of the bar, so hiding the bar hides its name too.
  GameObject* enemyName = scene.CreateObject("Label", &enemyBar->transform());
  enemyName->AddComponent<engine::UIRect>()->Place({0.5f, 0}, {0, -4}, {600, 34}, {0.5f, 1});
  auto* enemyText = enemyName->AddComponent<engine::UIText>("MONSTER", 26);
  enemyText->alignment = engine::TextAnchor::LowerCenter;
  enemyText->color = kHudWords;
  enemyBar->SetActive(false);

  GameObject* freeBtn = HudPiece(scene, canvas, "GetFreeMetalPlatesBtn", {0, 0}, {100, 320}, {120, 120});
  freeBtn->AddComponent<engine::UIImage>()->color = {0.2f, 0.42f, 0.22f, 0.9f};
  freeBtn->AddComponent<engine::UIButton>();
  GameObject* freeLabel = scene.CreateObject("Label", &freeBtn->transform());
  freeLabel->AddComponent<engine::UIRect>()->Stretch();
  auto* freeText = freeLabel->AddComponent<engine::UIText>("FREE\nPLATES", 24);
  freeText->alignment = engine::TextAnchor::MiddleCenter;
  GameObject* giftPanel = HudPiece(scene, canvas, "FreeMpGiftPanel", {0.5f, 0.5f}, {0, 0}, {900, 600});
  giftPanel->AddComponent<engine::UIImage>()->color = {0.06f, 0.08f, 0.12f, 1};
  giftPanel->SetActive(false);

  GameObject* mapButton = Child(touch, "MapButton");
  // Stays null when there is no map button, and is passed on to the references as null.
  GameObject* mapImg = nullptr;
  if (mapButton) {
    mapImg = scene.CreateObject("MapBtnShowImg", &mapButton->transform());
    // A faint plate under the button's label, not a cover over it.
    mapImg->AddComponent<engine::UIRect>()->Stretch();
    auto* img = mapImg->AddComponent<engine::UIImage>();
    img->raycastTarget = false;
    img->color = {0.35f, 0.55f, 0.8f, 0.35f};
    // Siblings draw in order, so being first puts the plate behind the label.
    mapImg->transform().SetAsFirstSibling();
  }

  // This component is the one place where game code finds the HUD pieces. Those looked up with
  // Child may be null here, while the gauge, bar, dot, hint and panel are always set, having just
  // been created.
  auto* refs = canvas->AddComponent<MobileRigBtnsRefs>();
  refs->_centerCircleSprite = dot;
  refs->_interactButton = Child(touch, "InteractButton");
  refs->_jumpButton = Child(touch, "JumpButton");
  refs->_sprintButton = Child(touch, "SprintButton");
  refs->_runPowerObj = gauge;
  refs->_quitPlatformButton = Child(touch, "QuitPlatformButton");
  refs->_fireOneButton = Child(touch, "FireButton");
  refs->_mapButton = mapButton;
  refs->_enemyHealthBarObj = enemyBar;
  refs->_enemyHealthBarImg = enemyImg;
  refs->_mapBtnShowImgObj = mapImg;
  refs->_getFreeMpBtnObj = freeBtn;
  refs->_helpingDescription = hud.helpingDescription;
  refs->_freeMpGiftPanel = giftPanel;
  for (const char* name : {"Joystick", "JumpButton", "SprintButton", "CrouchButton", "FlashLightButton",
                           "InteractButton", "FireButton", "QuitPlatformButton", "MapButton"}) {
    // Missing buttons are skipped, so the list holds no null entries. The gauge and the
    // free-plates button join it below; the centre mark, the hint, the enemy bar and the gift
    // panel do not.
    if (GameObject* b = Child(touch, name)) refs->_buttonsObjectsList.push_back(b);
  }
  refs->_buttonsObjectsList.push_back(gauge);
  refs->_buttonsObjectsList.push_back(freeBtn);
  // Weapon buttons wait for the gun platform.
  if (refs->_fireOneButton) refs->_fireOneButton->SetActive(false);
  if (refs->_quitPlatformButton) refs->_quitPlatformButton->SetActive(false);
  hud.refs = refs;
  return hud;
}

PlayerRig BuildPlayerRig(engine::Scene& scene, Vec3 position, const PlayerRigOptions& options) {
  PlayerRig rig;
  // Without a HUD the members of rig.hud keep their null defaults, so the stamina slider and the
  // interaction references assigned below are null as well.
  if (options.buildHud) rig.hud = BuildPlayerHud(scene);

  GameObject* root = scene.CreateObject("Player");
  root->SetTag("Player");
  root->SetLayer(layers::kPlayer);
  root->transform().SetPosition(position);
  root->transform().SetEulerAngles(Vec3(0, options.yawDegrees, 0));
  rig.root = root;

  rig.body = root->AddComponent<engine::Rigidbody>();
  rig.body->SetMass(kPlayerMass);
  // Physics contacts must not tip the capsule over; turning is left to code.
  rig.body->SetFreezeRotation(true);
  // The centre is raised by half the height, 0.9 m, so the capsule's bottom lies at the root's
  // origin and `position` is where the feet stand.
  rig.capsule = root->AddComponent<engine::CapsuleCollider>(kPlayerRadius, kPlayerHeight,
                                                             Vec3(0, kPlayerHeight * 0.5f, 0));
  // The default material's friction holds a standing player on a slope; while
  // he moves, the controller sets the speed at every step anyway.
  rig.capsule->SetMaterial(engine::PhysicsMaterial{});

  // Ground rays start just above the soles: the short ray of a jump (a tenth
  // of 0.31 m) must still reach the ground on landing.
  std::vector<engine::Ref<GameObject>> groundOrigins;
  // One origin in the middle and four 0.2 m out, inside the 0.3 m radius. At a ledge some rays can
  // still find ground when the middle one misses, and none starts beyond the body's width.
  const Vec3 groundOffsets[] = {{0, 0, 0}, {0, 0, 0.2f}, {0, 0, -0.2f}, {0.2f, 0, 0}, {-0.2f, 0, 0}};
  for (const Vec3& o : groundOffsets) {
    GameObject* g = scene.CreateObject("GroundRayOrigin", &root->transform());
    g->SetLayer(layers::kPlayer);
    g->transform().SetLocalPosition(o + Vec3(0, 0.02f, 0));
    groundOrigins.push_back(g);
  }

  // Step rays start just inside the front of the capsule.
  GameObject* stepLower = scene.CreateObject("Step Lower Raycaster", &root->transform());
  stepLower->SetLayer(layers::kPlayer);
  stepLower->transform().SetLocalPosition(Vec3(0, 0.05f, kPlayerRadius - 0.05f));

  GameObject* camObj = scene.CreateObject("PlayerCamera", &root->transform());
  camObj->SetTag(engine::kMainCameraTag);
  camObj->SetLayer(layers::kPlayer);
  // As a child of the root, the camera turns with the body and travels with it. The eyes are 1.6 m
  // above the feet, 0.2 m below the capsule's top.
  camObj->transform().SetLocalPosition(Vec3(0, kPlayerEyeHeight, 0));
  rig.camera = camObj->AddComponent<engine::Camera>();
  camObj->AddComponent<engine::AudioListener>();
  rig.cameraObject = camObj;

  // It hangs from the root at eye height and not from the camera, so local camera movement such as
  // head bob does not shift what enemies aim at.
  GameObject* head = scene.CreateObject("HeadAimTarget", &root->transform());
  head->transform().SetLocalPosition(Vec3(0, kPlayerEyeHeight, 0));

  // Steps and breath have a source each, so setting or stopping one clip leaves the other alone.
  GameObject* stepsObj = scene.CreateObject("FootstepsSFX", &root->transform());
  rig.footstepSource = stepsObj->AddComponent<engine::AudioSource>();
  GameObject* breathObj = scene.CreateObject("BreathSFX", &root->transform());
  rig.breathSource = breathObj->AddComponent<engine::AudioSource>();
  rig.breathSource->clip = frostrail::SoundBank::Get("BreathExhausted");

  rig.stats = root->AddComponent<PlayerStatsController>();
  rig.stats->_breathIsFinishedSFXPlayer = rig.breathSource;
  rig.stats->_runPowerSlider = rig.hud.runPowerSlider;

  rig.footsteps = root->AddComponent<FootStepsPlayer>();
  rig.footsteps->_normalFoostepsSettings = FootstepsFor(frostrail::FootstepSurface::Snow, rig.footstepSource);
  rig.footsteps->_marbeFoostepsSettings = FootstepsFor(frostrail::FootstepSurface::Metal, rig.footstepSource);

  auto* c = root->AddComponent<PlayerMoveController>();
  c->_characterRb = rig.body;
  c->_stairsLayers = options.stairsLayers;
  c->_groundLayers = options.groundLayers;
  c->_stepRayLower = stepLower;
  // The list is moved, so groundOrigins must not be read after this line.
  c->_groundRaysOrigins = std::move(groundOrigins);
  c->fppCamera = camObj;
  // One full swing for each unit of t: 0 at t = 0, 1 at 0.25, back to 0 at 0.5 and -1 at 0.75. It
  // starts and ends at zero, so repeating it makes no jump.
  c->_headBobCurve = [](float t) { return std::sin(t * 2.0f * engine::kPi); };
  c->_playerIKHeadAimForEnemies = head;
  c->_footStepsPlayer = rig.footsteps;
  c->_playerStatsController = rig.stats;
  rig.controller = c;
  // The controller and the footsteps refer to each other, so this half of the link has to wait
  // until the controller exists.
  rig.footsteps->_playerMoveController = c;

  // Placed on the camera object and not on the root, so its transform follows where the player
  // looks, up and down included.
  rig.interact = camObj->AddComponent<InteractController>();
  rig.interact->_mobileRigBtnsRefs = rig.hud.refs;
  return rig;
}

}  // namespace frostrail
