// What lies about: props (tables, weapons, fire, rocks), the story's items and
// the metal plates to collect.
#include "scenes/snow/SnowAssembly.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/render/MeshRenderer.h"
#include "game/player/CollectibleItem.h"
#include "game/player/MetalPlates.h"

namespace scenes {

namespace {

engine::Ref<engine::MeshRenderer> RendererOf(GameObject* go) { return go->GetComponent<engine::MeshRenderer>(); }

}  // namespace

void SnowAssembly::BuildProps() {
  GameObject* root = _scene.CreateObject("Props");
  for (const PropDesc& p : _map.props) {
    GameObject* go = Make(_scene, p.name, &root->transform(), p.position, p.yaw, layers::kProps);
    if (p.kind == "table") {
      auto mesh = std::make_shared<Mesh>();
      mesh->Append(*Mesh::Box({2.6f, 0.1f, 1.0f}), Pose({0, 0.95f, 0}));
      for (float x : {-1.2f, 1.2f}) {
        for (float z : {-0.4f, 0.4f}) mesh->Append(*Mesh::Box({0.1f, 0.9f, 0.1f}), Pose({x, 0.45f, z}));
      }
      AddRenderer(go, mesh, _palette.wood);
    } else if (p.kind == "launcher") {
      AddRenderer(go, BoxAt({1.4f, 0.25f, 0.25f}, Vec3(0)), _palette.locoTrim);
    } else if (p.kind == "fireThrower") {
      AddRenderer(go, BoxAt({1.2f, 0.3f, 0.3f}, Vec3(0)), _palette.steel);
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
    auto mat = _palette.Own({0.7f, 0.55f, 0.25f, 1}, it.name + "Mat");
    AddRenderer(go, Mesh::Box(size), mat);
    if (it.kind == "lockedBox") {
      GameObject* lid = MakeLocal(_scene, "Lid", &go->transform(), {0, size.y * 0.5f, -size.z * 0.5f}, layers::kInteractable);
      AddRenderer(lid, BoxAt({size.x, 0.1f, size.z}, {0, 0.05f, size.z * 0.5f}), _palette.woodDark);
      GameObject* content = MakeLocal(_scene, "Contents", &go->transform(), Vec3(0), layers::kInteractable);
      AddRenderer(content, BoxAt({0.8f, 0.3f, 0.2f}, {0, 0.05f, 0}), _palette.locoTrim);
      // The open box stays where it is, its content taken.
      auto* box = go->AddComponent<frostrail::LockedBox>();
      box->_itemData = frostrail::MakeItem(it.itemName, it.itemUniqueID, false);
      box->_keyItemName = it.keyItem.empty() ? box->_keyItemName : it.keyItem;
      box->_itemRenderers = {RendererOf(go), RendererOf(lid)};
      box->_boxContentsRenderers = {RendererOf(content)};
      box->_itemMat = mat;
      box->_openTransform = lid;
      box->_localOpenStateRot = {-110, 0, 0};
    } else {
      auto* pickup = go->AddComponent<frostrail::CollectibleItem>();
      pickup->_itemData = frostrail::MakeItem(it.itemName, it.itemUniqueID, true);
      pickup->_itemRenderers = {RendererOf(go)};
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
  auto mesh = Mesh::Box({0.7f, 0.08f, 0.7f});
  for (const Plate& p : _map.plates) {
    GameObject* go = Make(_scene, p.name, &root->transform(), p.position, 0, layers::kInteractable);
    go->SetTag(tags::kInteractable);
    AddBoxCollider(go, {0.9f, 0.4f, 0.9f}, Vec3(0));
    // Each its own material: the highlight is on the one looked at.
    auto mat = _palette.Own({0.7f, 0.72f, 0.78f, 1}, p.name + "Mat");
    AddRenderer(go, mesh, mat);
    auto* plate = go->AddComponent<frostrail::PickableMetalPlate>();
    plate->_metalPlateRenderers = {RendererOf(go)};
    plate->_metalPlateMat = mat;
  }
}

}  // namespace scenes
