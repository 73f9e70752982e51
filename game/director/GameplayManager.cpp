#include "game/director/GameplayManager.h"

#include <nlohmann/json.hpp>

#include "engine/core/Singleton.h"

namespace frostrail {

void GameplayManager::Awake() { engine::ClaimLast(instance, this); }

void GameplayManager::OnPlayerGameOverOnTrain() {
  if (_gameIsOver) return;
  _gameIsOver = true;
}

void GameplayManager::DumpState(nlohmann::json& out) const {
  out["milestone"] = _currentGameplayMilestone;
  out["playerHealth"] = _playerHealth;
  out["gameIsOver"] = _gameIsOver;
  out["hunted"] = _playerIsHuntedByMonsterTrain;
  out["inSafeZone"] = _playerIsInsafeUndetectableZone;
  out["adsAllowed"] = _currentlyAdsAreAllowed;
}

}  // namespace frostrail
