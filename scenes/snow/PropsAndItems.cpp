// What lies about: props (tables, weapons, fire, rocks), the story's items and
// the metal plates to collect.
#include "scenes/snow/SnowAssembly.h"

#include "engine/render/Model.h"
#include "scenes/snow/Models.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/render/MeshRenderer.h"
#include "game/player/CollectibleItem.h"
#include "game/player/MetalPlates.h"

namespace scenes {

void SnowAssembly::BuildProps() {
  GameObject* root = _scene.CreateObject("Props");
  for (const PropDesc& p : _map.props) {
    GameObject* go = Make(_scene, p.name, &root->transform(), p.position, p.yaw, layers::kProps);
    if (p.kind == "table") {
      PlaceModel(_scene, "props.glb", &go->transform(), layers::kProps, "Table");
      // Solid from the floor to its top (tools/models/props.py): what lies on it rests on it.
      AddBoxCollider(go, {2.6f, 1.0f, 1.0f}, {0, 0.5f, 0});
    } else if (p.kind == "launcher" || p.kind == "fireThrower") {
      // The weapon the story gives, lying on its table, smaller than on the gun.
      if (GameObject* w = PlaceModel(_scene, "weapons.glb", &go->transform(), layers::kProps,
                                     p.kind == "launcher" ? "RocketsLauncher" : "FireThrower")) {
        w->transform().SetLocalPosition({0, 0.05f, -0.35f});
        w->transform().SetLocalScale(Vec3(0.45f));
      }
    } else if (p.kind == "fire") {
      AddRenderer(go, Cone(3.0f, 4.0f, 6), _palette.fire);
      go->SetActive(false);  // started by the story
    } else if (p.kind == "rocks") {
      auto mesh = std::make_shared<Mesh>();
      for (int i = 0; i < std::max(1, p.count); ++i) {
        float a = i * 1.9f;
        mesh->Append(*Mesh::Sphere(1.6f + 0.4f * (i % 3), 6, 8), Pose({std::cos(a) * 3, 0, std::sin(a) * 3}));
      }
      GameObject* rocks = MakeLocal(_scene, "Rocks", &go->transform(), Vec3(0), layers::kProps);
      AddRenderer(rocks, mesh, _palette.stone);
    }
    if (p.kind == "light") go->SetActive(true);
    if (p.kind == "rocks") {
      // A ledge the rocks rest on until the blast pulls them down.
      GameObject* ledge = MakeLocal(_scene, "Ledge", &go->transform(), {0, -1.6f, 0}, layers::kProps);
      AddBoxCollider(ledge, {10, 0.8f, 10}, Vec3(0));
    }
  }
}

void SnowAssembly::BuildItems() {
  GameObject* root = _scene.CreateObject("Items");
  std::map<std::string, GameObject*> groups;
  for (const ItemDesc& it : _map.items) {
    Transform* parent = &root->transform();
    if (!it.group.empty()) {
      if (!groups[it.group]) groups[it.group] = MakeLocal(_scene, it.group, &root->transform(), Vec3(0), layers::kDefault);
      parent = &groups[it.group]->transform();
    }
    GameObject* go = Make(_scene, it.name, parent, it.position, 0, layers::kInteractable);
    go->SetTag(tags::kInteractable);
    Vec3 size = it.kind == "lockedBox" ? Vec3(1.0f, 0.6f, 0.7f) : Vec3(0.5f, 0.3f, 0.4f);
    if (it.itemUniqueID == "houseKey1") size = {0.3f, 0.1f, 0.1f};
    AddBoxCollider(go, size + Vec3(0.2f), Vec3(0));
    // Its model (tools/models/props.py), with materials of its own for the hover's glow.
    const char* look = it.kind == "lockedBox"               ? "RocketsBox"
                       : it.itemUniqueID == "houseKey1"     ? "HouseKey"
                       : it.itemName == "K23 Bomb"          ? "K23Bomb"
                                                            : "PlatesBox";
    GameObject* model = PlaceItemModel(_scene, "props.glb", &go->transform(), layers::kInteractable, look);
    // What glows and hides with the item; a box's contents go on their own.
    GameObject* contents = engine::FindInModel(model, "Contents");
    std::vector<engine::Ref<engine::MeshRenderer>> renderers;
    std::shared_ptr<Material> mat;
    for (engine::MeshRenderer* r : engine::ModelRenderers(model)) {
      if (contents && (&r->gameObject() == contents || r->transform().IsChildOf(contents->transform()))) continue;
      renderers.emplace_back(r);
      if (!mat) mat = r->material;
    }
    if (!mat) mat = _palette.Own({0.7f, 0.55f, 0.25f, 1}, it.name + "Mat");
    if (it.kind == "lockedBox") {
      GameObject* lid = ModelPart(_scene, model, "Lid", &go->transform(), {0, size.y * 0.5f, -size.z * 0.5f});
      GameObject* content = ModelPart(_scene, model, "Contents", &go->transform(), Vec3(0));
      // The open box stays where it is, its content taken.
      auto* box = go->AddComponent<frostrail::LockedBox>();
      box->_itemData = frostrail::MakeItem(it.itemName, it.itemUniqueID, false);
      box->_keyItemName = it.keyItem.empty() ? box->_keyItemName : it.keyItem;
      box->_itemRenderers = renderers;
      for (engine::MeshRenderer* r : engine::ModelRenderers(content)) box->_boxContentsRenderers.emplace_back(r);
      box->_itemMat = mat;
      box->_openTransform = lid;
      box->_localOpenStateRot = {-110, 0, 0};
    } else {
      auto* pickup = go->AddComponent<frostrail::CollectibleItem>();
      pickup->_itemData = frostrail::MakeItem(it.itemName, it.itemUniqueID, true);
      pickup->_itemRenderers = renderers;
      pickup->_itemMat = mat;
    }
    if (it.hiddenAtStart && it.group.empty()) go->SetActive(false);
  }
  for (auto& [name, g] : groups) g->SetActive(false);  // the bombs appear with Orrin's fourth speech
}

void SnowAssembly::BuildPlates() {
  GameObject* root = _scene.CreateObject("MetalPlates");
  // Remembers the picked plates across loads, in the data folder.
  root->AddComponent<frostrail::InGameMetalPlatesManager>();
  for (const Plate& p : _map.plates) {
    GameObject* go = Make(_scene, p.name, &root->transform(), p.position, 0, layers::kInteractable);
    go->SetTag(tags::kInteractable);
    // The stack lies on the snow, tilted with the slope.
    const engine::Vec3 up = _map.terrain.GridNormal(p.position.x, p.position.z);
    if (const float tilt = std::acos(std::clamp(up.y, -1.0f, 1.0f)) * engine::kRad2Deg; tilt > 0.1f) {
      go->transform().SetRotation(engine::AngleAxis(tilt, glm::normalize(glm::cross(engine::kVecUp, up))));
    }
    // What the ray finds: a box over the stack reaching up to a standing
    // player's look from beside it, uphill too (the ray reaches 1.5 m); a
    // trigger, so he walks over the plates rather than into a box he cannot see.
    AddBoxCollider(go, {1.0f, 0.8f, 1.0f}, {0, 0.35f, 0}, true);
    // Each its own materials: the highlight is on the one looked at.
    GameObject* model = PlaceItemModel(_scene, "props.glb", &go->transform(), layers::kInteractable, "MetalPlate");
    auto* plate = go->AddComponent<frostrail::PickableMetalPlate>();
    for (engine::MeshRenderer* r : engine::ModelRenderers(model)) {
      plate->_metalPlateRenderers.emplace_back(r);
      if (!plate->_metalPlateMat) plate->_metalPlateMat = r->material;
    }
    if (!plate->_metalPlateMat) plate->_metalPlateMat = _palette.Own({0.7f, 0.72f, 0.78f, 1}, p.name + "Mat");
  }
}

}  // namespace scenes
