#pragma once
// The director's scene pieces: the black canvas shown over a restore, the
// game-over canvas (revive, revive by video, "no thanks"), the win canvas
// (play again), the ambience and chase sources, and the hit and fade
// effects; and the wiring of all of them into the director.
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/GameObject.h"

namespace engine {
class AudioSource;
class FeedbackPlayer;
class Scene;
class UIButton;
}  // namespace engine

namespace frostrail {
class GameplayManager;
}

namespace scenes {

struct DirectorCanvases {
  engine::GameObject* blackCanvas = nullptr;
  engine::GameObject* gameOverCanvas = nullptr;
  engine::GameObject* gameOverText = nullptr;
  engine::GameObject* gameOverLoading = nullptr;
  engine::UIButton* revive = nullptr;
  engine::UIButton* rewardedRevive = nullptr;
  engine::UIButton* noThanks = nullptr;
  engine::GameObject* winCanvas = nullptr;
  engine::GameObject* textData = nullptr;
  engine::GameObject* loadingUI = nullptr;
  engine::UIButton* playAgain = nullptr;
};

struct DirectorSound {
  engine::AudioSource* ambience = nullptr;
  std::vector<engine::AudioClipPtr> ambienceClips;
  engine::AudioSource* chase = nullptr;
  engine::FeedbackPlayer* damageTaken = nullptr;
  engine::FeedbackPlayer* fader = nullptr;
};

DirectorCanvases BuildDirectorCanvases(engine::Scene& scene);
// Sources and effects on the director's object; `playerCamera` is shaken by hits.
DirectorSound BuildDirectorSound(engine::GameObject* director, engine::GameObject* playerCamera);
// Hands the canvases, buttons, sources and effects to the director.
void WireDirector(frostrail::GameplayManager& gm, const DirectorCanvases& canvases, const DirectorSound& sound);

}  // namespace scenes
