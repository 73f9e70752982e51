#include "scenes/snow/MonsterTrainRig.h"

#include "engine/audio/AudioSource.h"
#include "game/content/SoundBank.h"
#include "engine/core/Scene.h"
#include "engine/nav/Nav.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Particles.h"
#include "game/monster/MonsterTrainAIController.h"
#include "game/monster/SpiderLegsAnimator.h"

namespace scenes {

using engine::GameObject;
using engine::Vec3;

namespace {

GameObject* Local(engine::Scene& s, const std::string& name, GameObject* parent, const Vec3& local, int layer) {
  GameObject* go = s.CreateObject(name, &parent->transform());
  go->transform().SetLocalPosition(local);
  go->SetLayer(layer);
  return go;
}

engine::MeshRenderer* Renderer(GameObject* go, std::shared_ptr<engine::Mesh> mesh,
                               std::shared_ptr<engine::Material> mat) {
  mesh->MarkChanged();
  return go->AddComponent<engine::MeshRenderer>(std::move(mesh), std::move(mat));
}

// One variant: body, eight legs on hip pivots, steam outlets.
void BuildVariant(engine::Scene& s, GameObject* v, GameObject* root, bool red, const MonsterTrainRigOptions& o,
                  frostrail::SpiderTrainData& data) {
  const int layer = o.layer;
  // The solid body a gun ray or a rocket hits carries the monster's tag too.
  v->SetTag(o.tag);
  data._modelRootGameObj = v;
  data._frontViewCameraPos = {0.0f, 4.5f, red ? 17.0f : 16.0f};
  data._frontViewCameraRot = {8.0f, 180.0f, 0.0f};
  // Parts 0..2 carry the body colour the remote options change.
  const char* parts[] = {"Boiler", "Cab", "Tender"};
  const Vec3 sizes[] = {{2.6f, 2.6f, 7.0f}, {3.0f, 3.2f, 3.0f}, {2.8f, 2.2f, 4.0f}};
  const Vec3 centers[] = {{0, 4.0f, 3.0f}, {0, 4.4f, -2.0f}, {0, 3.8f, -5.5f}};
  auto bodyMat = red ? o.redMaterial : o.blueMaterial;
  // Each part of the body is solid where it is drawn, so a shot lands where
  // the player sees the monster (and a model can take the parts' places).
  for (int i = 0; i < 3; ++i) {
    GameObject* p = Local(s, parts[i], v, centers[i], layer);
    p->SetTag(o.tag);
    data._modelRenderers.emplace_back(Renderer(p, engine::Mesh::Box(sizes[i]), bodyMat));
    data._allColliders.emplace_back(p->AddComponent<engine::BoxCollider>(sizes[i]));
  }
  GameObject* eye = Local(s, "Lamp", v, {0, 4.6f, 6.6f}, layer);
  eye->SetTag(o.tag);
  auto lampMat = engine::Material::Create({1.0f, 0.85f, 0.4f, 1}, "MonsterLamp");
  lampMat->unlit = true;
  data._modelRenderers.emplace_back(Renderer(eye, engine::Mesh::Sphere(0.45f, 6, 8), lampMat));
  data._allColliders.emplace_back(eye->AddComponent<engine::SphereCollider>(0.45f));

  auto* animator = v->AddComponent<frostrail::SpiderLegsAnimator>();
  animator->_body = root;
  data._animator = animator;
  GameObject* legs = Local(s, "Legs", v, Vec3(0), layer);
  for (int i = 0; i < 8; ++i) {
    const float side = i % 2 ? 1.0f : -1.0f, z = -5.0f + (i / 2) * 3.2f;
    GameObject* hip = Local(s, "Leg" + std::to_string(i), legs, {side * 1.3f, 4.8f, z}, layer);
    GameObject* upper = Local(s, "Upper", hip, {side * 1.3f, -1.2f, 0}, layer);
    upper->transform().SetLocalEulerAngles({0, 0, side * 40});
    GameObject* lower = Local(s, "Lower", hip, {side * 2.9f, -3.4f, 0}, layer);
    lower->transform().SetLocalEulerAngles({0, 0, -side * 15});
    data._modelRenderers.emplace_back(Renderer(upper, engine::Mesh::Box({0.35f, 3.4f, 0.35f}), o.legsMaterial));
    data._modelRenderers.emplace_back(Renderer(lower, engine::Mesh::Box({0.3f, 3.0f, 0.3f}), o.legsMaterial));
    animator->_legs.emplace_back(hip);
  }
  for (int k = 0; k < 2; ++k) {
    GameObject* outlet = Local(s, "SteamOutlet" + std::to_string(k), v, {k ? 0.8f : -0.8f, 6.2f, 4.5f}, layer);
    auto* steam = outlet->AddComponent<engine::ParticleEmitter>(engine::ParticlePreset::Steam);
    steam->playOnAwake = false;
    data._steamOutletsVFXs.emplace_back(steam);
  }
}

}  // namespace

MonsterTrainRig BuildMonsterTrainRig(engine::Scene& s, const std::string& name, Vec3 position, float yaw,
                                     const MonsterTrainRigOptions& options) {
  MonsterTrainRigOptions o = options;
  if (!o.blueMaterial) o.blueMaterial = engine::Material::Create({0.18f, 0.25f, 0.55f, 1}, "MonsterV4Blue");
  if (!o.redMaterial) o.redMaterial = engine::Material::Create({0.6f, 0.08f, 0.08f, 1}, "MonsterV4Red");
  if (!o.legsMaterial) o.legsMaterial = engine::Material::Create({0.1f, 0.08f, 0.1f, 1}, "MonsterLegs");

  MonsterTrainRig rig;
  GameObject* go = s.CreateObject(name);
  go->transform().SetPosition(position);
  go->transform().SetEulerAngles({0, yaw, 0});
  go->SetLayer(o.layer);
  go->SetTag(o.tag);
  rig.root = go;
  // Kinematic: the agent moves it, and its contact volume reports what it touches.
  auto* rb = go->AddComponent<engine::Rigidbody>();
  rb->SetKinematic(true);
  rb->SetUseGravity(false);
  auto* agent = go->AddComponent<engine::NavAgent>();
  agent->SetEnabled(o.agentEnabled);
  agent->SetMaxSpeed(15);
  agent->SetRotationSpeed(270);
  agent->SetSlowdownTime(0.25f);
  GameObject* dest = s.CreateObject(o.destinationName);
  dest->transform().SetPosition(position);
  agent->SetTarget(engine::Ref<GameObject>(dest));
  rig.agent = agent;
  rig.destination = dest;

  auto* horn = go->AddComponent<engine::AudioSource>();
  horn->clip = frostrail::SoundBank::Get("MonsterHorn");
  horn->spatialBlend = 1.0f;
  horn->minDistance = 20.0f;
  horn->maxDistance = 600.0f;
  horn->volume = 0.9f;

  auto* ai = go->AddComponent<frostrail::MonsterTrainAIController>();
  rig.controller = ai;
  ai->_richeAIController = agent;
  ai->_aiDestinationTR = dest;
  ai->_trainHornSFXPlayer = horn;
  ai->_playerLayer = o.playerLayer;
  ai->_monsterV4BlueMat = o.blueMaterial;
  ai->_monsterV4RedMat = o.redMaterial;

  rig.standard = Local(s, "SpiderTrainStandard", go, Vec3(0), o.layer);
  BuildVariant(s, rig.standard, go, false, o, ai->_mySpiderTrainData);
  rig.red = Local(s, "SpiderTrainRed", go, Vec3(0), o.layer);
  BuildVariant(s, rig.red, go, true, o, ai->_redSpiderTrainData);
  rig.red->SetActive(false);
  rig.standardAnimator = ai->_mySpiderTrainData._animator.get();
  const frostrail::SpiderTrainData& shown = ai->_mySpiderTrainData;
  ai->_modelAnimator = shown._animator;
  ai->_monsterTrainRenderers = shown._modelRenderers;
  ai->_monsterTrainColliders = shown._allColliders;
  ai->_steamOutletsVFXs = shown._steamOutletsVFXs;

  for (const auto& [pointName, local] : o.points) Local(s, pointName, go, local, o.layer);
  if (auto* t = go->transform().Find("LookAtMainMonster")) ai->_lookATMainMonsterTR = &t->gameObject();
  if (auto* t = go->transform().Find("R65RocketExplosionPoint")) ai->_r65RocketExplosionTR = &t->gameObject();
  if (auto* t = go->transform().Find("FrontViewCam")) {
    ai->_monsterViewFrontCamTR = &t->gameObject();
    t->gameObject().AddComponent<engine::CameraShot>();
    t->gameObject().SetActive(false);
  }
  rig.contactVolume = Local(s, "ContactVolume", go, o.contactCenter, o.contactLayer < 0 ? o.layer : o.contactLayer);
  rig.contactVolume->AddComponent<engine::BoxCollider>(o.contactSize)->SetTrigger(true);
  return rig;
}

}  // namespace scenes
