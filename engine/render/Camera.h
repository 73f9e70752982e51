#pragma once
// Cameras and camera shots. A camera draws the layers of its culling mask;
// cameras draw in order of `depth`. The main camera is the first enabled
// camera whose object is tagged "MainCamera".
//
// A CameraShot takes over the main camera's view while its object is active
// and the component enabled: the live shot with the highest priority wins
// (ties: the one activated last), with a short blend in and out. The camera's
// own transform is never moved; its view pose is what it draws and aims from.
//
// Screen points are in pixels of Screen::width() x Screen::height(), origin
// at the bottom left, as the game's screen-centre rays expect.
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/RenderComponent.h"

namespace engine {

inline constexpr const char* kMainCameraTag = "MainCamera";

struct CameraRay {
  Vec3 origin;
  Vec3 direction;  // unit length
  Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

class CameraShot;

class Camera : public RenderComponent {
 public:
  RenderKind renderKind() const override { return RenderKind::Camera; }

  float fieldOfView = 60.0f;  // vertical, degrees
  float nearClipPlane = 0.1f;
  float farClipPlane = 1500.0f;
  LayerMask cullingMask = kAllLayers;
  float depth = 0;           // lower draws first
  bool clearWithSky = true;  // false: only depth is cleared (overlay cameras)

  // The main camera of the running scenes, or none.
  static Camera* main();

  void Awake() override;

  // Where the camera looks from this frame (its own pose, or a shot's).
  Vec3 viewPosition() const;
  Quat viewRotation() const;
  float viewFieldOfView() const;
  // The layers drawn this frame: a live shot's own mask while it drives the
  // main camera's view, else the camera's.
  LayerMask viewCullingMask() const;
  Vec3 viewForward() const { return viewRotation() * kVecForward; }

  // Screen size as the game sees it; the aspect used for projection.
  float aspect() const;
  Mat4 viewMatrix() const;
  Mat4 projectionMatrix(float aspect) const;
  Mat4 projectionMatrix() const { return projectionMatrix(aspect()); }

  CameraRay ViewportPointToRay(const Vec2& viewport) const;  // (0,0) bottom left .. (1,1)
  CameraRay ScreenPointToRay(const Vec3& screen) const;
  // x, y in pixels; z: distance in front of the camera (negative behind it).
  Vec3 WorldToScreenPoint(const Vec3& world) const;
  Vec3 WorldToViewportPoint(const Vec3& world) const;

  void DumpState(nlohmann::json& out) const override;
};

class CameraShot : public RenderComponent {
 public:
  RenderKind renderKind() const override { return RenderKind::CameraShot; }

  int priority = 10;
  float fieldOfView = 0;     // 0: keep the camera's
  float blendSeconds = 0.5f;  // real seconds of the blend in (and out, when it is the last)
  LayerMask cullingMask = kAllLayers;  // what the view draws while this shot drives it

  // True while this shot drives the main camera's view.
  bool isLive() const;

  void Awake() override;
  void OnEnable() override;
  void DumpState(nlohmann::json& out) const override;

 private:
  friend class CameraSystem;
  std::uint64_t _activationSerial = 0;
};

// Picks the live shot and runs blends; works headless (aiming rays use it).
class CameraSystem final : public EngineSystem {
 public:
  void TweenStep() override;
  void OnSceneUnloading(Scene& scene) override;

  CameraShot* liveShot() const { return _live.get(); }
  // Blend weight toward the current target, 0..1 (1: no blend running).
  float blendWeight() const;
  bool ViewPose(const Camera& cam, Vec3* position, Quat* rotation, float* fov) const;
  std::uint64_t NextSerial() { return ++_serial; }
  // Chooses again at once (the frame's own step also does it).
  void Refresh();

  // Cameras and shots join when created, so finding the main camera or the
  // live shot never walks the whole scene; destroyed ones drop out by themselves.
  void Register(Camera* camera);
  void Register(CameraShot* shot);
  Camera* MainCamera();

 private:
  CameraShot* Choose();
  Ref<CameraShot> _live;
  std::vector<Ref<Camera>> _cameras;
  std::vector<Ref<CameraShot>> _shots;
  Vec3 _fromPos{0};
  Quat _fromRot{1, 0, 0, 0};
  float _fromFov = 60;
  float _blendDuration = 0;
  float _blendElapsed = 0;
  bool _blending = false;
  bool _started = false;
  std::uint64_t _serial = 0;
};

}  // namespace engine
