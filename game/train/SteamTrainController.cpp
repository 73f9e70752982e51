/*
 * Keeps the train's health, upgrade levels and the player's metal plates, and tracks whether the
 * player is aboard. Start loads the stored values, repairing bad ones, and then hands the speed
 * level's figures to the locomotive. Update polls the inside-train detectors and acts on the frame
 * where the answer changes. Monster hits lower the health by an amount taken from the armor level,
 * save it, and at zero start the routine that ends in game over.
 */
#include "game/train/SteamTrainController.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/Format.h"
#include "engine/core/Prefs.h"
#include "engine/core/Singleton.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"
#include "engine/rail/Locomotive.h"
#include "game/common/GameLog.h"
#include "game/director/GameplayManager.h"
#include "game/player/FootStepsPlayer.h"
#include "game/player/IsInTriggerStayWithPlayer.h"
#include "game/player/MobileRigBtnsRefs.h"
#include "game/player/PlayerMoveController.h"
#include "game/train/CabControls.h"

namespace frostrail {

namespace {

using engine::Prefs;

// A key that holds something other than an int answers both defaults.
bool HoldsInt(const char* key) { return !(Prefs::GetInt(key, 0) == 0 && Prefs::GetInt(key, 1) == 1); }
// Two different defaults tell a real text from a key of another type. A stored "a" answers "a"
// both times, so the second comparison fails and the key counts as text.
bool HoldsString(const char* key) { return !(Prefs::GetString(key, "a") == "a" && Prefs::GetString(key, "b") == "b"); }

// A stored int, or `def` with a log line when the key holds another type.
int ReadStoredInt(const char* key, int def) {
  // A key that was never saved is an ordinary case, so the default comes back without a log line.
  if (!Prefs::HasKey(key)) return def;
  if (!HoldsInt(key)) {
    GameLog::LogError(std::string("SteamTrainController: \"") + key + "\" is not a whole number; using " +
                      std::to_string(def));
    return def;
  }
  return Prefs::GetInt(key, def);
}

// Health is stored as text. A missing key gives 10 silently; a key of another type, text that is
// no number, or a value that is not finite gives 10 with a log line. A number out of range is kept
// but clamped, so "140" loads as 100.
float ReadStoredHealth() {
  const char* key = SteamTrainController::PREF_LAST_SAVED_TRAIN_HEALTH;
  const float def = 10.0f;
  if (!Prefs::HasKey(key)) return def;
  auto bad = [&](const std::string& why) {
    GameLog::LogError(std::string("SteamTrainController: \"") + key + "\" " + why + "; using " +
                      SteamTrainController::kDefaultHealthText);
    return def;
  };
  if (!HoldsString(key)) return bad("is not a health text");
  const std::string text = Prefs::GetString(key);
  auto value = engine::ParseNumber(text);
  if (!value || !std::isfinite(*value)) return bad("holds \"" + text + "\"");
  const float h = static_cast<float>(*value);
  if (h < 0 || h > 100) {
    GameLog::LogError(std::string("SteamTrainController: \"") + key + "\" holds " + text + "; clamped to 0..100");
    return std::clamp(h, 0.0f, 100.0f);
  }
  return h;
}

}  // namespace

void SteamTrainController::Awake() { engine::ClaimFirst(instance, this); }

void SteamTrainController::Start() {
  if (auto* p = _playerMoveController.get()) _playerTR = &p->gameObject();
  ReadStoredValues();
  // Must follow ReadStoredValues, because it copies the level just loaded into the locomotive. It
  // also writes that level back, so the key exists after the first start.
  OnTrainSpeedLevelUpgraded();
}

void SteamTrainController::ReadStoredValues() {
  int plates = ReadStoredInt(PREF_LAST_SAVED_PLAYER_MPLATES, 0);
  // The repair is made in memory; the stored number is not rewritten here.
  if (plates < 0 || plates > kMaxMetalPlates) {
    GameLog::LogError("SteamTrainController: stored metal plates " + std::to_string(plates) +
                      " clamped to 0.." + std::to_string(kMaxMetalPlates));
    plates = std::clamp(plates, 0, kMaxMetalPlates);
  }
  _playerMetalPlatesCount = plates;
  _trainHealth = ReadStoredHealth();
  // The three levels are taken as stored, without a range check. The speed level is checked in
  // OnTrainSpeedLevelUpgraded, the other two when they are used to look up a table.
  _trainSpeedLevel = ReadStoredInt(PREF_LAST_SAVED_TRAIN_SPEED, 1);
  _trainDamageLevel = ReadStoredInt(PREF_LAST_SAVED_TRAIN_DAMAGE, 1);
  _trainArmorLevel = ReadStoredInt(PREF_LAST_SAVED_TRAIN_ARMOR, 1);
}

void SteamTrainController::Update() { CheckPlayerInsideTrain(); }

// Sets the detectors from an overlap test at the player's position instead of waiting for trigger
// events, then updates the aboard state in the same call. With aboard false the list of colliders
// stays empty, so every detector is cleared.
void SteamTrainController::RegisterPlayerAboardNow(bool aboard) {
  // Only a detector that holds the player takes the claim: one he never
  // touched hears no exit either, and would keep him aboard wherever he went.
  std::vector<engine::Collider*> around;
  if (engine::GameObject* player = _playerTR.get(); aboard && player) {
    const auto* body = player->GetComponent<engine::Collider>();
    const engine::Vec3 at = body ? body->bounds().center : player->transform().position();
    // The small radius makes this nearly a point test at the body's centre. Triggers have to be
    // included explicitly for trigger colliders to be found.
    around = engine::Physics::OverlapSphere(at, 0.05f, engine::kAllLayers, engine::QueryTriggers::Collide);
  }
  for (const auto& d : _playerInsideTrainDetectors) {
    if (!d) continue;
    bool holds = false;
    for (engine::Collider* c : d->gameObject().GetComponents<engine::Collider>()) {
      // A detector may carry several colliders; one that contains the point is enough.
      holds = holds || std::find(around.begin(), around.end(), c) != around.end();
    }
    d->SetPlayerInTriggerStay(holds);
  }
  CheckPlayerInsideTrain();
}

// One detector that holds the player is enough to count him aboard, so he can walk from one volume
// into an overlapping one without leaving the train.
void SteamTrainController::CheckPlayerInsideTrain() {
  bool aboard = false;
  for (const auto& d : _playerInsideTrainDetectors) {
    if (d && d->IsPlayerInTriggerStay()) {
      aboard = true;
      break;
    }
  }
  const bool was = _playerIsInsideTrain;
  _playerIsInsideTrain = aboard;
  // Everything below belongs to a change of state, so parenting and footstep settings are not
  // applied again every frame.
  if (was == aboard) return;
  engine::GameObject* player = _playerTR.get();
  FootStepsPlayer* steps = _playerFootStepsController.get();
  if (was) {
    if (player) player->transform().SetParent(nullptr, true);
    if (steps) steps->UpdateFootStepsPlayerSettings(steps->NormalFootstepsSettings());
    // A lever at full acceleration is told that the player has left, which sends it back to zero.
    // A lever already at zero is left alone.
    if (auto* lever = _trainAccelerationLever.get(); lever && lever->AccelerationLeverIsOnOne()) {
      lever->OnPlayerJumpedOutsideTrainWhileGoingOn();
    }
  } else {
    // As a child of the train the player is carried along by its motion; the branch above drops
    // the parent again.
    if (player) player->transform().SetParent(&transform(), true);
    if (steps) steps->UpdateFootStepsPlayerSettings(steps->MarbleFootstepsSettings());
  }
}

// Brings a level into the tables' range, so 12 becomes 10 and 0 becomes 1, while the member keeps
// its value. The caller supplies the warned flag, one for damage and one for armor, so each kind
// is logged once and neither silences the other.
int SteamTrainController::ClampedLevel(int level, const char* what, bool& warned) const {
  const int clamped = std::clamp(level, kMinLevel, kMaxLevel);
  if (clamped != level && !warned) {
    warned = true;
    GameLog::LogError(std::string("SteamTrainController: ") + what + " level " + std::to_string(level) +
                      " is outside 1..10; its tables use level " + std::to_string(clamped));
  }
  return clamped;
}

int SteamTrainController::TrainDamageLevelForTables() const {
  return ClampedLevel(_trainDamageLevel, "damage", _warnedDamageLevel);
}

int SteamTrainController::TrainArmorLevelForTables() const {
  return ClampedLevel(_trainArmorLevel, "armor", _warnedArmorLevel);
}

float SteamTrainController::DamagePerMonsterHit() const {
  const auto& table = _monsterTrainDamagePerHitPerAmorLvl;
  // Levels count from 1 and the table from 0, so armor level 3 reads entry 2. The clamped level is
  // at least 1, so the subtraction cannot go below zero before the cast to an unsigned type.
  const std::size_t wanted = static_cast<std::size_t>(TrainArmorLevelForTables() - 1);
  if (table.empty() || wanted >= table.size()) {
    if (!_warnedArmorTable) {
      _warnedArmorTable = true;
      GameLog::LogError("SteamTrainController: no monster damage entry for armor level " +
                        std::to_string(wanted + 1) + " (the table has " + std::to_string(table.size()) + ")");
    }
    // A table that is too short falls back to its last entry, and an empty one makes hits cost
    // nothing.
    return table.empty() ? 0.0f : table.back();
  }
  return table[wanted];
}

void SteamTrainController::OnDamageTakenByMonsterAI() {
  // The clamp gives exactly 0 when a hit takes more than is left: 3 minus 5 is -2 and becomes 0.
  // The equality test below depends on that.
  _trainHealth = std::clamp(_trainHealth - DamagePerMonsterHit(), 0.0f, 100.0f);
  SaveHealth(_trainHealth);
  if (_trainHealth == 0.0f) _trainDestroyedRoutine = StartRoutine(TrainDestroyedRoutine());
}

engine::Routine SteamTrainController::TrainDestroyedRoutine() {
  // The locomotive alone stops: the switch keeps its indicator and the flag.
  if (auto* loco = _steamTrainSystemManager.get()) loco->enginesOn = false;
  if (auto* p = _playerMoveController.get()) p->SetPlayerMovesBlocked(true);
  if (auto* hud = MobileRigBtnsRefs::instance.get()) hud->DeactivateMobileRigUIForAWhile(100);
  co_await engine::WaitForSeconds(5);
  // The last hit saved a health of zero. The default text replaces it before the director is
  // called, so the next load does not begin with a destroyed train; _trainHealth itself is not
  // changed here.
  engine::Prefs::SetString(PREF_LAST_SAVED_TRAIN_HEALTH, kDefaultHealthText);
  if (auto* director = GameplayManager::instance.get()) director->OnPlayerGameOverOnTrain();
}

void SteamTrainController::SaveHealth(float health) {
  // Two decimals are kept, so 7.5 is stored as 7.50 and anything finer is lost on reload.
  // ReadStoredHealth expects this text form, not a stored number.
  engine::Prefs::SetString(PREF_LAST_SAVED_TRAIN_HEALTH, engine::FormatFixed(health, 2));
}

void SteamTrainController::StorePlayerMetalPlatesCount(int count) {
  // Clamped before saving, so the member and the stored count agree.
  _playerMetalPlatesCount = std::clamp(count, 0, kMaxMetalPlates);
  engine::Prefs::SetInt(PREF_LAST_SAVED_PLAYER_MPLATES, _playerMetalPlatesCount);
}

// Level 4 takes entry 3 of the speed table. A level outside the range leaves the locomotive's
// figures as they are, unlike damage and armor, which are clamped to the nearest level.
void SteamTrainController::OnTrainSpeedLevelUpgraded() {
  const int level = _trainSpeedLevel;
  if (level >= kMinLevel && level <= kMaxLevel) {
    if (auto* loco = _steamTrainSystemManager.get()) {
      const SpeedLevelStats& s = kSpeedTable[static_cast<std::size_t>(level - 1)];
      loco->maxSpeed = s.maxSpeed;
      loco->accelerationRate = s.accelerationRate;
    }
  }
  engine::Prefs::SetInt(PREF_LAST_SAVED_TRAIN_SPEED, level);
}

// Saves the member as it stands, so the caller has to raise _trainDamageLevel first. The armor
// version works the same way.
void SteamTrainController::OnTrainDamageLevelUpgraded() {
  engine::Prefs::SetInt(PREF_LAST_SAVED_TRAIN_DAMAGE, _trainDamageLevel);
}

void SteamTrainController::OnTrainArmorLevelUpgraded() {
  engine::Prefs::SetInt(PREF_LAST_SAVED_TRAIN_ARMOR, _trainArmorLevel);
}

// Removes the stored keys but leaves the values in memory, so a later save writes its key again.
// The defaults apply the next time ReadStoredValues runs.
void SteamTrainController::DeleteSavedTrainStatsAndPlatesCountData() {
  for (const char* key : {PREF_LAST_SAVED_PLAYER_MPLATES, PREF_LAST_SAVED_TRAIN_HEALTH, PREF_LAST_SAVED_TRAIN_SPEED,
                          PREF_LAST_SAVED_TRAIN_DAMAGE, PREF_LAST_SAVED_TRAIN_ARMOR}) {
    engine::Prefs::DeleteKey(key);
  }
}

// Read from the locomotive, not the speed table, so it shows the limit now in force; without a
// locomotive it is 0.
float SteamTrainController::TrainMaxSpeed() const {
  auto* loco = _steamTrainSystemManager.get();
  return loco ? loco->maxSpeed : 0.0f;
}

void SteamTrainController::DumpState(nlohmann::json& out) const {
  out["health"] = _trainHealth;
  // The levels are written as held, not clamped, so an out-of-range value stays visible in the
  // dump.
  out["speedLevel"] = _trainSpeedLevel;
  out["damageLevel"] = _trainDamageLevel;
  out["armorLevel"] = _trainArmorLevel;
  out["metalPlates"] = _playerMetalPlatesCount;
  out["playerAboard"] = _playerIsInsideTrain;
  out["enginesOn"] = _trainEnginesAreON;
}

void SteamTrainController::DeclareSceneReferences(engine::SceneReferences& r) const {
  SCENE_NEED(r, _steamTrainSystemManager);
  SCENE_NEED(r, _playerMoveController);
  SCENE_NEED(r, _playerFootStepsController);
  SCENE_NEED(r, _playerInsideTrainDetectors);
  SCENE_NEED(r, _trainAccelerationLever);
}

}  // namespace frostrail
