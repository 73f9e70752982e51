#pragma once
// The builder of "Snow_Scene", split by world part: each Build* method lives in
// the file named after what it builds (Rails.cpp, HousesAndDoors.cpp, ...), and
// SnowScene.cpp calls them in the order the scene's meaning depends on.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "scenes/SnowScene.h"
#include "scenes/snow/Shapes.h"

namespace engine {
class Locomotive;
class RouteSpline;
class SwitchSensor;
}  // namespace engine

namespace frostrail {
class DialogueLibrary;
class NextTargetPosUpdater;
class PlayerInMachineGunController;
class SpeechBlock;
class TalkAndMapKeys;
struct PlayerRig;
}

namespace scenes {

struct MapImage;
struct TutorialMapLesson;
struct TutorialPanel;

// The objective marker standing at the named place of "Points/Markers"
// (Characters.cpp), made once and shared by everyone who shows it.
frostrail::NextTargetPosUpdater* ObjectiveMarker(engine::Scene& scene, const std::string& place);

class SnowAssembly {
 public:
  SnowAssembly(engine::Scene& scene, const MapData& map, const SnowSceneOptions& options)
      : _scene(scene), _map(map), _options(options) {}

  void Build();
  // The parts of Build in stages, in its order: an async load builds a stage a frame.
  using Part = void (SnowAssembly::*)();
  static const std::vector<std::vector<Part>>& Stages();
  void BuildStage(const std::vector<Part>& parts);
  // The checked dialogue the characters speak from; set before Build.
  const frostrail::DialogueLibrary* _dialogue = nullptr;
  // What the map or the dialogue lacks for the scene (a block, a place): any
  // entry and the scene does not start. Missing scene references are the
  // components' own to tell (SceneReferences).
  std::vector<std::string> _dataErrors;
  // The dialogue's block of that name; a missing one goes to _dataErrors.
  std::shared_ptr<const frostrail::SpeechBlock> DialogueBlock(const char* block);

 private:
  engine::Scene& _scene;
  const MapData& _map;
  const SnowSceneOptions& _options;
  Palette _palette;
  engine::GameObject* _director = nullptr;
  engine::GameObject* _train = nullptr;
  std::map<std::string, engine::RouteSpline*> _splines;
  std::map<std::string, engine::SwitchSensor*> _sensorsByRoute;

  void BuildDirector();                    // SnowScene.cpp: the director's object, the layers
  void SetLayerNames();
  void BuildTreesWhenAsked();
  void WireDirectorAndServices();
  void BuildTerrain();                     // TerrainTiles.cpp
  void BuildRails();                       // Rails.cpp: routes, switches, sensors, levers
  void BuildTrackMesh(engine::GameObject* go, const Route& route);
  void BuildSwitchControls(engine::GameObject* railsRoot);
  void BuildBridge();                      // Bridge.cpp
  void BuildHouses();                      // HousesAndDoors.cpp
  void BuildDoor(engine::GameObject* houseObject, const House& house, float doorZ, float doorBase, float wallThickness);
  void BuildProps();                       // PropsAndItems.cpp
  void BuildItems();
  void BuildPlates();
  void BuildVolumes();                     // Volumes.cpp: triggers, boundary and map-edge walls
  void BuildMapEdge(engine::GameObject* root);
  void BuildWall(engine::GameObject* parent, const std::string& name, Vec2 a, Vec2 b, float height,
                 float pieceLength);
  void BuildPoints();                      // Points.cpp
  void BuildTrees();                       // Trees.cpp
  engine::GameObject* Figure(const std::string& name, const Vec3& at, float yaw, bool agent);  // Characters.cpp
  void BuildCharacters();
  void WireGuide();                        // Wendel's speeches, runs and cab seat
  void WireMissions();                     // Missions.cpp: Orrin, Tobiah, milestone volumes, event names
  void BuildLight();                       // Light.cpp: sun, lamps, falling snow
  void BuildTrain();                       // Train.cpp
  void BuildTrainControls(engine::Locomotive* loco);
  void BuildGunPlatformWeapons(frostrail::PlayerInMachineGunController* gun, engine::GameObject* pivot,  // TrainWeapons.cpp
                               engine::GameObject* const models[4]);
  void BuildMonster();                     // Monster.cpp
  void BuildPlayer();                      // PlayerWiring.cpp
  void WireTerrainCuller(const frostrail::PlayerRig& rig, engine::GameObject* fanOrigin);
  void WirePlayerVolumes(const frostrail::PlayerRig& rig);
  void WireTrainToPlayer(const frostrail::PlayerRig& rig, engine::GameObject* fanOrigin);
  void AddFootstepZone(engine::GameObject* go, const std::string& surface, const frostrail::PlayerRig& rig);
  void BuildTalkAndMap();                  // TalkAndMap.cpp: talk canvas, skip, keys
  void BuildMapView(frostrail::TalkAndMapKeys& keys);  // MapView.cpp: the player's map, its names and marks
  void BuildShopAndSettings(const frostrail::PlayerRig& rig);  // ShopAndSettings.cpp
  void BuildNavMesh();                     // NavMesh.cpp
  void BuildTutorial();                    // Tutorial.cpp: the forced tutorial's panel, markers and volumes
  TutorialPanel BuildTutorialPanel();
  TutorialMapLesson BuildTutorialMapPieces();
  // Frames `target` (a point with nothing to show: a cube of `emptySize`); hidden until its step.
  engine::GameObject* TutorialCube(const std::string& name, engine::GameObject* target, float emptySize);
  engine::GameObject* TutorialArrow(const std::string& name, engine::Transform* parent, const Vec3& localPos);
  // The map picture, drawn by BuildTalkAndMap; the tutorial lays its lesson over it.
  const MapImage* _mapImage = nullptr;
  void WireMissionProps();                 // MissionProps.cpp: boxes, storage door, bridge, end-zone levers
};

}  // namespace scenes
