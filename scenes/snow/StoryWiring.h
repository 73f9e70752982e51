#pragma once
// The story's characters wired to the world, one function a character, as
// "Snow_Scene" builds them: Wendel the guide (his body, the cab he boards,
// his speeches and the places his story takes him) and Tobiah in his
// burning house.
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/GameObject.h"
#include "game/story/SpeechBlock.h"

namespace engine {
class AudioSource;
class NavAgent;
class ParticleEmitter;
}  // namespace engine

namespace frostrail {
class CrazyManNPCManager;
class FirstStoryNPCController;
class GameplayManager;
class MobileRigBtnsRefs;
class NextTargetPosUpdater;
class SimpleInteractable;
class SpiderLegsAnimator;
}  // namespace frostrail

namespace scenes {

// A speech as a character says it: its lines and a voice clip a line.
struct Spoken {
  frostrail::SpeechBlockPtr block;
  std::vector<engine::AudioClipPtr> clips{};
};
// Every line of `block` in a voice of that pitch; a single line: the first only.
Spoken SpokenSeries(frostrail::SpeechBlockPtr block, float pitch);
Spoken SpokenLine(frostrail::SpeechBlockPtr block, float pitch);

struct WendelWorld {
  frostrail::GameplayManager* director = nullptr;
  frostrail::MobileRigBtnsRefs* hud = nullptr;
  // Himself: his limbs, his legs on the mesh and the marker they follow.
  frostrail::SpiderLegsAnimator* animator = nullptr;
  engine::NavAgent* agent = nullptr;
  engine::GameObject* destination = nullptr;
  engine::GameObject* lookAt = nullptr;
  engine::AudioSource* voice = nullptr;
  engine::GameObject* downIndicator = nullptr;
  engine::GameObject* player = nullptr;
  // The cab he boards from either side, and his seat in it.
  engine::GameObject* insideTrain = nullptr;
  engine::GameObject* beforeJumpLeft = nullptr;
  engine::GameObject* jumpLeft = nullptr;
  engine::GameObject* beforeJumpRight = nullptr;
  engine::GameObject* jumpRight = nullptr;
  engine::GameObject* seat = nullptr;
  // His story, speech by speech.
  Spoken first{};
  engine::GameObject* firstTarget = nullptr;
  frostrail::NextTargetPosUpdater* firstMarker = nullptr;
  Spoken goGrabKey{};
  Spoken second{};
  engine::GameObject* secondTarget = nullptr;
  engine::GameObject* secondBisTarget = nullptr;
  engine::GameObject* bigDoor = nullptr;
  engine::AudioSource* bigDoorSound = nullptr;
  engine::GameObject* houseKey = nullptr;
  frostrail::NextTargetPosUpdater* keyMarker = nullptr;
  Spoken thanksForKey{};
  Spoken third{};
  frostrail::NextTargetPosUpdater* orrinHouseMarker = nullptr;
  Spoken orrinIntro{};
  engine::GameObject* orrinLookAt = nullptr;
  frostrail::SimpleInteractable* b4Lever = nullptr;
  frostrail::SpeechBlockPtr orrinTrainNotReady{};
  Spoken last{};
};
// The director knows him; he knows the rest.
void WireWendel(frostrail::FirstStoryNPCController& wendel, const WendelWorld& world);

struct TobiahWorld {
  frostrail::GameplayManager* director = nullptr;
  frostrail::FirstStoryNPCController* wendel = nullptr;  // takes the story back from him
  frostrail::MobileRigBtnsRefs* hud = nullptr;
  // The house he sends the player to, and the box in it.
  engine::GameObject* hiddenHouse = nullptr;
  engine::GameObject* hiddenHouseBox = nullptr;
  frostrail::NextTargetPosUpdater* hiddenHouseMarker = nullptr;
  frostrail::NextTargetPosUpdater* orrinHouseMarker = nullptr;
  // Himself, and whom he talks to.
  engine::GameObject* lookAt = nullptr;
  engine::GameObject* player = nullptr;
  engine::AudioSource* voice = nullptr;
  engine::ParticleEmitter* houseFire = nullptr;
  engine::GameObject* fireThrowerOnTable = nullptr;
  Spoken first{}, second{};
};
// The director knows him and hands him its wait and its two skips.
void WireTobiah(frostrail::CrazyManNPCManager& tobiah, const TobiahWorld& world);

}  // namespace scenes
