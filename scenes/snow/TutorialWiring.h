#pragma once
// The forced tutorial wired to the scene in one call, as "Snow_Scene" builds
// it: its panel, the pieces its map lesson lays over the map view, the arrow
// and cube of each step, the places it puts the player and the train's
// controls whose use moves it on.
#include <memory>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "game/story/SpeechBlock.h"

namespace engine {
class Sprite;
class UIImage;
class UIText;
}  // namespace engine

namespace frostrail {
class FirstAreaBoundaryWatch;
class ForcedTutorial;
class GameplayManager;
class GetIntoArmsPlatform;
class GetPlayerInTrain;
class InteractController;
class NextTargetPosUpdater;
class PlayerInMachineGunController;
class SteamTrainController;
class TrainAccelerationLever;
class TrainEnginesController;
class TrainUpgradesCase;
class TrainUpgradesUIManager;
}  // namespace frostrail

namespace scenes {

// The darkening canvas, its two backgrounds and the line.
struct TutorialPanel {
  engine::GameObject* canvas = nullptr;
  engine::GameObject* vignette = nullptr;
  engine::GameObject* normalBackground = nullptr;
  engine::GameObject* bigBackground = nullptr;
  engine::UIText* line = nullptr;
};

// What the map lesson shows over the map view.
struct TutorialMapLesson {
  engine::GameObject* trainCircle = nullptr;
  engine::GameObject* orrinHouseCircle = nullptr;
  std::vector<engine::GameObject*> switchCircles{};
  engine::GameObject* road = nullptr;
  engine::UIImage* slide = nullptr;
  std::vector<std::shared_ptr<engine::Sprite>> slides{};
  engine::GameObject* backButton = nullptr;
  engine::GameObject* backArrow = nullptr;
};

// The arrow over a thing to use, and the cube around it.
struct TutorialMark {
  engine::GameObject* arrow = nullptr;
  engine::GameObject* cube = nullptr;
};

// Where a step puts the player.
struct TutorialSpot {
  engine::Vec3 position{0, 0, 0};
  float yaw = 0;
};

struct TutorialWorld {
  frostrail::GameplayManager* director = nullptr;
  frostrail::SpeechBlockPtr lines{};
  frostrail::SpeechBlockPtr desktopLines{};  // the same steps worded for keys and mouse
  TutorialPanel panel{};
  TutorialMapLesson map{};
  // Each step's marks, in step order.
  engine::GameObject* stepZeroArrow = nullptr;
  std::vector<engine::GameObject*> stepZeroCubes{};
  TutorialMark boarding{}, engines{}, lever{}, upgradesCase{}, gunSpot{};
  engine::GameObject* orrinHouseArrow = nullptr;
  TutorialMark storageDoor{};
  engine::GameObject* trainFrontView = nullptr;
  engine::GameObject* storageDoorCamera = nullptr;
  engine::GameObject* orrinLookAt = nullptr;
  frostrail::NextTargetPosUpdater* orrinHouseMarker = nullptr;
  TutorialSpot tutorialOneStart{}, beforeOrrinHouse{};
  // The train and the controls whose use moves the steps on.
  frostrail::SteamTrainController* train = nullptr;
  frostrail::TrainEnginesController* enginesSwitch = nullptr;
  frostrail::TrainAccelerationLever* accelerationLever = nullptr;
  frostrail::PlayerInMachineGunController* gun = nullptr;
  frostrail::TrainUpgradesCase* upgradesCaseScript = nullptr;
  frostrail::TrainUpgradesUIManager* shop = nullptr;
  frostrail::GetIntoArmsPlatform* gunSpotScript = nullptr;
  frostrail::InteractController* interact = nullptr;
  std::vector<frostrail::GetPlayerInTrain*> boardingSpots{};
  // The first area's walls: walking up to one starts step zero.
  std::vector<frostrail::FirstAreaBoundaryWatch*> boundaries{};
};
// The director knows the tutorial and shows the train's circle too; the
// boarding spots, the engines, the lever, the case and the first area's
// walls report to the director, which forwards it to the step waiting for it.
void WireForcedTutorial(frostrail::ForcedTutorial& tutorial, const TutorialWorld& world);

}  // namespace scenes
