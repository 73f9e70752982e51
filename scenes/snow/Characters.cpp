// The people: Wendel the guide (a path-finding agent with his speeches, runs
// and cab seat), Orrin and Tobiah.
#include "scenes/snow/SnowAssembly.h"
#include "scenes/snow/Models.h"
#include "scenes/snow/Speakers.h"
#include "scenes/snow/StoryWiring.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/nav/Nav.h"
#include "engine/physics/Physics.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/WorldText.h"
#include "game/common/SimpleInteractable.h"
#include "game/content/SoundBank.h"
#include "game/story/DialogueLibrary.h"
#include "game/story/FirstStoryNPCController.h"
#include "game/director/GameplayManager.h"
#include "game/director/MapViewPlayerMarker.h"
#include "game/story/NextTargetPosUpdater.h"
#include "game/monster/SpiderLegsAnimator.h"
#include "game/player/CollectibleItem.h"
#include "game/player/MobileRigBtnsRefs.h"
#include "game/player/PlayerMoveController.h"

namespace scenes {

engine::AudioSource* AddVoice(GameObject* speaker, float fullWithin) {
  auto* voice = speaker->AddComponent<engine::AudioSource>();
  voice->spatialBlend = 1.0f;
  voice->minDistance = fullWithin;
  voice->maxDistance = 60.0f;
  return voice;
}

GameObject* SnowAssembly::Figure(const std::string& name, const Vec3& at, float yaw, bool agent) {
  GameObject* go = Make(_scene, name, nullptr, at, yaw, layers::kDefault);
  // Each person's own model (tools/models/characters.py): feet at the origin, limbs on pivots.
  std::string file = name + ".glb";
  std::transform(file.begin(), file.end(), file.begin(), [](unsigned char c) { return std::tolower(c); });
  PlaceModel(_scene, file, &go->transform(), layers::kDefault, "Figure");
  // Solid: the player bumps into people. Kinematic, so the collider follows a walking agent.
  AddKinematicBody(go);
  go->AddComponent<engine::CapsuleCollider>(0.35f, 1.8f, Vec3(0, 0.9f, 0));
  if (agent) {
    auto* a = go->AddComponent<engine::NavAgent>();
    // Without the scene's mesh an agent would build a default one on first use.
    a->SetEnabled(_options.buildNavMesh);
    a->SetMaxSpeed(5);
    GameObject* dest = Make(_scene, name + "AIDestination", nullptr, at);
    a->SetTarget(engine::Ref<GameObject>(dest));
  }
  MakeLocal(_scene, "LookAtTarget", &go->transform(), {0, 1.6f, 0}, layers::kDefault);
  GameObject* down = MakeLocal(_scene, "DownIndicator", &go->transform(), {0, 2.6f, 0}, layers::kDefault);
  AddRenderer(down, Cone(0.3f, -0.6f, 4), _palette.marker);
  down->SetActive(false);
  return go;
}

void SnowAssembly::BuildCharacters() {
  // The map check makes sure these places exist.
  const Place* wendel = _map.FindPlace("WendelStart");
  const Place* orrin = _map.FindPlace("OrrinStand");
  const Place* tobiah = _map.FindPlace("TobiahStand");
  Figure(names::kWendel, wendel->position, wendel->yaw, true);
  Figure("Orrin", orrin->position, orrin->yaw, false);
  Figure("Tobiah", tobiah->position, tobiah->yaw, false);
}

}  // namespace scenes

