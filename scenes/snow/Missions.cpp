// The story's missions: Orrin's voice, the point the player faces at his
// house, his markers and props; Tobiah in his burning house; the milestone
// volumes wired to the director's handlers; the progression event names.
#include <functional>
#include <map>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/render/Particles.h"
#include "game/story/CrazyManNPCManager.h"
#include "game/story/DialogueLibrary.h"
#include "game/director/GameplayManager.h"
#include "game/story/NextTargetPosUpdater.h"
#include "game/story/ProgressMilestoneTrigger.h"
#include "game/director/ProgressionEvents.h"
#include "game/player/MobileRigBtnsRefs.h"
#include "game/player/PlayerMoveController.h"
#include "scenes/snow/SnowAssembly.h"
#include "scenes/snow/Speakers.h"
#include "scenes/snow/StoryWiring.h"

namespace scenes {

namespace {

using frostrail::GameplayManager;

// The director's handlers a milestone volume may call; the others come with their own work.
const std::map<std::string, void (GameplayManager::*)()>& VolumeHandlers() {
  static const std::map<std::string, void (GameplayManager::*)()> handlers = {
      {"OnMilestoneProgressTriggered", &GameplayManager::OnMilestoneProgressTriggered},
      {"OnTutorialStepSevenCallbackEvent", &GameplayManager::OnTutorialStepSevenCallbackEvent},
      {"PrepareForSecondAutoStopTrigger", &GameplayManager::PrepareForSecondAutoStopTrigger},
      {"OnTutorialStepEightCallbackEvent", &GameplayManager::OnTutorialStepEightCallbackEvent},
  };
  return handlers;
}

}  // namespace

void SnowAssembly::WireMissions() {
  auto* gm = _director->GetComponent<GameplayManager>();
  if (!gm || !_dialogue) return;
  engine::Ref<GameplayManager> director(gm);

  // The progression event names: an unreadable file is logged once here, and nothing is sent.
  const std::filesystem::path eventsFile = _options.progressionEventsFile.empty()
                                               ? DefaultAssetsDir() / "story" / "progression_events.json"
                                               : _options.progressionEventsFile;
  std::string error;
  if (!frostrail::LoadProgressionEventNames(eventsFile, &gm->_analyticsEventsNames, &error)) {
    engine::Log::Error("Snow_Scene: ", error, "; no progression event is sent");
    gm->_analyticsEventsNames.clear();
    gm->_analyticsEventsNamesUnreadable = true;
  }

  const std::size_t errorsBefore = _dataErrors.size();
  auto need = [this](const char* block) { return DialogueBlock(block); };
  auto one = need("OrrinSpeechOne"), two = need("OrrinSpeechTwo"), three = need("OrrinSpeechThree"),
       four = need("OrrinSpeechFour"), notReady = need("OrrinTrainNotReady"), tobiahOne = need("TobiahSpeechOne"),
       tobiahTwo = need("TobiahSpeechTwo");
  if (_dataErrors.size() != errorsBefore) return;

  // Orrin.
  const float orrinPitch = 0.8f;
  // Orrin speaks when the player comes within 4.5 m of Wendel, who stands by him.
  if (GameObject* orrin = _scene.Find("Orrin")) {
    const Place* wendel = _map.FindPlace("WendelAtOrrin");
    const float apart = wendel ? glm::distance(wendel->position, orrin->transform().position()) : 0.0f;
    gm->_orrinNPCSpeechSFXPlayer = AddVoice(orrin, 4.5f + apart + 0.5f);
  }
  gm->_orrinNPCSpeechBlockOne = one;
  gm->_orrinNPCSpeechOneClips = SeriesClips(*one, orrinPitch);
  gm->_orrinNPCSpeechBlockTwo = two;
  gm->_orrinNPCSpeechTwoClips = SeriesClips(*two, orrinPitch);
  gm->_orrinNPCSpeechBlockThree = three;
  gm->_orrinNPCSpeechThreeClips = SeriesClips(*three, orrinPitch);
  gm->_orrinNPCSpeechBlockFour = four;
  gm->_orrinNPCSpeechFourClips = SeriesClips(*four, orrinPitch);
  gm->_playerNotReadyYetClip = LineClip(*notReady, 0, orrinPitch);
  gm->_lookAtNPCOrrinTR = _scene.Find("Points/LookAt/OrrinLookAt");
  gm->_aiTrainHidePosOne = _scene.Find("Points/Monster/MonsterHideBeforeFirstHunt");
  gm->_orrinMissionOneTargetUpdater = ObjectiveMarker(_scene, "StorageHouseMarker");
  gm->_rocketsAmnutionsTargetUpdater = ObjectiveMarker(_scene, "RocketsBoxMarker");
  gm->_crazyManHousePosUpdater = ObjectiveMarker(_scene, "TobiahHouseMarker");
  gm->_heavyRocksPlatformPosUpdater = ObjectiveMarker(_scene, "HeavyRocksMarker");
  if (GameObject* bombs = _scene.Find("Items/ExploDevices")) gm->_exploDevicesObjects.emplace_back(bombs);
  // The arrow over Orrin's house, shown while the player is on the way there.
  if (const Place* at = _map.FindPlace("OrrinHouseMarker")) {
    GameObject* arrow = Make(_scene, "OrrinArrowIndicator", nullptr, at->position + Vec3(0, 6, 0), 0, layers::kDefault);
    AddRenderer(arrow, Cone(1.2f, -2.4f, 4), _palette.marker);
    gm->_orrinArrowIndicatorObj = arrow;
  }

  // Tobiah.
  if (GameObject* t = _scene.Find("Tobiah")) {
    auto* tobiah = t->AddComponent<frostrail::CrazyManNPCManager>();
    auto* player = _scene.FindObjectOfType<frostrail::PlayerMoveController>(true);
    const float pitch = 1.15f;
    WireTobiah(*tobiah, {.director = gm,
                         .wendel = gm->_firstStoryNPCController.get(),
                         .hud = gm->_mobileRigBtnsRefs.get(),
                         .hiddenHouse = _scene.Find("Buildings/TobiahHiddenHouse"),
                         .hiddenHouseBox = _scene.Find("Items/MetalPlatesBoxTwo"),
                         .hiddenHouseMarker = ObjectiveMarker(_scene, "TobiahHiddenHouseMarker"),
                         .orrinHouseMarker = ObjectiveMarker(_scene, "OrrinHouseMarker"),
                         .lookAt = Child(t, "LookAtTarget"),
                         .player = player ? &player->gameObject() : nullptr,
                         .voice = AddVoice(t, 5.5f),  // he talks to a player within 5 m
                         .houseFire = gm->_bigManHouseBigFireVFX.get(),
                         .fireThrowerOnTable = _scene.Find("Props/OnTableFireThrower"),
                         .first = SpokenSeries(tobiahOne, pitch),
                         .second = SpokenSeries(tobiahTwo, pitch)});
  }

  // The milestone volumes.
  for (const VolumeDesc& v : _map.volumes) {
    if (v.kind != "milestoneTrigger") continue;
    auto handler = VolumeHandlers().find(v.callback);
    GameObject* go = _scene.Find("Volumes/" + v.name);
    if (!go || handler == VolumeHandlers().end()) continue;
    auto* trigger = go->AddComponent<frostrail::ProgressMilestoneTrigger>();
    trigger->_isATrainTrigger = v.train;
    // The send-off and the tutorial's steps act only at their moment: every
    // entry may try, and a pass too early uses nothing up.
    trigger->_triggerOnlyOnce = false;
    auto fn = handler->second;
    trigger->_callbackFunction.AddPersistentListener([director, fn] {
      if (auto* g = director.get()) (g->*fn)();
    });
  }
}

}  // namespace scenes
