/*
 * Assembles the monster as a hierarchy under a single root and hands its pieces to the controller.
 * The root, its agent and its controller come first, because both body variants are then built
 * beneath the root and write what they make into the controller's two data records. The standard
 * record then fills the controller's current fields, and the red variant is switched off. Named
 * points and trigger volumes come last, and a point's name is what links it to the controller.
 */
#include "scenes/snow/MonsterTrainRig.h"

#include "engine/audio/AudioSource.h"
#include "game/content/SoundBank.h"
#include "engine/core/Scene.h"
#include "engine/nav/Nav.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Model.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Particles.h"
#include "game/monster/MonsterTrainAIController.h"
#include "game/monster/SpiderLegsAnimator.h"
#include "scenes/snow/Models.h"

namespace scenes {

using engine::GameObject;
using engine::Vec3;

namespace {

// `parent` is dereferenced, so it must not be null. The layer is set on the new object alone, so
// callers pass it again for its children.
GameObject* Local(engine::Scene& s, const std::string& name, GameObject* parent, const Vec3& local, int layer) {
  GameObject* go = s.CreateObject(name, &parent->transform());
  go->transform().SetLocalPosition(local);
  go->SetLayer(layer);
  return go;
}

// One variant: its solid parts, its model (tools/models/monster.py) with the
// eight legs on hip and knee pivots, steam outlets on its chimneys.
void BuildVariant(engine::Scene& s, GameObject* v, GameObject* root, bool red, const MonsterTrainRigOptions& o,
                  frostrail::SpiderTrainData& data) {
  const int layer = o.layer;
  // The solid body a gun ray or a rocket hits carries the monster's tag too.
  v->SetTag(o.tag);
  data._modelRootGameObj = v;
  for (const MonsterSolidPart& part : MonsterSolidParts(red)) {
    GameObject* p = Local(s, part.name, v, part.center, layer);
    p->SetTag(o.tag);
    data._allColliders.emplace_back(p->AddComponent<engine::BoxCollider>(part.size));
  }
  // The red variant's camera stands a metre further out, 17 against 16; 16 is also where the
  // default FrontViewCam point sits.
  data._frontViewCameraPos = {0.0f, 4.5f, red ? 17.0f : 16.0f};
  data._frontViewCameraRot = {8.0f, 180.0f, 0.0f};
  // The hide of each variant is a slot: the standard one starts blue (the
  // colour choice swaps it later), the red one keeps its red.
  auto hide = red ? o.redMaterial : o.blueMaterial;
  const char* hideName = red ? "RedMonsterHide" : "MonsterBody";
  engine::ModelInstanceOptions mo;
  // The callback keeps its own shared pointer to the hide. Slots with another name get an empty
  // pointer, and the renderer sorting below relies on comparing against this same hide pointer.
  mo.slotMaterial = [hide, hideName](const engine::ModelMaterial& m) {
    return m.name == hideName ? hide : std::shared_ptr<engine::Material>();
  };
  GameObject* model = PlaceModel(s, red ? "monster_red.glb" : "monster.glb", &v->transform(), layer,
                                 red ? "RedBody" : "StandardBody", mo);
  // Renderers 0..2 carry the body colour: the boiler's, the cab's and the tender's hide.
  for (const char* part : {"Boiler", "Cab", "Tender"}) {
    // Two passes fix the order: hide renderers of the three named parts go in first, the rest
    // after them. Merging the loops would let a leg or a wheel take one of the leading indices
    // that stand for the body colour.
    for (engine::MeshRenderer* r : engine::ModelRenderers(engine::FindInModel(model, part))) {
      if (r->material == hide) data._modelRenderers.emplace_back(r);
    }
  }
  for (engine::MeshRenderer* r : engine::ModelRenderers(model)) {
    if (r->material != hide) data._modelRenderers.emplace_back(r);
  }

  auto* animator = v->AddComponent<frostrail::SpiderLegsAnimator>();
  // The animator is given the root, which the agent moves, and not the variant, which stays at
  // local zero beneath it.
  animator->_body = root;
  animator->_sweepAroundUp = true;
  data._animator = animator;
  // Without a model the variant itself becomes the parent, so the legs and outlets below still
  // have a valid transform to hang from.
  GameObject* legsParent = model ? model : v;
  for (int i = 0; i < 8; ++i) {
    // Even legs go to negative x and odd ones to positive, while the integer division gives both
    // legs of a pair the same z. Leg 5 gets side 1 and z = -5 + 2 * 3.2 = 1.4; legs 6 and 7 share
    // the foremost z, 4.6.
    const float side = i % 2 ? 1.0f : -1.0f, z = -5.0f + (i / 2) * 3.2f;
    const std::string leg = "Leg" + std::to_string(i);
    animator->_legs.emplace_back(ModelPart(s, model, leg, &legsParent->transform(), {side * 1.3f, 4.8f, z}));
    // A leg whose knee is not found is still listed in _legs, but adds nothing to _knees.
    if (GameObject* knee = engine::FindInModel(model, leg + "Knee")) animator->_knees.emplace_back(knee);
  }
  for (int k = 0; k < 2; ++k) {
    const std::string name = "SteamOutlet" + std::to_string(k);
    GameObject* outlet = ModelPart(s, model, name, &legsParent->transform(), {k ? 0.8f : -0.8f, 6.5f, 4.5f});
    auto* steam = outlet->AddComponent<engine::ParticleEmitter>(engine::ParticlePreset::Steam);
    steam->playOnAwake = false;
    data._steamOutletsVFXs.emplace_back(steam);
  }
}

}  // namespace

const std::vector<MonsterSolidPart>& MonsterSolidParts(bool red) {
  // The boiler with its face, the cab, the tender, the frame with the old
  // wheels under it, and the jaw (the plough) in front.
  static const std::vector<MonsterSolidPart> standard = {
      {"Boiler", {2.6f, 2.6f, 8.35f}, {0, 4.2f, 3.675f}}, {"Cab", {3.0f, 3.2f, 3.0f}, {0, 4.4f, -2.0f}},
      {"Tender", {2.8f, 2.2f, 4.0f}, {0, 3.8f, -5.5f}},   {"Frame", {2.4f, 1.3f, 15.0f}, {0, 2.35f, 0.5f}},
      {"Jaw", {2.8f, 1.6f, 2.3f}, {0, 2.85f, 8.4f}}};
  // The red one is a little bigger, with a skull for a face.
  static const std::vector<MonsterSolidPart> redOne = {
      {"Boiler", {2.8f, 2.76f, 8.8f}, {0, 4.2f, 3.8f}}, {"Cab", {3.1f, 3.3f, 3.0f}, {0, 4.45f, -2.0f}},
      {"Tender", {2.9f, 2.3f, 4.2f}, {0, 3.85f, -5.5f}}, {"Frame", {2.5f, 1.3f, 15.5f}, {0, 2.35f, 0.6f}},
      {"Jaw", {2.6f, 1.2f, 1.8f}, {0, 2.9f, 8.3f}}};
  return red ? redOne : standard;
}

MonsterTrainRig BuildMonsterTrainRig(engine::Scene& s, const std::string& name, Vec3 position, float yaw,
                                     const MonsterTrainRigOptions& options) {
  // The options are copied so that missing materials can be filled in. This has to happen before
  // the variants are built, as they and the controller must share the same material pointers.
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
  // The destination is an object of its own and not a child of the root; otherwise it would move
  // along with the monster chasing it. It starts at the monster's own position.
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
  // The current fields start from the standard variant, so these lines must stay below the
  // BuildVariant call that fills its record.
  const frostrail::SpiderTrainData& shown = ai->_mySpiderTrainData;
  ai->_modelAnimator = shown._animator;
  ai->_monsterTrainRenderers = shown._modelRenderers;
  ai->_monsterTrainColliders = shown._allColliders;
  ai->_steamOutletsVFXs = shown._steamOutletsVFXs;

  // The points must exist before the lookups by name below. If a caller's own list lacks one of
  // those names, that controller reference is simply not set.
  for (const auto& [pointName, local] : o.points) Local(s, pointName, go, local, o.layer);
  if (auto* t = go->transform().Find("LookAtMainMonster")) ai->_lookATMainMonsterTR = &t->gameObject();
  if (auto* t = go->transform().Find("R65RocketExplosionPoint")) ai->_r65RocketExplosionTR = &t->gameObject();
  if (auto* t = go->transform().Find("FrontViewCam")) {
    ai->_monsterViewFrontCamTR = &t->gameObject();
    t->gameObject().AddComponent<engine::CameraShot>();
    // The front camera starts inactive, so its shot waits until something switches the object on.
    t->gameObject().SetActive(false);
  }
  rig.contactVolume = Local(s, "ContactVolume", go, o.contactCenter, o.contactLayer < 0 ? o.layer : o.contactLayer);
  rig.contactVolume->AddComponent<engine::BoxCollider>(o.contactSize)->SetTrigger(true);
  // One dimension at zero or below is enough to leave the ram volume out, and rig.ramVolume then
  // stays null. That is the default.
  if (o.ramSize.x > 0 && o.ramSize.y > 0 && o.ramSize.z > 0) {
    rig.ramVolume = Local(s, "RamVolume", go, o.ramCenter, o.ramLayer < 0 ? o.layer : o.ramLayer);
    rig.ramVolume->AddComponent<engine::BoxCollider>(o.ramSize)->SetTrigger(true);
  }
  return rig;
}

}  // namespace scenes
