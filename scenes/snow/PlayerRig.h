#pragma once
// Builds the player and the HUD into a scene: the body with its capsule, ray
// origins and first-person camera, stamina, footsteps, the interaction ray,
// the on-screen controls and the HUD holder. The map assembly calls it; the
// returned pointers let it place or restyle pieces.
#include "engine/core/GameObject.h"
#include "game/content/SoundBank.h"
#include "engine/core/Math.h"
#include "game/player/FootStepsPlayer.h"

namespace engine {
class AudioSource;
class Camera;
class CapsuleCollider;
class Rigidbody;
class Scene;
class TouchControls;
class UISlider;
class UIText;
}  // namespace engine

namespace frostrail {

class FootStepsPlayer;
class InteractController;
class MobileRigBtnsRefs;
class PlayerMoveController;
class PlayerStatsController;

// With the default _jumpHeight of 0.65 the take-off speed is
// sqrt(0.65 * 75 * 9.81 / m) and the rise 0.65 * 75 / (2 m): 32.5 kg gives
// 3.84 m/s and 0.75 m straight up (0.70 m for the forward jump).
inline constexpr float kPlayerMass = 32.5f;
inline constexpr float kPlayerRadius = 0.3f;
inline constexpr float kPlayerHeight = 1.8f;
inline constexpr float kPlayerEyeHeight = 1.6f;
struct PlayerRigOptions {
  engine::LayerMask groundLayers = engine::LayerBit(0);
  engine::LayerMask stairsLayers = engine::LayerBit(0);
  float yawDegrees = 0;
  bool buildHud = true;  // false: wire to an existing MobileRigBtnsRefs::instance-to-be
};

struct PlayerHud {
  engine::GameObject* canvas = nullptr;
  engine::TouchControls* touchControls = nullptr;
  MobileRigBtnsRefs* refs = nullptr;
  engine::UISlider* runPowerSlider = nullptr;
  engine::UIText* helpingDescription = nullptr;
};

struct PlayerRig {
  engine::GameObject* root = nullptr;  // "Player", tagged "Player"
  PlayerMoveController* controller = nullptr;
  engine::Rigidbody* body = nullptr;
  engine::CapsuleCollider* capsule = nullptr;
  engine::GameObject* cameraObject = nullptr;
  engine::Camera* camera = nullptr;
  InteractController* interact = nullptr;
  PlayerStatsController* stats = nullptr;
  FootStepsPlayer* footsteps = nullptr;
  engine::AudioSource* footstepSource = nullptr;
  engine::AudioSource* breathSource = nullptr;
  PlayerHud hud;
};

// Footstep settings for a surface, played through the player's footstep source
// (for surface zones).
FootStepsPlayerSettings FootstepsFor(frostrail::FootstepSurface surface, engine::AudioSource* sfx);

// The HUD alone: on-screen controls plus the prompt, gauge and bars.
PlayerHud BuildPlayerHud(engine::Scene& scene);

// `position` is where the feet stand.
PlayerRig BuildPlayerRig(engine::Scene& scene, engine::Vec3 position, const PlayerRigOptions& options = {});

}  // namespace frostrail
