#include "engine/render/Camera.h"
#include "engine/core/Scene.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>
#include <nlohmann/json.hpp>

#include "engine/render/Screen.h"

namespace engine {

namespace {
// Live and drawn: the object active and not being destroyed, the component enabled.
bool Usable(const Component& c) {
  return c.enabled() && !c.gameObject().destroyRequested() && c.gameObject().activeInHierarchy();
}

// Drops the destroyed ones, then the usable ones in registration order.
template <class T>
std::vector<T*> Live(std::vector<Ref<T>>& refs) {
  refs.erase(std::remove_if(refs.begin(), refs.end(), [](const Ref<T>& r) { return !r; }), refs.end());
  std::vector<T*> out;
  for (const Ref<T>& r : refs) {
    if (Usable(*r)) out.push_back(r.get());
  }
  return out;
}

float SmoothStep(float t) {
  t = Clamp01(t);
  return t * t * (3 - 2 * t);
}
}  // namespace

Camera* Camera::main() {
  Engine* eng = Engine::Current();
  CameraSystem* sys = eng ? eng->GetSystem<CameraSystem>() : nullptr;
  return sys ? sys->MainCamera() : nullptr;
}

// Systems are added here, at creation, rather than lazily in the middle of a
// frame's system phases.
void Camera::Awake() {
  if (Engine* eng = Engine::Current()) {
    eng->GetOrAddSystem<ScreenState>();
    // From the scene's start, so a shot switched on later blends in.
    eng->GetOrAddSystem<CameraSystem>().Register(this);
  }
}

Vec3 Camera::viewPosition() const {
  Vec3 p;
  Quat q;
  float f;
  Engine* eng = Engine::Current();
  CameraSystem* sys = eng ? eng->GetSystem<CameraSystem>() : nullptr;
  if (sys && sys->ViewPose(*this, &p, &q, &f)) return p;
  return transform().position();
}

Quat Camera::viewRotation() const {
  Vec3 p;
  Quat q;
  float f;
  Engine* eng = Engine::Current();
  CameraSystem* sys = eng ? eng->GetSystem<CameraSystem>() : nullptr;
  if (sys && sys->ViewPose(*this, &p, &q, &f)) return q;
  return transform().rotation();
}

float Camera::viewFieldOfView() const {
  Vec3 p;
  Quat q;
  float f;
  Engine* eng = Engine::Current();
  CameraSystem* sys = eng ? eng->GetSystem<CameraSystem>() : nullptr;
  if (sys && sys->ViewPose(*this, &p, &q, &f)) return f;
  return fieldOfView;
}

LayerMask Camera::viewCullingMask() const {
  Engine* eng = Engine::Current();
  CameraSystem* sys = eng ? eng->GetSystem<CameraSystem>() : nullptr;
  CameraShot* live = sys ? sys->liveShot() : nullptr;
  if (live && gameObject().CompareTag(kMainCameraTag)) return live->cullingMask;
  return cullingMask;
}

float Camera::aspect() const {
  return static_cast<float>(Screen::width()) / static_cast<float>(std::max(Screen::height(), 1));
}

Mat4 Camera::viewMatrix() const {
  // World to camera space; camera space keeps the world's convention
  // (+X right, +Y up, +Z forward), which the left-handed projection expects.
  Mat4 world = glm::translate(Mat4(1.0f), viewPosition()) * glm::mat4_cast(viewRotation());
  return glm::inverse(world);
}

Mat4 Camera::projectionMatrix(float aspect) const {
  float fov = std::clamp(viewFieldOfView(), 1.0f, 179.0f);
  float n = std::max(nearClipPlane, 1e-4f);
  float f = std::max(farClipPlane, n * 1.001f);
  return glm::perspectiveLH_NO(fov * kDeg2Rad, std::max(aspect, 1e-4f), n, f);
}

CameraRay Camera::ViewportPointToRay(const Vec2& vp) const {
  float fov = std::clamp(viewFieldOfView(), 1.0f, 179.0f) * kDeg2Rad;
  float ty = std::tan(fov * 0.5f);
  float tx = ty * aspect();
  Vec3 local((vp.x * 2 - 1) * tx, (vp.y * 2 - 1) * ty, 1.0f);
  Quat q = viewRotation();
  Vec3 dir = glm::normalize(q * local);
  // Rays start on the near plane, like the engine the game was made for.
  return {viewPosition() + dir * (nearClipPlane / glm::length(local)), dir};
}

CameraRay Camera::ScreenPointToRay(const Vec3& screen) const {
  return ViewportPointToRay(Vec2(screen.x / static_cast<float>(Screen::width()),
                                 screen.y / static_cast<float>(Screen::height())));
}

Vec3 Camera::WorldToViewportPoint(const Vec3& world) const {
  Vec3 local = glm::inverse(viewRotation()) * (world - viewPosition());
  float fov = std::clamp(viewFieldOfView(), 1.0f, 179.0f) * kDeg2Rad;
  float ty = std::tan(fov * 0.5f);
  float tx = ty * aspect();
  float z = local.z;
  float w = std::abs(z) < 1e-6f ? 1e-6f : z;
  return {(local.x / (w * tx)) * 0.5f + 0.5f, (local.y / (w * ty)) * 0.5f + 0.5f, z};
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world) const {
  Vec3 v = WorldToViewportPoint(world);
  return {v.x * static_cast<float>(Screen::width()), v.y * static_cast<float>(Screen::height()), v.z};
}

void Camera::DumpState(nlohmann::json& out) const {
  out["fov"] = fieldOfView;
  out["cullingMask"] = cullingMask;
  out["depth"] = depth;
}

bool CameraShot::isLive() const {
  Engine* eng = Engine::Current();
  CameraSystem* sys = eng ? eng->GetSystem<CameraSystem>() : nullptr;
  return sys && sys->liveShot() == this;
}

void CameraShot::Awake() {
  if (Engine* eng = Engine::Current()) eng->GetOrAddSystem<CameraSystem>().Register(this);
}

void CameraShot::OnEnable() {
  if (Engine* eng = Engine::Current()) _activationSerial = eng->GetOrAddSystem<CameraSystem>().NextSerial();
}

void CameraShot::DumpState(nlohmann::json& out) const {
  out["priority"] = priority;
  out["live"] = isLive();
}

void CameraSystem::Register(Camera* camera) {
  if (std::find(_cameras.begin(), _cameras.end(), Ref<Camera>(camera)) == _cameras.end()) _cameras.emplace_back(camera);
}

void CameraSystem::Register(CameraShot* shot) {
  if (std::find(_shots.begin(), _shots.end(), Ref<CameraShot>(shot)) == _shots.end()) _shots.emplace_back(shot);
}

Camera* CameraSystem::MainCamera() {
  std::vector<Camera*> tagged;
  for (Camera* c : Live(_cameras)) {
    if (c->gameObject().CompareTag(kMainCameraTag)) tagged.push_back(c);
  }
  if (tagged.size() <= 1) return tagged.empty() ? nullptr : tagged.front();
  // Several: the first in the scenes' object order, as a walk of the scenes finds it.
  Engine* eng = Engine::Current();
  for (Scene* s : eng ? eng->runningScenes() : std::vector<Scene*>{}) {
    for (const auto& go : s->objects()) {
      for (Camera* c : tagged) {
        if (&c->gameObject() == go.get()) return c;
      }
    }
  }
  return tagged.front();
}

CameraShot* CameraSystem::Choose() {
  CameraShot* best = nullptr;
  // Activation serials are unique, so the choice does not depend on the order.
  for (CameraShot* s : Live(_shots)) {
    if (!best || s->priority > best->priority ||
        (s->priority == best->priority && s->_activationSerial > best->_activationSerial)) {
      best = s;
    }
  }
  return best;
}

void CameraSystem::Refresh() {
  CameraShot* next = Choose();
  CameraShot* current = _live.get();
  if (next == current && _started) return;
  Camera* cam = Camera::main();
  if (cam && _started) {
    // Blend from wherever the view is right now, even mid-blend.
    _fromPos = cam->viewPosition();
    _fromRot = cam->viewRotation();
    _fromFov = cam->viewFieldOfView();
    float seconds = next ? next->blendSeconds : (current ? current->blendSeconds : 0.0f);
    _blendDuration = std::max(seconds, 0.0f);
    _blendElapsed = 0;
    _blending = _blendDuration > 0;
  } else {
    _blending = false;  // a shot live from the first frame cuts straight in
  }
  _live = next;
  _started = true;
}

void CameraSystem::TweenStep() {
  if (_blending) {
    Engine* eng = Engine::Current();
    _blendElapsed += static_cast<float>(eng ? eng->time().unscaledDeltaTime : 0.0);
    if (_blendElapsed >= _blendDuration) _blending = false;
  }
  Refresh();
}

void CameraSystem::OnSceneUnloading(Scene&) {
  _live.Reset();
  _blending = false;
  _started = false;
}

float CameraSystem::blendWeight() const {
  return _blending ? SmoothStep(_blendElapsed / std::max(_blendDuration, 1e-6f)) : 1.0f;
}

bool CameraSystem::ViewPose(const Camera& cam, Vec3* position, Quat* rotation, float* fov) const {
  CameraShot* live = _live.get();
  // A shot drives the main camera only; while nothing is live and no blend is
  // running, every camera looks from its own transform.
  if (!live && !_blending) return false;
  if (!cam.gameObject().CompareTag(kMainCameraTag)) return false;
  Vec3 tp = live ? live->transform().position() : cam.transform().position();
  Quat tq = live ? live->transform().rotation() : cam.transform().rotation();
  float tf = live && live->fieldOfView > 0 ? live->fieldOfView : cam.fieldOfView;
  float w = blendWeight();
  *position = glm::mix(_fromPos, tp, w);
  *rotation = w >= 1 ? tq : glm::slerp(_fromRot, tq, w);
  *fov = Lerp(_fromFov, tf, w);
  return true;
}

}  // namespace engine
