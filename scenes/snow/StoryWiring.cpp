/*
 * Gives Wendel and Tobiah what they speak, look at and move to. The Spoken helpers pair a dialogue
 * block with its voice clips, and the Wire functions copy those pairs and the scene references
 * into each character's fields. Both also store the character in the director, when there is one,
 * and Tobiah listens to three of its events. Neither Wire function reads what the other stores, so
 * they can run in either order.
 */
#include "scenes/snow/StoryWiring.h"

#include "engine/audio/AudioSource.h"
#include "engine/nav/Nav.h"
#include "engine/render/Particles.h"
#include "game/common/SimpleInteractable.h"
#include "game/director/GameplayManager.h"
#include "game/monster/SpiderLegsAnimator.h"
#include "game/player/MobileRigBtnsRefs.h"
#include "game/story/CrazyManNPCManager.h"
#include "game/story/FirstStoryNPCController.h"
#include "game/story/NextTargetPosUpdater.h"
#include "scenes/snow/Speakers.h"

namespace scenes {

namespace {

// A missing block leaves the clip list empty, and front() on an empty vector is undefined, so that
// case gives a null clip.
engine::AudioClipPtr FirstClip(const Spoken& s) { return s.clips.empty() ? nullptr : s.clips.front(); }

}  // namespace

// The block is moved into the result first, so the clips must be made from s.block, not from the
// parameter. A null block gives a result with no clips.
Spoken SpokenSeries(frostrail::SpeechBlockPtr block, float pitch) {
  Spoken s{.block = std::move(block)};
  if (s.block) s.clips = SeriesClips(*s.block, pitch);
  return s;
}

Spoken SpokenLine(frostrail::SpeechBlockPtr block, float pitch) {
  Spoken s{.block = std::move(block)};
  if (s.block) s.clips.push_back(LineClip(*s.block, 0, pitch));
  return s;
}

// The link with the director goes both ways. Without a director the back link is skipped and the
// rest is still wired.
void WireWendel(frostrail::FirstStoryNPCController& g, const WendelWorld& w) {
  g._gameplayManager = w.director;
  if (w.director) w.director->_firstStoryNPCController = &g;
  g._mobileRigBtnsRefs = w.hud;
  g._npcAnimator = w.animator;
  g._richAIController = w.agent;
  g._npcAIDestinationTR = w.destination;
  g._lookAtNPCTargetTR = w.lookAt;
  g._speechSFXPlayer = w.voice;
  g._downIndicatorSpriteObj = w.downIndicator;
  g._lookAtPlayerTargetTR = w.player;

  g._insideTrainParentTR = w.insideTrain;
  g._beforeJumpLeftSide = w.beforeJumpLeft;
  g._jumpTargetLeftSide = w.jumpLeft;
  g._beforeJumpRightSide = w.beforeJumpRight;
  g._jumpTargetRightSide = w.jumpRight;
  g._inTrainPosOne = w.seat;

  // The three long speeches pass their whole clip list. The short ones, such as the key reminder,
  // pass a block and a single clip, which is null if their block was missing.
  g._speechBlockOneData = w.first.block;
  g._firstSpeechClips = w.first.clips;
  g._firstMoveTargetTR = w.firstTarget;
  g._firstPosUICanvasUpdater = w.firstMarker;
  g._goGrabKeySpeechBlock = w.goGrabKey.block;
  g._goGrabKeyClip = FirstClip(w.goGrabKey);
  g._speechBlockTwoData = w.second.block;
  g._secondSpeechClips = w.second.clips;
  g._secondMoveTargetTR = w.secondTarget;
  g._secondBisMoveTargetTR = w.secondBisTarget;
  g._bigTrainHouseDoorTR = w.bigDoor;
  g._bigTrainHouseDoorOpenSFX = w.bigDoorSound;
  g._houseKeyObj = w.houseKey;
  g._endOfScndSpeechClip = FirstClip(w.thanksForKey);
  g._thanksForKeySpeechBlock = w.thanksForKey.block;
  g._secondTargetUpdater = w.keyMarker;
  g._speechBlockThreeData = w.third.block;
  g._thirdSpeechClips = w.third.clips;
  g._thirdTargetUpdater = w.orrinHouseMarker;
  g._orrinIntroSpeechBlock = w.orrinIntro.block;
  g._orrinIntroClip = FirstClip(w.orrinIntro);
  g._lookAtOrrinNPC = w.orrinLookAt;
  g._b4EndZoneRailShifter = w.b4Lever;
  // This one is assigned as a bare block, with no clip beside it.
  g._orrinTrainNotReadySpeechBlock = w.orrinTrainNotReady;
  g._lastSpeechBlock = w.last.block;
  g._lastSpeechClip = FirstClip(w.last);
}

// The fields are filled before the director is checked, so without one Tobiah still has his
// references but hears none of its events.
void WireTobiah(frostrail::CrazyManNPCManager& t, const TobiahWorld& w) {
  t._gameplayManager = w.director;
  t._wendelNPcController = w.wendel;
  t._mobileRigBtnsRefs = w.hud;
  t._lookAtNPCTargetTR = w.lookAt;
  t._speechSFXPlayer = w.voice;
  t._lookAtPlayerTargetTR = w.player;
  t._crazyManHiddenHouseObj = w.hiddenHouse;
  t._hiddenHouseBoxObj = w.hiddenHouseBox;
  t._hiddenHousePosUpdater = w.hiddenHouseMarker;
  t._orrinHousePosUpdater = w.orrinHouseMarker;
  t._houseFireVFXSystem = w.houseFire;
  t._onTableFireThrowerObj = w.fireThrowerOnTable;
  t._firstSpeechBlock = w.first.block;
  t._firstSpeechClips = w.first.clips;
  t._secondSpeechBlock = w.second.block;
  t._secondSpeechClips = w.second.clips;

  frostrail::GameplayManager* gm = w.director;
  if (!gm) return;
  gm->_crazyManNPCManager = &t;
  // The listeners live in the director's events and may outlast him, so each checks the Ref before
  // calling.
  engine::Ref<frostrail::CrazyManNPCManager> ref(&t);
  // The second plates box starts his wait for the milestone.
  gm->_crazyManWaitForNextMilestone.AddPersistentListener([ref] {
    if (auto* c = ref.get()) c->TriggerWaitForNextMilestoneRoutine();
  });
  gm->_skipCrazyManSpeechOne.AddPersistentListener([ref] {
    if (auto* c = ref.get()) c->SkipCrazyManSpeechOne();
  });
  gm->_skipCrazyManSpeechTwo.AddPersistentListener([ref] {
    if (auto* c = ref.get()) c->SkipCrazyManSpeechTwo();
  });
}

}  // namespace scenes