namespace scenes {

using frostrail::SpeechBlock;

// A stand-in voice for each line, as long as its English text takes to say:
// 0.07 s a character, at least 2 s, to a tenth of a second; the same clip in
// every language.
engine::AudioClipPtr LineClip(const SpeechBlock& block, int index, float pitch) {
  const auto& english = block.Lines(SpeechBlock::GameLanguage::ENGLISH);
  const std::size_t chars = index < static_cast<int>(english.size()) ? frostrail::CodePointCount(english[index]) : 0;
  const double seconds = std::max(2.0, std::round(0.07 * static_cast<double>(chars) * 10.0) / 10.0);
  return frostrail::SoundBank::Speech(block.name() + "#" + std::to_string(index), seconds, pitch);
}

std::vector<engine::AudioClipPtr> SeriesClips(const SpeechBlock& block, float pitch) {
  std::vector<engine::AudioClipPtr> clips;
  for (int i = 0; i < block.lineCount(); ++i) clips.push_back(LineClip(block, i, pitch));
  return clips;
}

// The marker at a named place, made an objective marker the story shows.
frostrail::NextTargetPosUpdater* ObjectiveMarker(engine::Scene& s, const std::string& place) {
  GameObject* go = s.Find("Points/Markers/" + place);
  if (!go) return nullptr;
  auto* m = go->GetComponent<frostrail::NextTargetPosUpdater>();
  if (!m) {
    m = go->AddComponent<frostrail::NextTargetPosUpdater>();
    if (auto* canvas = go->transform().Find("DistanceCanvas")) {
      m->_remainingDistanceCanvasObj = &canvas->gameObject();
      if (auto* text = canvas->Find("DistanceText")) m->_leftDistanceTextSpot = text->gameObject().GetComponent<engine::WorldText>();
    }
    // Its twin on the map view, over the picture where the marker stands.
    auto* map = s.FindObjectOfType<frostrail::MapViewPlayerMarker>(true);
    if (map && map->_pictureRect) {
      GameObject* twin = s.CreateObject(place + "Twin", &map->_pictureRect->transform());
      twin->AddComponent<engine::UIRect>()->Place({0.5f, 0.5f}, map->CanvasPointOf(go->transform().position()), {30, 30},
                                                  {0.5f, 0.5f});
      twin->AddComponent<engine::UIImage>()->color = {1.0f, 0.75f, 0.1f, 1};
      twin->SetActive(false);
      m->_mapRenderImageObj = twin;
    }
  }
  return m;
}

GameObject* Child(GameObject* parent, const char* name) {
  if (!parent) return nullptr;
  Transform* t = parent->transform().Find(name);
  return t ? &t->gameObject() : nullptr;
}

std::shared_ptr<const frostrail::SpeechBlock> SnowAssembly::DialogueBlock(const char* block) {
  std::string error;
  auto b = _dialogue->Require(block, &error);
  if (!b) _dataErrors.push_back(error);
  return b;
}

void SnowAssembly::WireGuide() {
  if (!_dialogue) return;
  const std::size_t errorsBefore = _dataErrors.size();
  auto need = [this](const char* block) { return DialogueBlock(block); };
  auto one = need("WendelSpeechOne"), key = need("WendelGoGrabKey"), two = need("WendelSpeechTwo"),
       thanks = need("WendelThanksForKey"), three = need("WendelSpeechThree"), intro = need("WendelOrrinIntro"),
       notReady = need("OrrinTrainNotReady"), last = need("WendelLastLine");
  if (_dataErrors.size() != errorsBefore) return;

  GameObject* w = _scene.Find(names::kWendel);
  auto* gm = _director->GetComponent<frostrail::GameplayManager>();
  auto* player = _scene.FindObjectOfType<frostrail::PlayerMoveController>(true);
  if (!w || !gm) return;
  auto* guide = w->AddComponent<frostrail::FirstStoryNPCController>();
  auto* animator = w->AddComponent<frostrail::SpiderLegsAnimator>();
  animator->_body = w;
  // His legs and arms swing as he walks: left leg with right arm. A person's
  // limbs swing fore and aft only, a stride of two steps to a cycle.
  GameObject* figure = Child(w, "Figure");
  for (const char* limb : {"LegL", "LegR", "ArmL", "ArmR"}) {
    animator->_legs.emplace_back(ModelPart(_scene, figure, limb, figure ? &figure->transform() : &w->transform(), Vec3(0)));
  }
  animator->_strideLength = 1.8f;
  animator->_swingDegrees = 30.0f;
  animator->_liftDegrees = 0.0f;
  GameObject* train = _scene.Find(names::kSteamTrain);
  const float pitch = 0.9f;
  WendelWorld world{.director = gm,
                    .hud = _scene.FindObjectOfType<frostrail::MobileRigBtnsRefs>(true),
                    .animator = animator,
                    .agent = w->GetComponent<engine::NavAgent>(),
                    .destination = _scene.Find(names::kWendelDestination),
                    .lookAt = Child(w, "LookAtTarget"),
                    // He talks to a player within 3.5 to 5.5 m.
                    .voice = AddVoice(w, 6.0f),
                    .downIndicator = Child(w, "DownIndicator"),
                    .player = player ? &player->gameObject() : nullptr,
                    .insideTrain = Child(train, "InsideTrainParent"),
                    .beforeJumpLeft = Child(train, "BeforeJumpLeftSide"),
                    .jumpLeft = Child(train, "JumpTargetLeftSide"),
                    .beforeJumpRight = Child(train, "BeforeJumpRightSide"),
                    .jumpRight = Child(train, "JumpTargetRightSide"),
                    .seat = Child(train, "InTrainPosOne"),
                    .first = SpokenSeries(one, pitch),
                    .firstTarget = _scene.Find("Points/Guide/WendelFirstTarget"),
                    .firstMarker = ObjectiveMarker(_scene, "WendelFirstTargetMarker"),
                    .goGrabKey = SpokenLine(key, pitch),
                    .second = SpokenSeries(two, pitch),
                    .secondTarget = _scene.Find("Points/Guide/WendelSecondTarget"),
                    .secondBisTarget = _scene.Find("Points/Guide/WendelSecondBisTarget")};
  if (GameObject* door = _scene.Find("Buildings/BigTrainHouse/BigTrainHouseDoor")) {
    world.bigDoor = door;
    auto* creak = door->AddComponent<engine::AudioSource>();
    creak->clip = frostrail::SoundBank::Get("BigDoorCreak");
    creak->spatialBlend = 1.0f;
    creak->maxDistance = 120.0f;
    world.bigDoorSound = creak;
  }
  // The house key, picked up through the interaction ray: the items' pickup,
  // carrying the item the guide waits for.
  if (GameObject* houseKey = _scene.Find("Items/HouseKey")) {
    world.houseKey = houseKey;
    auto* pickup = houseKey->GetComponent<frostrail::CollectibleItem>();
    if (!pickup) {
      pickup = houseKey->AddComponent<frostrail::CollectibleItem>();
      if (auto* r = houseKey->GetComponent<engine::MeshRenderer>()) pickup->_itemRenderers.emplace_back(r);
    }
    if (!pickup->_itemData || pickup->_itemData->itemUniqueID != guide->_houseKeyID) {
      pickup->_itemData = frostrail::MakeItem("House Key", guide->_houseKeyID, true);
    }
    pickup->_itemData->itemTR = houseKey;
  }
  world.thanksForKey = SpokenLine(thanks, pitch);
  world.keyMarker = ObjectiveMarker(_scene, "HouseKeyMarker");
  world.third = SpokenSeries(three, pitch);
  world.orrinHouseMarker = ObjectiveMarker(_scene, "OrrinHouseMarker");
  world.orrinIntro = SpokenLine(intro, pitch);
  world.orrinLookAt = _scene.Find("Points/LookAt/OrrinLookAt");
  if (GameObject* lever = _scene.Find("Rails/Levers/Lever_B4")) {
    world.b4Lever = lever->GetComponent<frostrail::SimpleInteractable>();
  }
  world.orrinTrainNotReady = notReady;
  world.last = SpokenLine(last, pitch);
  WireWendel(*guide, world);
}

}  // namespace scenes
