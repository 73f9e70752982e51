#pragma once
// "Snow_Scene": the gameplay scene assembled from the map data. Objects are
// created in a fixed order (the director's object first) under well-known
// names, so later components find them by path ("Rails/A2", "SteamTrain/CabSpot").
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "game/common/LayersAndTags.h"
#include "scenes/map/MapData.h"

namespace scenes {

inline constexpr const char* kSnowSceneName = "Snow_Scene";

// Layers of the scene; those the game's rules name are the game's
// (the culler moves tiles between the two terrain layers).
namespace layers {
inline constexpr int kDefault = frostrail::layers::kDefault;
inline constexpr int kIgnoreRaycast = 2;  // trigger volumes
inline constexpr int kTerrain = frostrail::layers::kTerrain;
inline constexpr int kInteractable = frostrail::layers::kInteractable;
inline constexpr int kPlayer = frostrail::layers::kPlayer;
inline constexpr int kSteamTrain = 9;
inline constexpr int kMonsterTrain = frostrail::layers::kMonsterTrain;
inline constexpr int kFpvCameraIgnore = frostrail::layers::kFpvCameraIgnore;
inline constexpr int kDestructibleByWeapon = 12;
inline constexpr int kProps = 13;
// The monster's contact volume: the guns aim at its body, not at this.
inline constexpr int kMonsterContact = 14;
// The monster's ram volume: it meets the player's train alone.
inline constexpr int kMonsterRam = 15;
inline constexpr unsigned kTerrainLayers = frostrail::layers::kTerrainLayers;
}  // namespace layers

// Tags the game code compares.
namespace tags {
inline constexpr const char* kPlayer = frostrail::tags::kPlayer;
inline constexpr const char* kSteamTrain = frostrail::tags::kSteamTrain;
inline constexpr const char* kInteractable = frostrail::tags::kInteractable;
inline constexpr const char* kMonster = frostrail::tags::kMonsterTrain;  // the root and its solid body
inline constexpr const char* kTerrain = "Terrain";
}  // namespace tags

// Names of the objects other code looks up (roots unless a path is given).
namespace names {
inline constexpr const char* kGameplayManager = "GameplayManager";
inline constexpr const char* kTerrainRoot = "Terrain";
inline constexpr const char* kRailsRoot = "Rails";
inline constexpr const char* kSteamTrain = "SteamTrain";
inline constexpr const char* kMonsterTrain = "MonsterTrain";
inline constexpr const char* kMonsterDestination = "MonsterAIDestination";
inline constexpr const char* kWendel = "Wendel";
inline constexpr const char* kWendelDestination = "WendelAIDestination";
inline constexpr const char* kPlayer = "Player";
inline constexpr const char* kNavMesh = "NavMesh";
inline constexpr const char* kTalkCanvas = "NpcsTalkingUICanvas";
inline constexpr const char* kSkipButton = "SkipCutsceneButton";
inline constexpr const char* kMapView = "MapView";
inline constexpr const char* kPlayerMapPos = "PlayerMapPosCanvas";
}  // namespace names

struct SnowSceneOptions {
  std::filesystem::path mapDir;  // empty: DefaultMapDir()
  std::filesystem::path dialogueDir;  // empty: the assets' "dialogue" folder
  std::filesystem::path progressionEventsFile;  // empty: the assets' "story/progression_events.json"
  bool buildNavMesh = true;      // the baker on the last object builds the monster's mesh
  bool trees = true;
};

// Builds the scene into `scene`; false (with each problem logged) when the map
// data or the dialogue is bad, so the scene does not start half-built.
bool BuildSnowScene(engine::Scene& scene, const SnowSceneOptions& options = {});
// Registers "Snow_Scene" with the default map.
void RegisterSnowScene(engine::SceneManager& scenes, SnowSceneOptions options = {});

// The map data the scene was built from (cached for the process).
std::shared_ptr<const MapData> SnowMapData(const SnowSceneOptions& options = {});

}  // namespace scenes
