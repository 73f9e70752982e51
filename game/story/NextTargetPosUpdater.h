#pragma once
// Objective markers and the two small animators of the story's props: a
// marker standing at a mission target shows the player's distance, faces the
// player and hides itself once reached; an arrow bobs while enabled; a
// material's transparency pulses.
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/render/MeshRenderer.h"
#include "engine/tween/Tween.h"
#include "engine/ui/WorldText.h"

namespace frostrail {

class NextTargetPosUpdater : public engine::Component {
 public:
  engine::Ref<engine::GameObject> _remainingDistanceCanvasObj;  // stands at the target
  engine::Ref<engine::WorldText> _leftDistanceTextSpot;
  bool _autoDisableCanvas = true;
  float _disablingDistance = 10;
  engine::Ref<engine::GameObject> _mapRenderImageObj;  // the twin on the map view
  engine::Ref<engine::GameObject> _externalRedCircle;  // optional
  float _updateInterval = 1;

  void Start() override;
  void Update() override;
  void DumpState(nlohmann::json& out) const override;
  void DeclareSceneReferences(engine::SceneReferences& refs) const override;

  void ControlCrossPosCanvasUI(bool on);
  // The player is farther than the hiding distance (whole metres); never
  // without a player.
  bool IsReadyToShowAgain() const;
  bool isShowing() const { return _isShowing; }

 private:
  void ShowParts(bool on);
  int WholeMetresToPlayer() const;

  float _updateTimer = 0;
  bool _isShowing = false;
  engine::Ref<engine::GameObject> _playerTransform;
};

class ArrowSpriteAnimator : public engine::Component {
 public:
  float _moveAmplitude = 0.11f;

  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::Routine AnimateArrowRoutine();

  engine::Tween _moveTween;
  engine::Vec3 _startLocalPosition{0, 0, 0};
  engine::RoutineHandle _animateRoutine;
};

class TransparentAnimation : public engine::Component {
 public:
  // Pulsed on a material of its own, so renderers sharing the look stay put.
  engine::Ref<engine::MeshRenderer> _renderer;
  float _fullVisibleAlphaValue = 0.4f;

  void Start() override;
  void DeclareSceneReferences(engine::SceneReferences& refs) const override;
  void Update() override;
  float alpha() const;

 private:
  engine::Material* _material = nullptr;
  float _fadeTarget = 0;
  float _alphaStep = 0;
};

}  // namespace frostrail
