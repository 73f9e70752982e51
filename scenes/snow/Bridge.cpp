// The bridge over the ravine: a walkable deck, pillars that can blow, the
// zone the train must cross and the deck's wooden footstep zone.
#include "scenes/snow/SnowAssembly.h"

#include <algorithm>
#include <cmath>

#include "engine/destruction/Destructible.h"
#include "engine/physics/Physics.h"
#include "scenes/snow/Models.h"

namespace scenes {

void SnowAssembly::BuildBridge() {
  const BridgeDesc& b = _map.bridge;
  const Route* route = _map.FindRoute(b.route);
  GameObject* root = Make(_scene, b.name, nullptr, (b.a + b.b) * 0.5f);
  root->SetActive(true);
  // The deck, as one walkable mesh along the span, in a frame turned along
  // the span so that it breaks into pieces lying along it.
  const Vec3 along = glm::normalize(b.b - b.a);
  const Quat heading = Yaw(std::atan2(along.x, along.z) * engine::kRad2Deg);
  const Quat toDeck = glm::inverse(heading);
  std::vector<Vec3> verts;
  std::vector<int> tris;
  float half = b.deckWidth * 0.5f, top = -_map.rails.railHeight + 0.05f, bottom = top - b.deckThickness;
  Vec3 origin = root->transform().position();
  int rows = 0;
  auto railings = std::make_shared<Mesh>();
  for (float d = b.s0 - 3; d <= b.s1 + 3 + 1e-3f; d += 2.0f, ++rows) {
    Vec3 p = route->PointAt(std::min(d, route->length)) - origin, t = route->TangentAt(d), side(t.z, 0, -t.x);
    verts.push_back(toDeck * (p + Vec3(0, top, 0) - side * half));
    verts.push_back(toDeck * (p + Vec3(0, top, 0) + side * half));
    verts.push_back(toDeck * (p + Vec3(0, bottom, 0) - side * half));
    verts.push_back(toDeck * (p + Vec3(0, bottom, 0) + side * half));
    // A post of the railing on each side every 2 m, its top rail to the next.
    const float yaw = std::atan2(t.x, t.z) * engine::kRad2Deg;
    for (float sgn : {-1.0f, 1.0f}) {
      const Vec3 edge = toDeck * (p + Vec3(0, top, 0) + side * (half - 0.15f) * sgn);
      railings->Append(*Mesh::Box({0.15f, 1.1f, 0.15f}), Pose(edge + Vec3(0, 0.55f, 0)));
      if (d + 2.0f <= b.s1 + 3 + 1e-3f) {
        railings->Append(*Mesh::Box({0.1f, 0.12f, 2.0f}), Pose(edge + Vec3(0, 1.05f, 0) + toDeck * t,
                                                                 toDeck * Yaw(yaw)));
      }
    }
  }
  for (int i = 0; i + 1 < rows; ++i) {
    int a = i * 4, n = a + 4;
    // top (facing up), bottom, two sides
    for (int q : {a, n, a + 1, a + 1, n, n + 1, a + 2, a + 3, n + 2, a + 3, n + 3, n + 2, a, a + 2, n, n, a + 2,
                  n + 2, a + 1, n + 1, a + 3, a + 3, n + 1, n + 3}) {
      tris.push_back(q);
    }
  }
  GameObject* deck = MakeLocal(_scene, "Deck", &root->transform(), Vec3(0), layers::kDestructibleByWeapon);
  deck->transform().SetLocalRotation(heading);
  deck->AddComponent<engine::MeshCollider>(verts, tris);
  // The rails laid over the span go down with the deck.
  if (GameObject* span = _scene.Find(std::string(names::kRailsRoot) + "/" + b.route + "/BridgeSpan")) {
    span->transform().SetParent(&deck->transform(), true);
  }
  // The fifth body the explosion brings down: the deck itself.
  auto* dd = deck->AddComponent<engine::Destructible>();
  dd->size = {b.deckWidth, b.deckThickness, glm::length(b.b - b.a)};
  dd->center = {0, (top + bottom) * 0.5f, 0};
  dd->fragmentCount = 24;
  {
    auto mesh = std::make_shared<Mesh>();
    for (int v : tris) {
      mesh->indices.push_back(static_cast<std::uint32_t>(mesh->positions.size()));
      mesh->positions.push_back(verts[v]);
    }
    mesh->RecalculateNormals();
    AddRenderer(deck, mesh, _palette.woodDark);
    AddRenderer(MakeLocal(_scene, "Railings", &deck->transform(), Vec3(0), layers::kDefault), railings, _palette.wood);
    ShowFragments(deck, _palette.woodDark);
  }
  for (std::size_t i = 0; i < b.pillarTops.size(); ++i) {
    Vec3 top3 = b.pillarTops[i];
    float h = top3.y - b.pillarBottoms[i] + 1.0f;
    GameObject* p = Make(_scene, "Pillar_" + std::to_string(i + 1), &root->transform(),
                         {top3.x, top3.y - h * 0.5f, top3.z}, 0, layers::kInteractable);
    p->SetTag(tags::kInteractable);
    Vec3 size(2.4f, h, 2.4f);
    AddBoxCollider(p, size, Vec3(0));
    MarkObstacle(p);
    auto* d = p->AddComponent<engine::Destructible>();
    // The buried metre stays: pieces born in the ground would drop through it.
    d->size = {size.x, h - 1.0f, size.z};
    d->center = {0, 0.5f, 0};
    d->fragmentCount = 10;
    d->fragmentLayer = layers::kProps;  // the pieces are not for the interaction ray
    // A post of the pillar rises beside the track through the deck's edge: the
    // bomb is mounted there, within reach of a player on the deck.
    const Vec3 along = glm::normalize(b.b - b.a);
    Vec3 side = glm::normalize(Vec3(along.z, 0, -along.x)) * (b.deckWidth * 0.5f - 0.5f);
    const float deckTop = h * 0.5f + b.deckThickness + 0.05f;
    Vec3 post(side.x, deckTop + 0.6f, side.z);
    AddBoxCollider(p, {0.5f, 1.2f, 0.5f}, post);
    AddRenderer(MakeLocal(_scene, "Post", &p->transform(), post, layers::kDefault), Mesh::Box({0.5f, 1.2f, 0.5f}),
                _palette.stone);
    GameObject* bomb = MakeLocal(_scene, "BombModel", &p->transform(), post + Vec3(0, 0.85f, 0), layers::kDefault);
    bomb->SetActive(false);
    PlaceModel(_scene, "props.glb", &bomb->transform(), layers::kDefault, "K23Bomb");
    // The blast bursts at the bomb on the post. It hangs from the bridge, not
    // the pillar: its fire and sound outlive the pillar they break.
    Make(_scene, "Blast_" + std::to_string(i + 1), &root->transform(), p->transform().TransformPoint(post + Vec3(0, 0.85f, 0)));
    // Masonry: a footing, the shaft with a darker band every few metres, a cap under the deck.
    auto pillar = std::make_shared<Mesh>();
    pillar->Append(*Mesh::Box(size));
    pillar->Append(*Mesh::Box({size.x + 0.6f, 1.2f, size.z + 0.6f}), Pose({0, -h * 0.5f + 1.6f, 0}));
    pillar->Append(*Mesh::Box({size.x + 0.4f, 0.5f, size.z + 0.4f}), Pose({0, h * 0.5f - 0.25f, 0}));
    AddRenderer(p, pillar, _palette.stone);
    auto bands = std::make_shared<Mesh>();
    for (float y = -h * 0.5f + 4.0f; y < h * 0.5f - 1.5f; y += 4.0f) {
      bands->Append(*Mesh::Box({size.x + 0.1f, 0.3f, size.z + 0.1f}), Pose({0, y, 0}));
    }
    if (!bands->indices.empty()) AddRenderer(MakeLocal(_scene, "Bands", &p->transform(), Vec3(0), layers::kDefault), bands, _palette.stoneDark);
    ShowFragments(p, _palette.stone);
  }
  // The zone the train must cross and leave before the bridge can blow.
  Vec3 mid = (b.a + b.b) * 0.5f;
  float len = glm::length(b.b - b.a);
  Vec3 dir = glm::normalize(b.b - b.a);
  GameObject* zone = Make(_scene, "BridgeZone", &root->transform(), mid + Vec3(0, 2.5f, 0),
                          std::atan2(dir.x, dir.z) * engine::kRad2Deg, layers::kIgnoreRaycast);
  AddBoxCollider(zone, {b.deckWidth + 2, 7, len + 6}, Vec3(0), true);
  GameObject* foot = Make(_scene, "Footsteps_Bridge", &root->transform(), mid + Vec3(0, 1.5f, 0),
                          std::atan2(dir.x, dir.z) * engine::kRad2Deg, layers::kIgnoreRaycast);
  AddBoxCollider(foot, {b.deckWidth, 3, len}, Vec3(0), true);
}

}  // namespace scenes
