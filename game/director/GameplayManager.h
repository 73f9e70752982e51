#pragma once
// The game director. For now it holds only the shared state that the player,
// the interaction ray and the safe zones read and write; start-up, story,
// health and game over join it later.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace frostrail {

class GameplayManager : public engine::Component {
 public:
  // Each new director takes over: a reloaded scene brings its own.
  static inline engine::Ref<GameplayManager> instance;

  void Awake() override;
  void DumpState(nlohmann::json& out) const override;

  int CurrentGameplayMilestone() const { return _currentGameplayMilestone; }
  void SetCurrentGameplayMilestone(int m) { _currentGameplayMilestone = m; }
  int PlayerHealth() const { return _playerHealth; }
  bool GameIsOver() const { return _gameIsOver; }
  bool PlayerIsHuntedByMonsterTrain() const { return _playerIsHuntedByMonsterTrain; }
  void SetPlayerIsHuntedByMonsterTrain(bool v) { _playerIsHuntedByMonsterTrain = v; }
  bool PlayerIsInSafeUndetectableZone() const { return _playerIsInsafeUndetectableZone; }
  void SetPlayerIsInSafeUndetectableZone(bool v) { _playerIsInsafeUndetectableZone = v; }
  bool CurrentlyAdsAreAllowed() const { return _currentlyAdsAreAllowed; }
  void SetCurrentlyAdsAreAllowed(bool v) { _currentlyAdsAreAllowed = v; }
  bool PlayerIsReadyForFinalBattle() const { return _playerIsReadyForFinalBattle; }
  void SetPlayerIsReadyForFinalBattle(bool v) { _playerIsReadyForFinalBattle = v; }

  // The destroyed train's sequence ends the game; a second call changes nothing.
  void OnPlayerGameOverOnTrain();
  // Each use of the gun-platform spot; the tutorial's step nine waits on it.
  void OnTutorialStepNineCallbackEvent() {}

 protected:
  int _currentGameplayMilestone = 0;
  int _playerHealth = 100;
  bool _gameIsOver = false;
  bool _playerIsHuntedByMonsterTrain = false;
  bool _playerIsInsafeUndetectableZone = false;
  bool _currentlyAdsAreAllowed = true;
  bool _playerIsReadyForFinalBattle = false;
};

}  // namespace frostrail
