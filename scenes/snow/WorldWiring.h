#pragma once
// The world's props wired to the story, one function a prop, as "Snow_Scene"
// and the director's test world build them: the bridge's trap with its
// pillars, its blast and the cut-scene around it.
#include <vector>

namespace engine {
class AudioSource;
class Destructible;
class FeedbackPlayer;
class GameObject;
class ParticleEmitter;
}  // namespace engine

namespace frostrail {
class DestructiblePillar;
class FinalBridgeDestructionSystem;
class FirstStoryNPCController;
class GameplayManager;
class MonsterTrainAIController;
class TrainEmergencyBrakesLever;
}  // namespace frostrail

namespace scenes {

struct BridgePillar {
  frostrail::DestructiblePillar* pillar = nullptr;
  engine::Destructible* body = nullptr;
  engine::GameObject* bomb = nullptr;  // shown once mounted
  // The blast at its foot; none: the pillar falls silently.
  engine::ParticleEmitter* blast = nullptr;
  engine::AudioSource* blastSound = nullptr;
};

struct BridgeWorld {
  frostrail::GameplayManager* director = nullptr;
  std::vector<BridgePillar> pillars{};
  engine::Destructible* deck = nullptr;  // comes down last, after the pillars
  engine::GameObject* blastCamera = nullptr;
  // The monster, put on the bridge from one point and sent to the other.
  frostrail::MonsterTrainAIController* monster = nullptr;
  engine::GameObject* monsterFrom = nullptr;
  engine::GameObject* monsterTo = nullptr;
  engine::GameObject* rocks = nullptr;
  engine::AudioSource* rocksSound = nullptr;
  // Wendel, waiting by the train once it is over.
  frostrail::FirstStoryNPCController* wendel = nullptr;
  engine::GameObject* wendelSpot = nullptr;
  engine::GameObject* wendelCamera = nullptr;
  engine::FeedbackPlayer* shake = nullptr;
  frostrail::TrainEmergencyBrakesLever* brakes = nullptr;
};
// The bridge and the director know each other, each pillar knows the bridge.
void WireBridge(frostrail::FinalBridgeDestructionSystem& bridge, const BridgeWorld& world);

}  // namespace scenes
