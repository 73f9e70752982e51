// The rail network: a route spline per route, a switch per way through a
// junction, a sensor near the end of each route into one, and the levers.
#include "scenes/snow/SnowAssembly.h"

#include "scenes/snow/Models.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSource.h"
#include "game/content/SoundBank.h"
#include "engine/physics/Physics.h"
#include "engine/render/MeshRenderer.h"
#include "engine/rail/RailSwitch.h"
#include "engine/rail/RouteSpline.h"
#include "game/train/RailSwitchLevers.h"

namespace scenes {

namespace {

// Past these distances a sleeper (28 cm) or a rail (10 cm) is a pixel or less
// in the fog, and thousands of them would still be set up each frame.
constexpr float kSleepersDrawDistance = 200.0f;
constexpr float kRailsDrawDistance = 300.0f;

// A sleeper lies on the ballast: its underside is never seen.
std::shared_ptr<Mesh> SleeperMesh(const Vec3& size) {
  const auto box = Mesh::Box(size);
  auto m = std::make_shared<Mesh>();
  std::vector<std::uint32_t> remap(box->positions.size(), ~0u);
  for (std::size_t i = 0; i + 2 < box->indices.size(); i += 3) {
    if (box->normals[box->indices[i]].y < -0.5f) continue;
    for (std::size_t k = i; k < i + 3; ++k) {
      std::uint32_t& to = remap[box->indices[k]];
      if (to == ~0u) {
        to = static_cast<std::uint32_t>(m->positions.size());
        m->positions.push_back(box->positions[box->indices[k]]);
        m->normals.push_back(box->normals[box->indices[k]]);
      }
      m->indices.push_back(to);
    }
  }
  m->MarkChanged();
  return m;
}

}  // namespace

void SnowAssembly::BuildRails() {
  GameObject* root = _scene.CreateObject(names::kRailsRoot);
  GameObject* switches = MakeLocal(_scene, "Switches", &root->transform(), Vec3(0), layers::kDefault);
  GameObject* sensors = MakeLocal(_scene, "Sensors", &root->transform(), Vec3(0), layers::kDefault);
  GameObject* levers = MakeLocal(_scene, "Levers", &root->transform(), Vec3(0), layers::kDefault);
  for (const Route& r : _map.rails.routes) {
    GameObject* go = MakeLocal(_scene, r.name, &root->transform(), Vec3(0), layers::kDefault);
    auto* spline = go->AddComponent<engine::RouteSpline>();
    std::vector<Vec3> pts;
    for (std::size_t i = 0; i < r.samples.size(); i += 2) pts.push_back(r.samples[i]);
    if (pts.empty() || glm::length(pts.back() - r.samples.back()) > 1e-3f) pts.push_back(r.samples.back());
    spline->SetPoints(std::move(pts), engine::RouteSpline::Space::World);
    _splines[r.name] = spline;
    BuildTrackMesh(go, r);
  }
  // Default ways on: the fixed link, or a lever's right-hand branch.
  for (const Link& l : _map.links) {
    if (l.lever.empty() || l.leverRight) _splines[l.from]->next = engine::Ref<engine::RouteSpline>(_splines[l.to]);
  }
  // One switch per way through a junction, one sensor near the end of each route into it.
  std::map<std::string, GameObject*> switchObjects;
  for (const Link& l : _map.links) {
    const Route* from = _map.FindRoute(l.from);
    Vec3 at = from->samples.back();
    GameObject* sw = Make(_scene, l.event, &switches->transform(), at);
    switchObjects[l.event] = sw;
    auto* rs = sw->AddComponent<engine::RailSwitch>();
    rs->from = engine::Ref<engine::RouteSpline>(_splines[l.from]);
    rs->to = engine::Ref<engine::RouteSpline>(_splines[l.to]);
  }
  std::map<std::string, bool> sensed;
  for (const Link& l : _map.links) {
    if (sensed[l.from]) continue;
    sensed[l.from] = true;
    const Route* from = _map.FindRoute(l.from);
    float d = std::max(0.0f, from->length - 15.0f);
    // A fixed link's sensor raises "<from> to <to>"; a lever's sensor is named after its zone.
    std::string event = l.lever.empty() ? l.event : l.lever + " switch";
    GameObject* go = Make(_scene, event, &sensors->transform(), from->PointAt(d));
    auto* sensor = go->AddComponent<engine::SwitchSensor>();
    sensor->route = engine::Ref<engine::RouteSpline>(_splines[l.from]);
    sensor->distance = d;
    sensor->eventName = event;
    std::string first = l.lever.empty() ? l.event : l.from + " to " + _map.FindLever(l.lever)->right;
    sensor->AddSwitch(switchObjects[first]->GetComponent<engine::RailSwitch>());
    _sensorsByRoute[l.from] = sensor;
  }
  for (const Lever& lv : _map.levers) {
    GameObject* go = Make(_scene, "Lever_" + lv.zone, &levers->transform(), lv.position, lv.yaw, layers::kInteractable);
    go->SetTag(tags::kInteractable);
    AddBoxCollider(go, {0.8f, 1.6f, 0.8f}, {0, 0.8f, 0});
    GameObject* handle = MakeLocal(_scene, "Handle", &go->transform(), {0, 0.9f, 0}, layers::kInteractable);
    handle->transform().SetLocalEulerAngles({0, 0, 25});
    GameObject* right = MakeLocal(_scene, "RightArrow", &go->transform(), {0.5f, 2.1f, 0}, layers::kDefault);
    GameObject* left = MakeLocal(_scene, "LeftArrow", &go->transform(), {-0.5f, 2.1f, 0}, layers::kDefault);
    GameObject* locked = MakeLocal(_scene, "CantBeChangedSign", &go->transform(), {0, 2.6f, 0}, layers::kDefault);
    locked->SetActive(false);
    left->SetActive(false);
    PlaceModel(_scene, "props.glb", &go->transform(), layers::kInteractable, "SwitchLeverStand");
    PlaceModel(_scene, "props.glb", &handle->transform(), layers::kInteractable, "SwitchLeverHandle");
    // Each arrow has its own look: the chosen direction's turns green.
    auto rightMat = Material::Create({1, 1, 1, 1}, "Lever_" + lv.zone + "_RightArrow");
    auto leftMat = Material::Create({1, 1, 1, 1}, "Lever_" + lv.zone + "_LeftArrow");
    rightMat->unlit = leftMat->unlit = true;
    AddRenderer(right, BoxAt({0.6f, 0.25f, 0.05f}, Vec3(0)), rightMat);
    AddRenderer(left, BoxAt({0.6f, 0.25f, 0.05f}, Vec3(0)), leftMat);
    AddRenderer(locked, BoxAt({0.9f, 0.5f, 0.05f}, Vec3(0)), _palette.locoTrim);

    auto* lever = go->AddComponent<frostrail::RailShifterController>();
    lever->_targetRotationTransform = handle;
    lever->_rightArrowObj = right;
    lever->_leftArrowObj = left;
    lever->_cantBeChangeUICanvasObj = locked;
    lever->_rightArrowSprite = rightMat;
    lever->_leftArrowSprite = leftMat;
    lever->_targetSwitchTrigger = _sensorsByRoute[lv.from];
    if (GameObject* sw = switchObjects[lv.from + " to " + lv.right]) {
      lever->_rightRailroadSwitchScript = sw->GetComponent<engine::RailSwitch>();
    }
    if (GameObject* sw = switchObjects[lv.from + " to " + lv.left]) {
      lever->_leftRailroadSwitchScript = sw->GetComponent<engine::RailSwitch>();
    }
    auto* sfx = go->AddComponent<engine::AudioSource>();
    sfx->clip = frostrail::SoundBank::Get("LeverClunk");
    sfx->spatialBlend = 1.0f;
    lever->_onSwitcherSFXPlayer = sfx;
  }
  BuildSwitchControls(root);
}

// The lever registry, and what a pass over each junction does: the lever just
// passed locks, and the one the train meets next on its way round is armed
// again, so a choice made is kept until the train comes back that way.
void SnowAssembly::BuildSwitchControls(GameObject* railsRoot) {
  auto* registry = MakeLocal(_scene, "RailSwitchersManager", &railsRoot->transform(), Vec3(0), layers::kDefault)
                       ->AddComponent<frostrail::RailSwitchersManager>();
  for (const Lever& lv : _map.levers) {
    GameObject* go = _scene.Find(std::string(names::kRailsRoot) + "/Levers/Lever_" + lv.zone);
    registry->_railShiftersControllersList.emplace_back(go ? go->GetComponent<frostrail::RailShifterController>() : nullptr);
    registry->_shiftersZonesNames.push_back(lv.zone);
  }
  struct AfterPass {
    const char* sensor;
    const char* lock;
    const char* arm;
  };
  const AfterPass passes[] = {
      {"A1 to A2", "", "A4"},       {"A2 to A3", "", "A4"},          {"A4 switch", "A4", "B4"},
      {"B5 switch", "B5", "B4"},    {"C1 switch", "", "B4"},         {"B4 switch", "B4", "B5"},
      {"B6-INV to B1-INV", "", "B4"},
  };
  for (const AfterPass& p : passes) {
    GameObject* go = _scene.Find(std::string(names::kRailsRoot) + "/Sensors/" + p.sensor);
    auto* sensor = go ? go->GetComponent<engine::SwitchSensor>() : nullptr;
    if (!sensor) continue;
    auto* control = go->AddComponent<frostrail::AfterTrainSwitchControl>();
    control->_endZoneName = p.lock;
    control->_nextTargetEndZoneName = p.arm;
    engine::Ref<frostrail::AfterTrainSwitchControl> ref(control);
    sensor->onTrainPassed.AddPersistentListener([ref](const std::string& name) {
      if (auto* c = ref.get()) c->OnSwitchEventDetected(name);
    });
  }
}

void SnowAssembly::BuildTrackMesh(GameObject* go, const Route& r) {
  float half = _map.rails.gauge * 0.5f;
  std::vector<engine::Vec2> railProfile = {{-0.05f, -0.15f}, {0.05f, -0.15f}, {0.05f, 0.0f}, {-0.05f, 0.0f}};
  // The rails where the bridge spans open air are a part of their own: the
  // bridge takes them, and they fall with its deck. Over its banks they stay.
  const float deckUnder = _map.rails.railHeight + _map.bridge.deckThickness;
  auto onBridge = [&](std::size_t i) {
    if (i >= r.onBridge.size() || !r.onBridge[i]) return false;
    const Vec3& p = r.samples[i];
    return p.y - deckUnder > _map.terrain.GridHeight(p.x, p.z);
  };
  auto mesh = std::make_shared<Mesh>(), spanMesh = std::make_shared<Mesh>();
  // Nothing reads the batches back: the renderer's copy is the only one kept.
  mesh->releaseAfterUpload = spanMesh->releaseAfterUpload = true;
  for (std::size_t a = 0; a < r.samples.size();) {
    std::size_t b = a;
    while (b + 1 < r.samples.size() && onBridge(b + 1) == onBridge(a)) ++b;
    // Each run reaches the first sample of the next, so the rails have no gap.
    const std::size_t end = std::min(b + 1, r.samples.size() - 1);
    std::vector<Vec3> leftPath, rightPath;
    for (std::size_t i = a; i <= end; ++i) {
      float sd = std::min(r.length, static_cast<float>(i) * r.step);
      Vec3 t = r.TangentAt(sd), side(t.z, 0, -t.x);
      leftPath.push_back(r.samples[i] - side * half);
      rightPath.push_back(r.samples[i] + side * half);
    }
    if (leftPath.size() >= 2) {
      Mesh& into = onBridge(a) ? *spanMesh : *mesh;
      into.Append(*Mesh::Extrude(railProfile, leftPath));
      into.Append(*Mesh::Extrude(railProfile, rightPath));
    }
    a = b + 1;
  }
  AddRenderer(go, mesh, _palette.steel)->drawDistance = kRailsDrawDistance;
  auto sleepers = std::make_shared<Mesh>(), spanSleepers = std::make_shared<Mesh>();
  sleepers->releaseAfterUpload = spanSleepers->releaseAfterUpload = true;
  auto sleeper = SleeperMesh({_map.rails.gauge + 0.9f, 0.16f, 0.28f});
  for (float d = 0.6f; d < r.length; d += 1.3f) {
    Vec3 p = r.PointAt(d), t = r.TangentAt(d);
    float yaw = std::atan2(t.x, t.z) * engine::kRad2Deg;
    const bool bridge = r.step > 0 && onBridge(static_cast<std::size_t>(d / r.step + 0.5f));
    (bridge ? spanSleepers : sleepers)->Append(*sleeper, Pose(p - Vec3(0, 0.23f, 0), Yaw(yaw)));
  }
  GameObject* sl = MakeLocal(_scene, "Sleepers", &go->transform(), Vec3(0), layers::kDefault);
  AddRenderer(sl, sleepers, _palette.sleeper)->drawDistance = kSleepersDrawDistance;
  if (spanMesh->indices.empty() && spanSleepers->indices.empty()) return;
  GameObject* span = MakeLocal(_scene, "BridgeSpan", &go->transform(), Vec3(0), layers::kDefault);
  if (!spanMesh->indices.empty()) AddRenderer(span, spanMesh, _palette.steel)->drawDistance = kRailsDrawDistance;
  GameObject* spanSl = MakeLocal(_scene, "Sleepers", &span->transform(), Vec3(0), layers::kDefault);
  AddRenderer(spanSl, spanSleepers, _palette.sleeper)->drawDistance = kSleepersDrawDistance;
}

}  // namespace scenes
