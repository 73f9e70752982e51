#pragma once
// The player's steam train: health, the speed, damage and armor levels, the
// metal-plates count (the game's only money), whether the player is aboard and
// whether the engines run. It owns the train's preference keys, puts the speed
// level on the locomotive, carries the player along while aboard and runs the
// destroyed-train sequence at health 0.
#include <array>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {
class Locomotive;
}

namespace frostrail {

class FootStepsPlayer;
class IsInTriggerStayWithPlayer;
class PlayerMoveController;
class TrainAccelerationLever;

class SteamTrainController : public engine::Component {
 public:
  // The first train created keeps it.
  static inline engine::Ref<SteamTrainController> instance;

  static constexpr const char* PREF_LAST_SAVED_TRAIN_HEALTH = "PrefLastSavedTrainHealth";
  static constexpr const char* PREF_LAST_SAVED_TRAIN_SPEED = "PrefLastSavedTrainSpeed";
  static constexpr const char* PREF_LAST_SAVED_TRAIN_DAMAGE = "PrefLastSavedTrainDamage";
  static constexpr const char* PREF_LAST_SAVED_TRAIN_ARMOR = "PrefLastSavedTrainArmor";
  static constexpr const char* PREF_LAST_SAVED_PLAYER_MPLATES = "PrefLastSavedPlayerMPlates";
  // Health text a first play and a revived train start from.
  static constexpr const char* kDefaultHealthText = "10.00";

  static constexpr int kMinLevel = 1;
  static constexpr int kMaxLevel = 10;
  static constexpr int kMaxMetalPlates = 99999;

  // Maximum speed (km/h) and acceleration rate (km/h per second) by speed level 1..10.
  struct SpeedLevelStats {
    float maxSpeed;
    float accelerationRate;
  };
  static constexpr std::array<SpeedLevelStats, kMaxLevel> kSpeedTable{{
      {35, 5}, {37, 7}, {40, 9}, {42, 11}, {45, 13}, {46, 14}, {47, 15}, {48, 17}, {49, 19}, {50, 20},
  }};

  // Scene references.
  engine::Ref<engine::Locomotive> _steamTrainSystemManager;
  engine::Ref<PlayerMoveController> _playerMoveController;
  engine::Ref<FootStepsPlayer> _playerFootStepsController;
  std::vector<engine::Ref<IsInTriggerStayWithPlayer>> _playerInsideTrainDetectors;
  engine::Ref<TrainAccelerationLever> _trainAccelerationLever;
  // Health lost per monster hit, by armor level - 1 (one entry per level).
  std::vector<float> _monsterTrainDamagePerHitPerAmorLvl;

  void Awake() override;
  void Start() override;
  void Update() override;
  void DumpState(nlohmann::json& out) const override;
  void DeclareSceneReferences(engine::SceneReferences& refs) const override;

  // One accepted monster hit (the director filters the hits).
  void OnDamageTakenByMonsterAI();
  // Puts the speed level on the locomotive and saves it.
  void OnTrainSpeedLevelUpgraded();
  void OnTrainDamageLevelUpgraded();
  void OnTrainArmorLevelUpgraded();
  // Wipes the stored stats and plates; what is in memory stays until the next load.
  void DeleteSavedTrainStatsAndPlatesCountData();

  float TrainHealth() const { return _trainHealth; }
  void SetTrainHealth(float h) { _trainHealth = h; }
  int TrainSpeedLevel() const { return _trainSpeedLevel; }
  void SetTrainSpeedLevel(int l) { _trainSpeedLevel = l; }
  int TrainDamageLevel() const { return _trainDamageLevel; }
  void SetTrainDamageLevel(int l) { _trainDamageLevel = l; }
  int TrainArmorLevel() const { return _trainArmorLevel; }
  void SetTrainArmorLevel(int l) { _trainArmorLevel = l; }
  int PlayerMetalPlatesCount() const { return _playerMetalPlatesCount; }
  // Clamps to 0..99999 and saves.
  void SetPlayerMetalPlatesCount(int count) { StorePlayerMetalPlatesCount(count); }
  bool PlayerIsInsideTrain() const { return _playerIsInsideTrain; }
  // A scripted move into or out of the cab counts from this frame, not from
  // the detectors' next trigger contact.
  void RegisterPlayerAboardNow(bool aboard);
  bool TrainEnginesAreON() const { return _trainEnginesAreON; }
  void SetTrainEnginesAreON(bool on) { _trainEnginesAreON = on; }
  engine::Locomotive* SteamTrainSystemManager() const { return _steamTrainSystemManager.get(); }
  float TrainMaxSpeed() const;

  // A level as a 1..10 table index base: a stored level outside the range is
  // kept, but look-ups use the nearest valid one (logged once per table).
  int TrainDamageLevelForTables() const;
  int TrainArmorLevelForTables() const;

 private:
  void CheckPlayerInsideTrain();
  void StorePlayerMetalPlatesCount(int count);
  void SaveHealth(float health);
  void ReadStoredValues();
  int ClampedLevel(int level, const char* what, bool& warned) const;
  float DamagePerMonsterHit() const;
  engine::Routine TrainDestroyedRoutine();

  bool _playerIsInsideTrain = false;
  bool _trainEnginesAreON = false;
  engine::Ref<engine::GameObject> _playerTR;
  float _trainHealth = 100;
  int _trainSpeedLevel = 1;
  int _trainDamageLevel = 1;
  int _trainArmorLevel = 1;
  int _playerMetalPlatesCount = 0;
  engine::RoutineHandle _trainDestroyedRoutine;
  mutable bool _warnedDamageLevel = false;
  mutable bool _warnedArmorLevel = false;
  mutable bool _warnedArmorTable = false;
};

}  // namespace frostrail
