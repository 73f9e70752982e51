/*
 * Drives a distance marker at a mission target, a bobbing arrow and a pulsing material, three
 * components that share no state. The marker is switched on from outside; its Update then
 * refreshes the distance at intervals and switches it off when the player is close. Callers can
 * ask whether the player has moved far enough away to show it again. The arrow lives between
 * enable and disable as a routine of alternating tweens, while the pulse is computed frame by
 * frame.
 */
#include "game/story/NextTargetPosUpdater.h"

#include <cmath>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/player/PlayerMoveController.h"

namespace frostrail {

void NextTargetPosUpdater::Start() {
  if (auto* p = PlayerMoveController::instance.get()) _playerTransform = &p->gameObject();
  ShowParts(false);
  _updateTimer = 0;
}

void NextTargetPosUpdater::ShowParts(bool on) {
  if (auto* c = _remainingDistanceCanvasObj.get()) c->SetActive(on);
  if (auto* m = _mapRenderImageObj.get()) m->SetActive(on);
  if (auto* r = _externalRedCircle.get()) r->SetActive(on);
}

// Sets the objects and the flag together; Update does nothing while the flag is off.
void NextTargetPosUpdater::ControlCrossPosCanvasUI(bool on) {
  ShowParts(on);
  _isShowing = on;
}

int NextTargetPosUpdater::WholeMetresToPlayer() const {
  auto* canvas = _remainingDistanceCanvasObj.get();
  auto* player = _playerTransform.get();
  if (!canvas || !player) return -1;
  return static_cast<int>(glm::distance(player->transform().position(), canvas->transform().position()));
}

// Exact opposite of the hiding test in Update. With a hiding distance of 10, a player at 10.9 m
// still hides the marker, and from 11 m on it may be shown again.
bool NextTargetPosUpdater::IsReadyToShowAgain() const {
  int d = WholeMetresToPlayer();
  return d >= 0 && static_cast<float>(d) > _disablingDistance;
}

void NextTargetPosUpdater::Update() {
  if (!_isShowing || !_playerTransform) return;
  // The time is added first and compared on the next frame. With an interval of 1 and frames of
  // 0.25 s, five frames add up to 1.25 and the sixth refreshes.
  if (_updateTimer <= _updateInterval) {
    _updateTimer += static_cast<float>(engine::Time::deltaTime());
    return;
  }
  const int metres = WholeMetresToPlayer();
  // Leaves the timer as it is, so the measurement is tried again on the next frame.
  if (metres < 0) return;
  if (auto* text = _leftDistanceTextSpot.get()) text->text = std::to_string(metres) + " m";
  if (auto* canvas = _remainingDistanceCanvasObj.get()) {
    canvas->transform().LookAt(_playerTransform->transform().position(), engine::kVecUp);
  }
  _updateTimer = 0;
  if (_autoDisableCanvas && static_cast<float>(metres) <= _disablingDistance) ControlCrossPosCanvasUI(false);
}

void NextTargetPosUpdater::DumpState(nlohmann::json& out) const {
  out["showing"] = _isShowing;
  if (auto* text = _leftDistanceTextSpot.get()) out["text"] = text->text;
}

// The resting position is taken at each enable. OnDisable puts the arrow back there, so repeated
// toggling does not make it drift.
void ArrowSpriteAnimator::OnEnable() {
  _startLocalPosition = transform().localPosition();
  _animateRoutine = StartRoutine(AnimateArrowRoutine());
}

engine::Routine ArrowSpriteAnimator::AnimateArrowRoutine() {
  // Its own up, taken once and expressed in its parent's space, where the
  // local move happens.
  engine::Vec3 dir = transform().up();
  // An arrow without a parent keeps the world direction, since its local space is then world
  // space.
  if (auto* parent = transform().parent()) dir = parent->InverseTransformDirection(dir);
  const engine::Vec3 top = _startLocalPosition + dir * _moveAmplitude;
  for (;;) {
    _moveTween = engine::Tweens::MoveLocal(transform(), top, 1.25).SetEase(engine::Ease::Linear);
    co_await _moveTween.WaitForCompletion();
    _moveTween = engine::Tweens::MoveLocal(transform(), _startLocalPosition, 1.25).SetEase(engine::Ease::Linear);
    co_await _moveTween.WaitForCompletion();
  }
}

// The routine is stopped first so that it cannot start another tween; then the running tween is
// killed, and only then is the position restored, with nothing left to move it.
void ArrowSpriteAnimator::OnDisable() {
  StopRoutine(_animateRoutine);
  _animateRoutine = {};
  _moveTween.Kill(false);
  transform().SetLocalPosition(_startLocalPosition);
}

void TransparentAnimation::Start() {
  if (auto* r = _renderer.get()) _material = &r->OwnMaterial();
  if (_material) _material->color.w = _fullVisibleAlphaValue;
}

float TransparentAnimation::alpha() const { return _material ? _material->color.w : 0.0f; }

void TransparentAnimation::Update() {
  // The material pointer comes from the renderer, so it is not used once the renderer is gone.
  if (!_material || !_renderer) return;
  // A full fade in one direction takes 1.1 seconds whatever the peak is. At a peak of 0.4 and a
  // frame of 0.011 s the step is 0.004, or 100 frames.
  _alphaStep = _fullVisibleAlphaValue * static_cast<float>(engine::Time::deltaTime()) / 1.1f;
  float& a = _material->color.w;
  // A target of 0 means fading out, anything else fading in. Each end clamps the alpha before
  // turning round, so overshoot from a long frame does not build up.
  if (_fadeTarget == 0) {
    a -= _alphaStep;
    if (a <= 0) {
      a = 0;
      _fadeTarget = _fullVisibleAlphaValue;
    }
  } else {
    a += _alphaStep;
    if (a >= _fullVisibleAlphaValue) {
      a = _fullVisibleAlphaValue;
      _fadeTarget = 0;
    }
  }
}

void NextTargetPosUpdater::DeclareSceneReferences(engine::SceneReferences& r) const {
  SCENE_NEED(r, _remainingDistanceCanvasObj);
  SCENE_NEED(r, _leftDistanceTextSpot);
  SCENE_NEED(r, _mapRenderImageObj);
  SCENE_OPTIONAL(r, _externalRedCircle);
}

void TransparentAnimation::DeclareSceneReferences(engine::SceneReferences& r) const {
  SCENE_NEED(r, _renderer);
}

}  // namespace frostrail
