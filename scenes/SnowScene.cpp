/*
 * Builds the snow level in code from a map data record. BuildSnowScene fetches the data, gives up
 * if there is none, and otherwise runs a temporary Assembly that creates the objects group by
 * group, from the director to the navigation mesh object. Later steps reach the results of earlier
 * ones through the train pointer, the table of splines and object names, so both the order of the
 * steps and the names are part of the design. Feature macros add or leave out components,
 * colliders and meshes, while much of the object tree is the same in either case.
 */
#include "scenes/SnowScene.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

#ifdef FROSTRAIL_HAS_PHYSICS
#include "engine/physics/Physics.h"
#endif
#ifdef FROSTRAIL_HAS_NAV
#include "engine/nav/Nav.h"
#endif
#ifdef FROSTRAIL_HAS_RAIL
#include "engine/rail/Locomotive.h"
#include "engine/rail/RailSwitch.h"
#include "engine/rail/RouteSpline.h"
#endif
#ifdef FROSTRAIL_HAS_RENDER
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Terrain.h"
#endif
#ifdef FROSTRAIL_HAS_GAME
#include "game/content/SoundBank.h"
#include "game/director/DoorManaging.h"
#include "game/director/GameplayManager.h"
#include "game/player/FoostepsChangerZone.h"
#include "game/player/IsInTriggerStayWithPlayer.h"
#include "scenes/snow/DirectorWiring.h"
#include "scenes/snow/PlayerRig.h"
#include "game/player/PlayerSafeZoneDetector.h"
#endif
#ifdef FROSTRAIL_HAS_DESTRUCTION
#include "engine/destruction/Destructible.h"
#endif

namespace scenes {

using engine::GameObject;
using engine::Quat;
using engine::Scene;
using engine::Transform;

namespace {

constexpr int kRenderCellsPerTile = 50;  // 5 m quads: the collider keeps the 2 m grid

#ifdef FROSTRAIL_HAS_NAV
// Builds the monster's and the characters' mesh once every collider of the
// scene exists: it is created last, so its creation handler runs after all others.
class NavMeshBaker : public engine::Component {
 public:
  // Build fills these in after it has added the component, so they must be complete before Awake
  // reads them.
  engine::NavMeshSettings settings;
  void Awake() override {
    auto& nav = engine::Engine::Current()->GetOrAddSystem<engine::NavMeshSystem>();
    // A failed build is only logged: the scene still starts, but without a usable navigation mesh.
    if (!nav.Build(settings)) engine::Log::Error("Snow_Scene: the navigation mesh could not be built");
  }
};
#endif

Quat Yaw(float degrees) { return engine::QuatFromEuler({0, degrees, 0}); }

// Position and rotation are set in world space after the parent is attached, so the caller can
// pass map coordinates even when the parent is moved or turned. The yaw is in degrees about the
// vertical axis and replaces the parent's turn.
GameObject* Make(Scene& s, const std::string& name, Transform* parent, const Vec3& worldPos, float yaw = 0,
                 int layer = layers::kDefault) {
  GameObject* go = s.CreateObject(name, parent);
  go->transform().SetPosition(worldPos);
  go->transform().SetRotation(Yaw(yaw));
  go->SetLayer(layer);
  return go;
}

// Unlike Make, this places the object relative to its parent and leaves its local rotation alone,
// so the child follows the parent's position and turn.
GameObject* MakeLocal(Scene& s, const std::string& name, Transform* parent, const Vec3& localPos, int layer) {
  GameObject* go = s.CreateObject(name, parent);
  go->transform().SetLocalPosition(localPos);
  go->SetLayer(layer);
  return go;
}

// ---- looks ---------------------------------------------------------------------

#ifdef FROSTRAIL_HAS_RENDER
using engine::Material;
using engine::Mesh;
using engine::Vec4;

// One set of materials for the builder. Objects drawn with the same entry share one material, so a
// change made to it while the game runs shows on all of them; use Own for an object that has to
// change by itself.
struct Palette {
  std::shared_ptr<Material> snow = Material::Create({0.93f, 0.95f, 1.0f, 1}, "Snow");
  std::shared_ptr<Material> wood = Material::Create({0.55f, 0.36f, 0.2f, 1}, "Wood");
  std::shared_ptr<Material> woodDark = Material::Create({0.36f, 0.22f, 0.12f, 1}, "WoodDark");
  std::shared_ptr<Material> roof = Material::Create({0.45f, 0.12f, 0.1f, 1}, "Roof");
  std::shared_ptr<Material> roofSnow = Material::Create({0.97f, 0.98f, 1.0f, 1}, "RoofSnow");
  std::shared_ptr<Material> steel = Material::Create({0.42f, 0.43f, 0.46f, 1}, "Steel");
  std::shared_ptr<Material> sleeper = Material::Create({0.3f, 0.2f, 0.13f, 1}, "Sleeper");
  std::shared_ptr<Material> pine = Material::Create({0.09f, 0.22f, 0.14f, 1}, "Pine");
  std::shared_ptr<Material> stone = Material::Create({0.5f, 0.5f, 0.52f, 1}, "Stone");
  std::shared_ptr<Material> loco = Material::Create({0.12f, 0.12f, 0.14f, 1}, "Locomotive");
  std::shared_ptr<Material> locoTrim = Material::Create({0.62f, 0.1f, 0.08f, 1}, "LocomotiveTrim");
  std::shared_ptr<Material> monsterBlue = Material::Create({0.18f, 0.25f, 0.55f, 1}, "MonsterV4Blue");
  std::shared_ptr<Material> monsterRed = Material::Create({0.6f, 0.08f, 0.08f, 1}, "MonsterV4Red");
  std::shared_ptr<Material> monsterDark = Material::Create({0.1f, 0.08f, 0.1f, 1}, "MonsterLegs");
  std::shared_ptr<Material> cloth = Material::Create({0.3f, 0.38f, 0.5f, 1}, "Cloth");
  std::shared_ptr<Material> skin = Material::Create({0.9f, 0.72f, 0.6f, 1}, "Skin");
  std::shared_ptr<Material> marker = Material::Create({1.0f, 0.75f, 0.1f, 1}, "Marker");
  std::shared_ptr<Material> fire = Material::Create({1.0f, 0.45f, 0.05f, 1}, "Fire");
  Palette() {
    marker->unlit = true;
    fire->unlit = true;
    fire->emissionColor = {1, 0.4f, 0.05f};
  }
  // Items get their own material: the hover highlight lights one item only.
  std::shared_ptr<Material> Own(const Vec4& color, const std::string& name) {
    auto m = Material::Create(color, name);
    m->emissionColor = {0.6f, 0.5f, 0.2f};
    return m;
  }
};

// The product is read from right to left: scale first, then rotation, then translation. Scaling
// and turning therefore happen about the mesh's own origin and do not shift the position p.
engine::Mat4 Pose(const Vec3& p, const Quat& q = engine::kQuatIdentity, const Vec3& s = Vec3(1)) {
  return glm::translate(engine::Mat4(1.0f), p) * glm::mat4_cast(q) * glm::scale(engine::Mat4(1.0f), s);
}

// Makes one side triangle and one base triangle per segment, with the base at y = 0 and the apex
// at y = height. Vertices are not shared, so the recalculated normals stay flat; 8 segments give
// 48 vertices. A negative height puts the apex below the base, which is how the pointers above
// markers and figures are made.
std::shared_ptr<Mesh> Cone(float radius, float height, int segments = 8) {
  auto m = std::make_shared<Mesh>();
  Vec3 apex(0, height, 0), c(0, 0, 0);
  for (int i = 0; i < segments; ++i) {
    float a0 = 2 * engine::kPi * i / segments, a1 = 2 * engine::kPi * (i + 1) / segments;
    Vec3 p0(std::cos(a0) * radius, 0, std::sin(a0) * radius), p1(std::cos(a1) * radius, 0, std::sin(a1) * radius);
    for (const Vec3& v : {p0, apex, p1, c, p0, p1}) {
      m->indices.push_back(static_cast<std::uint32_t>(m->positions.size()));
      m->positions.push_back(v);
    }
  }
  m->RecalculateNormals();
  m->MarkChanged();
  return m;
}

// Callers fill their meshes by hand with Append or push_back, so the mesh is marked as changed
// here, before the renderer gets it.
void AddRenderer(GameObject* go, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> mat) {
  mesh->MarkChanged();
  go->AddComponent<engine::MeshRenderer>(std::move(mesh), std::move(mat));
}

// Moves the box inside the mesh and leaves the object's pivot where it is, so the object can turn
// about an edge. The lever handle, 0.9 high and centred at 0.45, reaches from its pivot up to 0.9.
std::shared_ptr<Mesh> BoxAt(const Vec3& size, const Vec3& center) {
  auto m = std::make_shared<Mesh>();
  m->Append(*Mesh::Box(size), Pose(center));
  return m;
}
#endif

// ---- colliders ------------------------------------------------------------------

void AddBoxCollider(GameObject* go, const Vec3& size, const Vec3& center, bool trigger = false) {
#ifdef FROSTRAIL_HAS_PHYSICS
  // Adds a new collider on each call, so several calls on one object build a compound shape, as
  // the house walls, the train and the boundary do.
  auto* c = go->AddComponent<engine::BoxCollider>(size, center);
  c->SetTrigger(trigger);
#else
  (void)go, (void)size, (void)center, (void)trigger;
#endif
}

// Marks the object for the navigation mesh as something to be cut out. Put it on the blocking
// parts and not on a parent whose floor should stay walkable.
void MarkObstacle(GameObject* go) {
#ifdef FROSTRAIL_HAS_NAV
  go->AddComponent<engine::NavMeshObstacle>();
#else
  (void)go;
#endif
}

// A kinematic body is moved by code and not by forces or gravity, but its colliders still take
// part in contacts and triggers.
void AddKinematicBody(GameObject* go) {
#ifdef FROSTRAIL_HAS_PHYSICS
  auto* rb = go->AddComponent<engine::Rigidbody>();
  rb->SetKinematic(true);
  rb->SetUseGravity(false);
#else
  (void)go;
#endif
}

// ---- the builder -------------------------------------------------------------------

class Assembly {
 public:
  // Keeps references and copies nothing: the scene, the map data and the options must live until
  // Build has returned.
  Assembly(Scene& scene, const MapData& map, const SnowSceneOptions& options)
      : s(scene), m(map), opt(options) {}

  // The order carries dependencies. BuildRails fills the splines that BuildTrain hands to the
  // locomotive, and BuildPlayer comes after the bridge, the volumes and the train because it adds
  // components to their trigger boxes. The director is wired once the objects of all the groups
  // exist.
  void Build() {
    // The director first: its first-frame handler runs before every other one.
    director = s.CreateObject(names::kGameplayManager);
    director->SetTag("GameController");
#ifdef FROSTRAIL_HAS_GAME
    director->AddComponent<frostrail::GameplayManager>();
#endif
    SetLayerNames();
    BuildTerrain();
    BuildRails();
    BuildBridge();
    BuildHouses();
    BuildProps();
    BuildItems();
    BuildPlates();
    BuildVolumes();
    BuildPoints();
    if (opt.trees) BuildTrees();
    BuildCharacters();
    BuildTrain();
    BuildMonster();
    BuildPlayer();
#ifdef FROSTRAIL_HAS_GAME
    WireSnowDirector(s, m, director);
#endif
    // Last: it reads every collider made above.
    GameObject* nav = s.CreateObject(names::kNavMesh);
#ifdef FROSTRAIL_HAS_NAV
    if (opt.buildNavMesh) {
      auto* baker = nav->AddComponent<NavMeshBaker>();
      engine::NavMeshSettings& st = baker->settings;
      // Heights are counted in steps of cellHeight: an agent 3.0 tall needs 12 steps of 0.25 above
      // the ground. Changing the cell sizes therefore also changes how exactly the agent's height,
      // climb and radius can be met.
      st.cellSize = 1.0f;
      st.cellHeight = 0.25f;
      st.agentRadius = 1.2f;
      st.agentHeight = 3.0f;
      st.agentMaxClimb = 0.9f;
      st.agentMaxSlope = 40.0f;
      st.tileSize = 96;
      st.edgeMaxLen = 24;
      st.detailSampleDist = 8;
      st.detailSampleMaxError = 1.5f;
    }
#else
    (void)nav;
#endif
  }

 private:
  Scene& s;
  const MapData& m;
  const SnowSceneOptions& opt;
  GameObject* director = nullptr;
  // Null until BuildTrain has run; WirePlayerVolumes checks it before it looks for the train's
  // trigger boxes.
  GameObject* train = nullptr;
#ifdef FROSTRAIL_HAS_RENDER
  Palette pal;
#endif
#ifdef FROSTRAIL_HAS_RAIL
  // Route name to spline, filled in the first loop of BuildRails and not owning. Lookups use
  // operator[], which yields null for an unknown name, so links have to name routes that exist in
  // the map data.
  std::map<std::string, engine::RouteSpline*> splines;
  std::map<std::string, engine::SwitchSensor*> sensorsByRoute;
#endif

  void SetLayerNames() {
#ifdef FROSTRAIL_HAS_PHYSICS
    auto& world = s.engine().GetOrAddSystem<engine::PhysicsWorld>();
    world.SetLayerName(layers::kDefault, "Default");
    world.SetLayerName(layers::kIgnoreRaycast, "Ignore Raycast");
    world.SetLayerName(layers::kTerrain, "Terrain");
    world.SetLayerName(layers::kInteractable, "Interactable");
    world.SetLayerName(layers::kPlayer, "Player");
    world.SetLayerName(layers::kSteamTrain, "SteamTrain");
    world.SetLayerName(layers::kMonsterTrain, "MonsterTrain");
    world.SetLayerName(layers::kFpvCameraIgnore, "FPVCameraIgnore");
    world.SetLayerName(layers::kDestructibleByWeapon, "DestructibleByWeapon");
    world.SetLayerName(layers::kProps, "Props");
#endif
  }

  void BuildTerrain() {
    const Terrain& t = m.terrain;
    GameObject* root = s.CreateObject(names::kTerrainRoot);
    std::vector<GameObject*> tiles;
#ifdef FROSTRAIL_HAS_RENDER
    engine::TerrainTileSettings ts;
    ts.height = [&t](float x, float z) { return t.GridHeight(x, z); };
    ts.origin = {t.minX, t.minZ};
    ts.tilesX = t.tilesX();
    ts.tilesZ = t.tilesZ();
    ts.tileSize = t.tileSize;
    ts.cellsPerTile = kRenderCellsPerTile;
    ts.layer = t.tileLayer;
    ts.material = pal.snow;
    ts.namePrefix = "TerrainTile";
    ts.parent = &root->transform();
    tiles = engine::BuildTerrainTiles(s, ts);
#else
    // Without rendering the tiles are bare objects at the tile corners, made row by row, so the
    // colliders still have something to sit on. The corner is two-dimensional: its y is the world
    // z.
    for (int z = 0; z < t.tilesZ(); ++z) {
      for (int x = 0; x < t.tilesX(); ++x) {
        Vec2 c = t.TileCorner(x, z);
        tiles.push_back(Make(s, "TerrainTile_" + std::to_string(x) + "_" + std::to_string(z), &root->transform(),
                             {c.x, 0, c.y}, 0, t.tileLayer));
      }
    }
#endif
    // A row of cells has one more height sample than it has cells: a 250 m tile with 2 m cells has
    // 125 cells and 126 samples a side.
    int n = t.cellsPerTile() + 1;
    for (std::size_t i = 0; i < tiles.size(); ++i) {
      // Turns the list index back into tile coordinates, which only works while the list runs
      // through x first and then z. With 4 tiles in a row, index 6 is x = 2, z = 1. In another
      // order the tiles would get each other's heights.
      int x = static_cast<int>(i) % t.tilesX(), z = static_cast<int>(i) / t.tilesX();
      GameObject* tile = tiles[i];
      tile->SetTag(tags::kTerrain);
      tile->SetLayer(t.tileLayer);
#ifdef FROSTRAIL_HAS_PHYSICS
      tile->AddComponent<engine::HeightfieldCollider>(n, n, t.cellSize, t.TileHeights(x, z));
#else
      (void)x, (void)z, (void)n;
#endif
    }
  }

  // Works in passes. The routes and their splines come first, because a link may point to a route
  // that stands later in the list; then the default connections, one switch per link, one sensor
  // per incoming route, and finally the levers.
  void BuildRails() {
    GameObject* root = s.CreateObject(names::kRailsRoot);
    GameObject* switches = MakeLocal(s, "Switches", &root->transform(), Vec3(0), layers::kDefault);
    GameObject* sensors = MakeLocal(s, "Sensors", &root->transform(), Vec3(0), layers::kDefault);
    GameObject* levers = MakeLocal(s, "Levers", &root->transform(), Vec3(0), layers::kDefault);
    for (const Route& r : m.rails.routes) {
      GameObject* go = MakeLocal(s, r.name, &root->transform(), Vec3(0), layers::kDefault);
#ifdef FROSTRAIL_HAS_RAIL
      auto* spline = go->AddComponent<engine::RouteSpline>();
      std::vector<Vec3> pts;
      // Keeps every second sample as a spline point and then makes sure that the route's end is
      // included. Samples 0 to 5 give 0, 2, 4 and then 5; samples 0 to 4 already end on 4, which
      // the 1 mm test recognises. The route needs at least one sample.
      for (std::size_t i = 0; i < r.samples.size(); i += 2) pts.push_back(r.samples[i]);
      if (pts.empty() || glm::length(pts.back() - r.samples.back()) > 1e-3f) pts.push_back(r.samples.back());
      spline->SetPoints(std::move(pts), engine::RouteSpline::Space::World);
      splines[r.name] = spline;
#endif
#ifdef FROSTRAIL_HAS_RENDER
      BuildTrackMesh(go, r);
#endif
    }
#ifdef FROSTRAIL_HAS_RAIL
    // Default ways on: the fixed link, or a lever's right-hand branch.
    for (const Link& l : m.links) {
      // A lever's left-hand link is passed over here, so it cannot replace the right-hand default,
      // whatever order the links come in.
      if (l.lever.empty() || l.leverRight) splines[l.from]->next = engine::Ref<engine::RouteSpline>(splines[l.to]);
    }
#endif
    // One switch per way through a junction, one sensor near the end of each route into it.
    std::map<std::string, GameObject*> switchObjects;
    // The switch stands at the last sample of the incoming route and is stored under the link's
    // event name, which is the key the sensors use below. Event names therefore have to be unique,
    // and l.from has to name a known route.
    for (const Link& l : m.links) {
      const Route* from = m.FindRoute(l.from);
      Vec3 at = from->samples.back();
      GameObject* sw = Make(s, l.event, &switches->transform(), at);
      switchObjects[l.event] = sw;
#ifdef FROSTRAIL_HAS_RAIL
      auto* rs = sw->AddComponent<engine::RailSwitch>();
      rs->from = engine::Ref<engine::RouteSpline>(splines[l.from]);
      rs->to = engine::Ref<engine::RouteSpline>(splines[l.to]);
#endif
    }
    std::map<std::string, bool> sensed;
    for (const Link& l : m.links) {
      // Both branches of a lever start from the same route, so later links from it are skipped.
      // The result does not depend on which branch comes first: the event is named after the
      // lever, and the switch chosen is the right-hand one.
      if (sensed[l.from]) continue;
      sensed[l.from] = true;
      const Route* from = m.FindRoute(l.from);
      // Places the sensor 15 m before the end of the route, or at its start if the route is
      // shorter: 200 m gives 185, 10 m gives 0.
      float d = std::max(0.0f, from->length - 15.0f);
      // A fixed link's sensor raises "<from> to <to>"; a lever's sensor is named after its zone.
      std::string event = l.lever.empty() ? l.event : l.lever + " switch";
      GameObject* go = Make(s, event, &sensors->transform(), from->PointAt(d));
#ifdef FROSTRAIL_HAS_RAIL
      auto* sensor = go->AddComponent<engine::SwitchSensor>();
      sensor->route = engine::Ref<engine::RouteSpline>(splines[l.from]);
      sensor->distance = d;
      sensor->eventName = event;
      // For a lever this rebuilds the event name of the right-hand link, so the sensor starts with
      // the same branch as the spline's default. The text must match that link's event exactly,
      // because the object found under it is used at once.
      std::string first = l.lever.empty() ? l.event : l.from + " to " + m.FindLever(l.lever)->right;
      sensor->AddSwitch(switchObjects[first]->GetComponent<engine::RailSwitch>());
      sensorsByRoute[l.from] = sensor;
#else
      (void)go;
#endif
    }
    for (const Lever& lv : m.levers) {
      GameObject* go = Make(s, "Lever_" + lv.zone, &levers->transform(), lv.position, lv.yaw, layers::kInteractable);
      go->SetTag(tags::kInteractable);
      AddBoxCollider(go, {0.8f, 1.6f, 0.8f}, {0, 0.8f, 0});
      GameObject* handle = MakeLocal(s, "Handle", &go->transform(), {0, 0.9f, 0}, layers::kInteractable);
      handle->transform().SetLocalEulerAngles({0, 0, 25});
      GameObject* right = MakeLocal(s, "RightArrow", &go->transform(), {0.5f, 2.1f, 0}, layers::kDefault);
      GameObject* left = MakeLocal(s, "LeftArrow", &go->transform(), {-0.5f, 2.1f, 0}, layers::kDefault);
      GameObject* locked = MakeLocal(s, "CantBeChangedSign", &go->transform(), {0, 2.6f, 0}, layers::kDefault);
      locked->SetActive(false);
      // Only the right arrow starts visible, in step with the right-hand branch chosen as the
      // default way above.
      left->SetActive(false);
#ifdef FROSTRAIL_HAS_RENDER
      auto base = std::make_shared<Mesh>();
      base->Append(*Mesh::Box({0.6f, 0.5f, 0.6f}), Pose({0, 0.25f, 0}));
      base->Append(*Mesh::Cylinder(0.06f, 1.8f, 6), Pose({0, 1.1f, 0}));
      AddRenderer(go, base, pal.steel);
      AddRenderer(handle, BoxAt({0.1f, 0.9f, 0.1f}, {0, 0.45f, 0}), pal.locoTrim);
      AddRenderer(right, BoxAt({0.6f, 0.25f, 0.05f}, Vec3(0)), pal.marker);
      AddRenderer(left, BoxAt({0.6f, 0.25f, 0.05f}, Vec3(0)), pal.marker);
      AddRenderer(locked, BoxAt({0.9f, 0.5f, 0.05f}, Vec3(0)), pal.locoTrim);
#else
      (void)handle, (void)right;
#endif
    }
  }

#ifdef FROSTRAIL_HAS_RENDER
  void BuildTrackMesh(GameObject* go, const Route& r) {
    float half = m.rails.gauge * 0.5f;
    // The top of the profile is at 0, so the route's points describe the upper face of the rails
    // and the rails hang 0.15 below it.
    std::vector<engine::Vec2> railProfile = {{-0.05f, -0.15f}, {0.05f, -0.15f}, {0.05f, 0.0f}, {-0.05f, 0.0f}};
    std::vector<Vec3> leftPath, rightPath;
    auto mesh = std::make_shared<Mesh>();
    for (std::size_t i = 0; i < r.samples.size(); ++i) {
      // Sample i lies at i times the step, except that the last step may be shorter; the limit
      // keeps the last tangent within the route.
      float sd = std::min(r.length, static_cast<float>(i) * r.step);
      // Turns the direction of travel by a quarter turn in the horizontal plane: heading (0, 0, 1)
      // gives side (1, 0, 0). The height part of the tangent is dropped, so the two rails stay
      // level with each other.
      Vec3 t = r.TangentAt(sd), side(t.z, 0, -t.x);
      leftPath.push_back(r.samples[i] - side * half);
      rightPath.push_back(r.samples[i] + side * half);
    }
    mesh->Append(*Mesh::Extrude(railProfile, leftPath));
    mesh->Append(*Mesh::Extrude(railProfile, rightPath));
    AddRenderer(go, mesh, pal.steel);
    auto sleepers = std::make_shared<Mesh>();
    auto sleeper = Mesh::Box({m.rails.gauge + 0.9f, 0.16f, 0.28f});
    for (float d = 0.6f; d < r.length; d += 1.3f) {
      Vec3 p = r.PointAt(d), t = r.TangentAt(d);
      float yaw = std::atan2(t.x, t.z) * engine::kRad2Deg;
      // The sleeper is 0.16 high, so with its centre 0.23 below the route its top is at -0.15,
      // exactly where the rails have their underside.
      sleepers->Append(*sleeper, Pose(p - Vec3(0, 0.23f, 0), Yaw(yaw)));
    }
    // The sleepers need a different material from the rails, so they are drawn by a child object
    // with its own renderer.
    GameObject* sl = MakeLocal(s, "Sleepers", &go->transform(), Vec3(0), layers::kDefault);
    AddRenderer(sl, sleepers, pal.sleeper);
  }
#endif

  void BuildBridge() {
    const BridgeDesc& b = m.bridge;
    const Route* route = m.FindRoute(b.route);
    // The root stands in the middle of the span with no turn. The deck's vertices can therefore be
    // made local by subtracting its position alone.
    GameObject* root = Make(s, b.name, nullptr, (b.a + b.b) * 0.5f);
    root->SetActive(true);
    // The deck, as one walkable mesh along the span.
    std::vector<Vec3> verts;
    std::vector<int> tris;
    // Offsets from the route's height: the deck's top lies the rail height below it, less 5 cm.
    // With a rail height of 0.5 and a thickness of 0.6, the top is at -0.45 and the bottom at
    // -1.05.
    float half = b.deckWidth * 0.5f, top = -m.rails.railHeight + 0.05f, bottom = top - b.deckThickness;
    Vec3 origin = root->transform().position();
    int rows = 0;
    // Starts 3 m before the span, goes on to 3 m after it, and takes a cross-section every 2 m.
    // For a span from 100 to 120 that is 97 to 123, or 14 rows. The small addition keeps a
    // rounding error from dropping the last row.
    for (float d = b.s0 - 3; d <= b.s1 + 3 + 1e-3f; d += 2.0f, ++rows) {
      Vec3 p = route->PointAt(std::min(d, route->length)) - origin, t = route->TangentAt(d), side(t.z, 0, -t.x);
      verts.push_back(p + Vec3(0, top, 0) - side * half);
      verts.push_back(p + Vec3(0, top, 0) + side * half);
      verts.push_back(p + Vec3(0, bottom, 0) - side * half);
      verts.push_back(p + Vec3(0, bottom, 0) + side * half);
    }
    for (int i = 0; i + 1 < rows; ++i) {
      // A row has four vertices: top left, top right, bottom left, bottom right. Each pair of rows
      // is joined by eight triangles, 24 indices in all, and the two ends of the deck stay open.
      // The order of the corners sets the way a face looks, so keep it when editing the list.
      int a = i * 4, n = a + 4;
      // top (facing up), bottom, two sides
      for (int q : {a, n, a + 1, a + 1, n, n + 1, a + 2, a + 3, n + 2, a + 3, n + 3, n + 2, a, a + 2, n, n, a + 2,
                    n + 2, a + 1, n + 1, a + 3, a + 3, n + 1, n + 3}) {
        tris.push_back(q);
      }
    }
    // The player's walkable layers include this one, so the deck counts as ground although weapons
    // can destroy it.
    GameObject* deck = MakeLocal(s, "Deck", &root->transform(), Vec3(0), layers::kDestructibleByWeapon);
#ifdef FROSTRAIL_HAS_PHYSICS
    deck->AddComponent<engine::MeshCollider>(verts, tris);
#endif
#ifdef FROSTRAIL_HAS_DESTRUCTION
    // The fifth body the explosion brings down: the deck itself.
    auto* dd = deck->AddComponent<engine::Destructible>();
    dd->size = {b.deckWidth, b.deckThickness, glm::length(b.b - b.a)};
    dd->fragmentCount = 24;
#endif
#ifdef FROSTRAIL_HAS_RENDER
    {
      auto mesh = std::make_shared<Mesh>();
      // The drawn mesh repeats the vertices for each triangle, which gives hard edges between top
      // and sides; the collider above keeps the shared ones.
      for (int v : tris) {
        mesh->indices.push_back(static_cast<std::uint32_t>(mesh->positions.size()));
        mesh->positions.push_back(verts[v]);
      }
      mesh->RecalculateNormals();
      AddRenderer(deck, mesh, pal.woodDark);
    }
#endif
    for (std::size_t i = 0; i < b.pillarTops.size(); ++i) {
      Vec3 top3 = b.pillarTops[i];
      // The extra metre goes into the ground, because the centre below is measured from the top.
      // With the top at 20 and the bottom at 8, h is 13, the centre is at 13.5 and the pillar
      // reaches from 7 to 20.
      float h = top3.y - b.pillarBottoms[i] + 1.0f;
      GameObject* p = Make(s, "Pillar_" + std::to_string(i + 1), &root->transform(),
                           {top3.x, top3.y - h * 0.5f, top3.z}, 0, layers::kInteractable);
      p->SetTag(tags::kInteractable);
      Vec3 size(2.4f, h, 2.4f);
      AddBoxCollider(p, size, Vec3(0));
      MarkObstacle(p);
#ifdef FROSTRAIL_HAS_DESTRUCTION
      auto* d = p->AddComponent<engine::Destructible>();
      d->size = size;
      d->fragmentCount = 10;
#endif
      // Sits 2.5 above the pillar's lower end and just outside its face: the face is at -1.2, the
      // model's centre at -1.3. It stays hidden for now.
      GameObject* bomb = MakeLocal(s, "BombModel", &p->transform(), {0, -h * 0.5f + 2.5f, -1.3f}, layers::kDefault);
      bomb->SetActive(false);
      GameObject* vfx = MakeLocal(s, "ExplosionVFX", &p->transform(), {0, -h * 0.5f + 2.5f, 0}, layers::kDefault);
      (void)vfx;
#ifdef FROSTRAIL_HAS_RENDER
      AddRenderer(p, Mesh::Box(size), pal.stone);
      AddRenderer(bomb, BoxAt({0.8f, 0.5f, 0.4f}, Vec3(0)), pal.locoTrim);
#endif
    }
    // The zone the train must cross and leave before the bridge can blow.
    Vec3 mid = (b.a + b.b) * 0.5f;
    float len = glm::length(b.b - b.a);
    Vec3 dir = glm::normalize(b.b - b.a);
    // The yaw lays the box's z axis along the span. The zone is a trigger that reaches 3 m past
    // both ends and 1 m past each side of the deck.
    GameObject* zone = Make(s, "BridgeZone", &root->transform(), mid + Vec3(0, 2.5f, 0),
                            std::atan2(dir.x, dir.z) * engine::kRad2Deg, layers::kIgnoreRaycast);
    AddBoxCollider(zone, {b.deckWidth + 2, 7, len + 6}, Vec3(0), true);
    // WirePlayerVolumes looks this object up as "Bridge/Footsteps_Bridge", so this name and the
    // bridge's name in the map data must keep matching that path.
    GameObject* foot = Make(s, "Footsteps_Bridge", &root->transform(), mid + Vec3(0, 1.5f, 0),
                            std::atan2(dir.x, dir.z) * engine::kRad2Deg, layers::kIgnoreRaycast);
    AddBoxCollider(foot, {b.deckWidth, 3, len}, Vec3(0), true);
  }

  void BuildHouses() {
    GameObject* root = s.CreateObject("Buildings");
    for (const House& h : m.houses) {
      GameObject* go = Make(s, h.name, &root->transform(), h.position, h.yaw, layers::kDefault);
      // Only the walls are cut out of the navigation mesh: the guide walks in, and doors open.
      GameObject* shell = MakeLocal(s, "Walls", &go->transform(), Vec3(0), layers::kDefault);
      MarkObstacle(shell);
      const Vec3& z = h.size;
      float t = 0.3f;  // wall thickness
      // The middle of the wall that holds the door. "south" puts it on the negative side, any
      // other value on the positive one: a house 8 deep with a south door gives -3.85.
      float doorZ = (h.door.side == "south" ? -1.0f : 1.0f) * (z.z * 0.5f - t * 0.5f);
      // What is left of the front wall on either side of the door: a 6 wide house with a 1.2 wide
      // door leaves 2.4 each. The door must be narrower than the house.
      float sideW = (z.x - h.door.width) * 0.5f;
      struct Piece {
        Vec3 size, center;
      };
      // Two side walls, the wall opposite the door, the two pieces beside the door and the lintel
      // above it. The opening is simply the space these boxes leave free.
      std::vector<Piece> walls = {
          {{t, z.y, z.z}, {-z.x * 0.5f + t * 0.5f, z.y * 0.5f, 0}},
          {{t, z.y, z.z}, {z.x * 0.5f - t * 0.5f, z.y * 0.5f, 0}},
          {{z.x, z.y, t}, {0, z.y * 0.5f, -doorZ}},
          {{sideW, z.y, t}, {-z.x * 0.5f + sideW * 0.5f, z.y * 0.5f, doorZ}},
          {{sideW, z.y, t}, {z.x * 0.5f - sideW * 0.5f, z.y * 0.5f, doorZ}},
          {{h.door.width, z.y - h.door.height, t}, {0, h.door.height + (z.y - h.door.height) * 0.5f, doorZ}},
      };
      // Foundation down into the slope, floor, roof.
      std::vector<Piece> solid = {{{z.x, 2.0f, z.z}, {0, -1.0f, 0}}, {{z.x + 0.8f, 0.3f, z.z + 0.8f}, {0, z.y + 0.15f, 0}}};
      for (const Piece& p : walls) AddBoxCollider(shell, p.size, p.center);
      // The roof slab goes on the shell, which is cut out of the navigation mesh, and the
      // foundation on the house itself. That way the floor stays available to walkers.
      AddBoxCollider(shell, solid[1].size, solid[1].center);
      AddBoxCollider(go, solid[0].size, solid[0].center);
#ifdef FROSTRAIL_HAS_RENDER
      auto wallMesh = std::make_shared<Mesh>();
      for (const Piece& p : walls) wallMesh->Append(*Mesh::Box(p.size), Pose(p.center));
      wallMesh->Append(*Mesh::Box(solid[0].size), Pose(solid[0].center));
      AddRenderer(shell, wallMesh, pal.wood);
      auto roofMesh = std::make_shared<Mesh>();
      // The slope is the length of a roof half, including the 0.5 overhang. For a 6 wide house the
      // run is 3.5, the slope about 3.96 and the ridge about 1.86 above the walls; each half is
      // centred at half of that rise.
      float pitch = 28.0f, run = z.x * 0.5f + 0.5f, slope = run / std::cos(pitch * engine::kDeg2Rad);
      for (float sgn : {-1.0f, 1.0f}) {
        Quat q = engine::QuatFromEuler({0, 0, -sgn * pitch});
        Vec3 c(sgn * run * 0.5f, z.y + std::tan(pitch * engine::kDeg2Rad) * run * 0.5f + 0.1f, 0);
        roofMesh->Append(*Mesh::Box({slope, 0.25f, z.z + 1.0f}), Pose(c, q));
      }
      GameObject* roof = MakeLocal(s, "Roof", &go->transform(), Vec3(0), layers::kDefault);
      AddRenderer(roof, roofMesh, h.name == "BigTrainHouse" ? pal.roofSnow : pal.roof);
#endif
      BuildDoor(go, h, doorZ);
      if (h.hiddenAtStart) go->SetActive(false);
    }
  }

  // Chooses the door's structure by its kind; a kind that matches none of the tests becomes an
  // ordinary hinged door. The door is a child of the house, so it turns with the house and is
  // hidden with it.
  void BuildDoor(GameObject* house, const House& h, float doorZ) {
    const DoorDesc& d = h.door;
    float outward = h.door.side == "south" ? -1.0f : 1.0f;
    // Moves the door 0.2 outward from the middle of the 0.3 thick wall, so the leaf stands at the
    // outer face and not inside the opening.
    Vec3 opening(0, 0, doorZ + outward * 0.2f);
    Vec3 leafSize(d.width, d.height, 0.12f);
    // The collider sits on the door object (the pivot): the interaction ray's hit
    // then carries the door's tag and components.
    auto leaf = [&](GameObject* pivot, const Vec3& local, float width, int layer) {
      GameObject* l = MakeLocal(s, "Leaf", &pivot->transform(), local, layer);
      AddBoxCollider(pivot, {width, d.height, 0.12f}, local + Vec3(0, d.height * 0.5f, 0));
#ifdef FROSTRAIL_HAS_RENDER
      AddRenderer(l, BoxAt({width, d.height, 0.12f}, {0, d.height * 0.5f, 0}), pal.woodDark);
#endif
      return l;
    };
    if (d.kind == "shootable") {
      // This door gets neither the tag nor the door component, and its layer is outside the
      // interaction mask. The player can shoot it but not use it by hand.
      GameObject* door = MakeLocal(s, d.name, &house->transform(), opening, layers::kDestructibleByWeapon);
      AddBoxCollider(door, leafSize, {0, d.height * 0.5f, 0});
#ifdef FROSTRAIL_HAS_DESTRUCTION
      auto* dd = door->AddComponent<engine::Destructible>();
      dd->size = leafSize;
      dd->center = {0, d.height * 0.5f, 0};
      dd->fragmentCount = 16;
#endif
#ifdef FROSTRAIL_HAS_RENDER
      AddRenderer(door, BoxAt(leafSize, {0, d.height * 0.5f, 0}), pal.steel);
#endif
      return;
    }
    int layer = layers::kInteractable;
    if (d.kind == "double") {
      GameObject* door = MakeLocal(s, d.name, &house->transform(), opening, layer);
      door->SetTag(tags::kInteractable);
      // The pivots stand at the outer edges and the leaves reach inward. For a width of 3 the left
      // pivot is at -1.5 and its leaf, 1.5 wide, is centred 0.75 to the right, so it ends in the
      // middle. Each half has its own door state.
      for (float sgn : {-1.0f, 1.0f}) {
        GameObject* pivot = MakeLocal(s, sgn < 0 ? "LeftDoor" : "RightDoor", &door->transform(),
                                      {sgn * d.width * 0.5f, 0, 0}, layer);
        pivot->SetTag(tags::kInteractable);
        leaf(pivot, {-sgn * d.width * 0.25f, 0, 0}, d.width * 0.5f, layer);
        MakeUsableDoor(pivot);
      }
      return;
    }
    if (d.kind == "slide") {
      GameObject* door = MakeLocal(s, d.name, &house->transform(), opening, layer);
      door->SetTag(tags::kInteractable);
      GameObject* panel = MakeLocal(s, "Panel", &door->transform(), Vec3(0), layer);
      // The collider is on the door object and the panel is only its visible part, so it is the
      // door object that a ray hits and that has to be moved.
      AddBoxCollider(door, leafSize, {0, d.height * 0.5f, 0});
      MakeUsableDoor(door);
#ifdef FROSTRAIL_HAS_RENDER
      AddRenderer(panel, BoxAt(leafSize, {0, d.height * 0.5f, 0}), pal.woodDark);
#endif
      return;
    }
    // Hinged at the left edge of the opening; the leaf swings outward.
    GameObject* pivot = MakeLocal(s, d.name, &house->transform(), opening + Vec3(-d.width * 0.5f, 0, 0), layer);
    pivot->SetTag(tags::kInteractable);
    if (d.kind == "bigHinged") {
      // The guide opens it by turning it to (0, 20, 0): closed it stands at -70.
      pivot->SetLayer(layers::kDefault);
      pivot->SetTag("Untagged");
      pivot->transform().SetLocalEulerAngles({0, -70, 0});
      GameObject* arm = MakeLocal(s, "Arm", &pivot->transform(), Vec3(0), layers::kDefault);
      // Cancels the pivot's -70, so the leaf closes the opening flat. When the pivot is turned to
      // 20, the leaf stands at 20 + 70 = 90 degrees, fully open. The two angles have to be changed
      // together.
      arm->transform().SetLocalEulerAngles({0, 70, 0});
      leaf(arm, {d.width * 0.5f, 0, 0}, d.width, layers::kDefault);
      return;
    }
    leaf(pivot, {d.width * 0.5f, 0, 0}, d.width, layer);
    MakeUsableDoor(pivot);
  }

  // A house door the player can use: the door state, and through it the tag and
  // a plain interactable for its prompt.
  void MakeUsableDoor(GameObject* door) {
#ifdef FROSTRAIL_HAS_GAME
    door->AddComponent<frostrail::DoorManaging>();
#else
    (void)door;
#endif
  }

  void BuildProps() {
    GameObject* root = s.CreateObject("Props");
    for (const PropDesc& p : m.props) {
      GameObject* go = Make(s, p.name, &root->transform(), p.position, p.yaw, layers::kProps);
#ifdef FROSTRAIL_HAS_RENDER
      if (p.kind == "table") {
        auto mesh = std::make_shared<Mesh>();
        mesh->Append(*Mesh::Box({2.6f, 0.1f, 1.0f}), Pose({0, 0.95f, 0}));
        for (float x : {-1.2f, 1.2f}) {
          for (float z : {-0.4f, 0.4f}) mesh->Append(*Mesh::Box({0.1f, 0.9f, 0.1f}), Pose({x, 0.45f, z}));
        }
        AddRenderer(go, mesh, pal.wood);
      } else if (p.kind == "launcher") {
        AddRenderer(go, BoxAt({1.4f, 0.25f, 0.25f}, Vec3(0)), pal.locoTrim);
      } else if (p.kind == "fireThrower") {
        AddRenderer(go, BoxAt({1.2f, 0.3f, 0.3f}, Vec3(0)), pal.steel);
      } else if (p.kind == "fire") {
        AddRenderer(go, Cone(3.0f, 4.0f, 6), pal.fire);
        go->SetActive(false);  // started by the story
      } else if (p.kind == "rocks") {
        auto mesh = std::make_shared<Mesh>();
        for (int i = 0; i < std::max(1, p.count); ++i) {
          // Steps of 1.9 radians scatter the rocks around a circle of radius 3, and the sizes
          // repeat as 1.6, 2.0 and 2.4. A count of zero still gives one rock.
          float a = i * 1.9f;
          mesh->Append(*Mesh::Sphere(1.6f + 0.4f * (i % 3), 6, 8), Pose({std::cos(a) * 3, 0, std::sin(a) * 3}));
        }
        GameObject* rocks = MakeLocal(s, "Rocks", &go->transform(), Vec3(0), layers::kProps);
        AddRenderer(rocks, mesh, pal.stone);
      }
#endif
      if (p.kind == "light") go->SetActive(true);
      if (p.kind == "rocks") {
        // A ledge the rocks rest on until the blast pulls them down.
        GameObject* ledge = MakeLocal(s, "Ledge", &go->transform(), {0, -1.6f, 0}, layers::kProps);
        AddBoxCollider(ledge, {10, 0.8f, 10}, Vec3(0));
      }
    }
  }

  void BuildItems() {
    GameObject* root = s.CreateObject("Items");
    std::map<std::string, GameObject*> groups;
    for (const ItemDesc& it : m.items) {
      Transform* parent = &root->transform();
      if (!it.group.empty()) {
        // The group object is made when its first item appears. It sits at the origin, and the
        // items are placed in world space, so grouping does not shift them.
        if (!groups[it.group]) groups[it.group] = MakeLocal(s, it.group, &root->transform(), Vec3(0), layers::kDefault);
        parent = &groups[it.group]->transform();
      }
      GameObject* go = Make(s, it.name, parent, it.position, 0, layers::kInteractable);
      go->SetTag(tags::kInteractable);
      Vec3 size = it.kind == "lockedBox" ? Vec3(1.0f, 0.6f, 0.7f) : Vec3(0.5f, 0.3f, 0.4f);
      if (it.itemUniqueID == "houseKey1") size = {0.3f, 0.1f, 0.1f};
      // The collider is 0.1 larger than the item on each side, which makes small things easier to
      // aim at: the 0.3 by 0.1 by 0.1 key gets a box of 0.5 by 0.3 by 0.3.
      AddBoxCollider(go, size + Vec3(0.2f), Vec3(0));
#ifdef FROSTRAIL_HAS_RENDER
      AddRenderer(go, Mesh::Box(size), pal.Own({0.7f, 0.55f, 0.25f, 1}, it.name + "Mat"));
      if (it.kind == "lockedBox") {
        // The lid's pivot is on the upper back edge of the box and its mesh is moved forward by
        // half the depth, so turning the object opens the lid like a hinge.
        GameObject* lid = MakeLocal(s, "Lid", &go->transform(), {0, size.y * 0.5f, -size.z * 0.5f}, layers::kInteractable);
        AddRenderer(lid, BoxAt({size.x, 0.1f, size.z}, {0, 0.05f, size.z * 0.5f}), pal.woodDark);
        GameObject* content = MakeLocal(s, "Contents", &go->transform(), Vec3(0), layers::kInteractable);
        AddRenderer(content, BoxAt({0.8f, 0.3f, 0.2f}, {0, 0.05f, 0}), pal.locoTrim);
      }
#endif
      // An item in a group stays active itself, because its group is hidden below; switching on
      // the group then shows its items together.
      if (it.hiddenAtStart && it.group.empty()) go->SetActive(false);
    }
    for (auto& [name, g] : groups) g->SetActive(false);  // the bombs appear with Orrin's fourth speech
  }

  void BuildPlates() {
    GameObject* root = s.CreateObject("MetalPlates");
#ifdef FROSTRAIL_HAS_RENDER
    auto mat = pal.Own({0.7f, 0.72f, 0.78f, 1}, "MetalPlateMat");
#endif
    for (const Plate& p : m.plates) {
      GameObject* go = Make(s, p.name, &root->transform(), p.position, 0, layers::kInteractable);
      go->SetTag(tags::kInteractable);
      // Much taller than the 0.08 thick plate and a little wider, so the interaction ray can hit
      // it from a flat angle.
      AddBoxCollider(go, {0.9f, 0.4f, 0.9f}, Vec3(0));
#ifdef FROSTRAIL_HAS_RENDER
      AddRenderer(go, Mesh::Box({0.7f, 0.08f, 0.7f}), mat);
#endif
    }
  }

  void BuildVolumes() {
    GameObject* root = s.CreateObject("Volumes");
    for (const VolumeDesc& v : m.volumes) {
      // The object's name matters: WirePlayerVolumes finds the volume again as "Volumes/" plus
      // this name. The layer keeps triggers out of the way of ordinary rays.
      GameObject* go = Make(s, v.name, &root->transform(), v.center, v.yaw, layers::kIgnoreRaycast);
      if (v.kind == "boundary") {
        // Four walls around the first area: solid for the player, not a trigger.
        go->SetLayer(layers::kDefault);
        float t = 1.0f;
        const Vec3& z = v.size;
        // The walls are centred on the faces of the volume, so half of their 1 m thickness stands
        // inside it. There is no floor and no ceiling.
        AddBoxCollider(go, {z.x, z.y, t}, {0, 0, z.z * 0.5f});
        AddBoxCollider(go, {z.x, z.y, t}, {0, 0, -z.z * 0.5f});
        AddBoxCollider(go, {t, z.y, z.z}, {z.x * 0.5f, 0, 0});
        AddBoxCollider(go, {t, z.y, z.z}, {-z.x * 0.5f, 0, 0});
        continue;
      }
      AddBoxCollider(go, v.size, Vec3(0), true);
    }
  }

  void BuildPoints() {
    GameObject* root = s.CreateObject("Points");
    std::map<std::string, GameObject*> groups;
    // Returns the folder for a kind of place and creates it on first use. A kind that is not in
    // the table goes to "Other", so new kinds in the map data still get a home.
    auto group = [&](const std::string& kind) {
      static const std::map<std::string, std::string> folder = {
          {"story", "Story"}, {"guide", "Guide"},   {"npc", "Characters"}, {"lookAt", "LookAt"},
          {"item", "Items"},  {"monster", "Monster"}, {"patrol", "Patrol"}, {"hide", "Hide"},
          {"camera", "Cameras"}, {"marker", "Markers"}, {"tutorial", "Tutorial"}};
      auto it = folder.find(kind);
      std::string n = it == folder.end() ? "Other" : it->second;
      if (!groups[n]) groups[n] = MakeLocal(s, n, &root->transform(), Vec3(0), layers::kDefault);
      return &groups[n]->transform();
    };
    for (const Place& p : m.places) {
      GameObject* go = Make(s, p.name, group(p.kind), p.position, p.yaw);
      if (p.kind == "camera") {
        // Make sets the yaw alone; a camera also needs its pitch, so its rotation is written
        // again.
        go->transform().SetRotation(engine::QuatFromEuler({p.pitch, p.yaw, 0}));
#ifdef FROSTRAIL_HAS_RENDER
        go->AddComponent<engine::CameraShot>();
#endif
        // Camera places start switched off, so none of them is an active shot when the scene
        // begins.
        go->SetActive(false);
      }
#ifdef FROSTRAIL_HAS_RENDER
      if (p.kind == "marker") {
        // The objective marker's canvas stands here; the story shows it.
        GameObject* canvas = MakeLocal(s, "DistanceCanvas", &go->transform(), Vec3(0), layers::kDefault);
        AddRenderer(canvas, Cone(0.6f, -1.2f, 4), pal.marker);
        canvas->SetActive(false);
      }
#endif
    }
    // The bridge cut-scene: the monster is put at the far end and driven across.
    const BridgeDesc& b = m.bridge;
    Vec3 dir = glm::normalize(b.b - b.a);
    // Moves both points 14 m away from the bridge along its line: ends at z = 100 and 140 give 86
    // and 154. Their heights are then taken from the terrain, since the line through the bridge's
    // ends says nothing about the ground there.
    Vec3 near = b.a - dir * 14.0f, far = b.b + dir * 14.0f;
    near.y = m.terrain.GridHeight(near.x, near.z);
    far.y = m.terrain.GridHeight(far.x, far.z);
    Make(s, "BridgeTeleportPoint", group("monster"), near, std::atan2(dir.x, dir.z) * engine::kRad2Deg);
    Make(s, "BridgeTargetPoint", group("monster"), far, std::atan2(dir.x, dir.z) * engine::kRad2Deg);
  }

  void BuildTrees() {
    const Terrain& t = m.terrain;
    GameObject* root = s.CreateObject("Trees");
    // Holds pointers into the map's tree list, which is valid because the data is not changed
    // while the scene is built.
    std::map<std::pair<int, int>, std::vector<const Tree*>> byTile;
    for (const Tree& tr : m.trees) {
      // The clamp keeps a tree on the outer edge in the last tile. With minX = -500, 4 tiles of
      // 250 and x = 500 the division gives 4, which becomes 3.
      int x = std::clamp(static_cast<int>((tr.base.x - t.minX) / t.tileSize), 0, t.tilesX() - 1);
      int z = std::clamp(static_cast<int>((tr.base.z - t.minZ) / t.tileSize), 0, t.tilesZ() - 1);
      byTile[{x, z}].push_back(&tr);
    }
#ifdef FROSTRAIL_HAS_RENDER
    auto cone = Cone(1.0f, 1.0f, 7);
    auto trunk = Mesh::Cylinder(0.25f, 1.0f, 6);
#endif
    for (auto& [tile, list] : byTile) {
      Vec2 c = t.TileCorner(tile.first, tile.second);
      // One object per tile collects its trees, so the trees of a tile are drawn with two meshes
      // instead of two per tree. The object stands at the tile's corner, and the trees are stored
      // relative to it.
      GameObject* go = Make(s, "Trees_" + std::to_string(tile.first) + "_" + std::to_string(tile.second),
                            &root->transform(), {c.x, 0, c.y}, 0, layers::kProps);
      MarkObstacle(go);
#ifdef FROSTRAIL_HAS_RENDER
      auto needles = std::make_shared<Mesh>(), trunks = std::make_shared<Mesh>();
#endif
      for (const Tree* tr : list) {
        Vec3 local = tr->base - Vec3(c.x, 0, c.y);
#ifdef FROSTRAIL_HAS_PHYSICS
        // The capsule covers the trunk and has the same size for every tree; its centre at 1.5
        // puts the lower end of the 3 m height on the ground.
        go->AddComponent<engine::CapsuleCollider>(0.35f, 3.0f, local + Vec3(0, 1.5f, 0));
#endif
#ifdef FROSTRAIL_HAS_RENDER
        float h = tr->height;
        // A cylinder of height 1 is stretched to 0.3 of the tree's height and raised by half of
        // that, so it starts at the ground. A tree 10 high gets a trunk from 0 to 3.
        trunks->Append(*trunk, Pose(local + Vec3(0, h * 0.15f, 0), engine::kQuatIdentity, {1, h * 0.3f, 1}));
        for (int k = 0; k < 3; ++k) {
          // Three overlapping cones that get smaller upwards. With height 10 and radius 2 they
          // start at 2.2, 4.4 and 6.6, are 5.5, 4.7 and 3.9 high, and have radii of 2, 1.5 and 1.
          float r = tr->radius * (1.0f - 0.25f * k), ch = h * (0.55f - 0.08f * k);
          needles->Append(*cone, Pose(local + Vec3(0, h * (0.22f + 0.22f * k), 0), engine::kQuatIdentity, {r, ch, r}));
        }
#endif
      }
#ifdef FROSTRAIL_HAS_RENDER
      AddRenderer(go, needles, pal.pine);
      GameObject* tk = MakeLocal(s, "Trunks", &go->transform(), Vec3(0), layers::kProps);
      AddRenderer(tk, trunks, pal.woodDark);
#endif
    }
  }

  // The position is where the feet stand. A figure built as an agent also gets a separate
  // destination object that it follows.
  GameObject* Figure(const std::string& name, const Vec3& at, float yaw, bool agent) {
    GameObject* go = Make(s, name, nullptr, at, yaw, layers::kDefault);
#ifdef FROSTRAIL_HAS_RENDER
    auto body = std::make_shared<Mesh>();
    body->Append(*Mesh::Capsule(0.32f, 1.3f, 8), Pose({0, 0.75f, 0}));
    AddRenderer(go, body, pal.cloth);
    GameObject* head = MakeLocal(s, "Head", &go->transform(), {0, 1.62f, 0}, layers::kDefault);
    AddRenderer(head, Mesh::Sphere(0.2f, 6, 8), pal.skin);
#endif
#ifdef FROSTRAIL_HAS_NAV
    if (agent) {
      auto* a = go->AddComponent<engine::NavAgent>();
      // Without the scene's mesh an agent would build a default one on first use.
      a->SetEnabled(opt.buildNavMesh);
      a->SetMaxSpeed(5);
      // Starts at the figure's own position, so the agent has nowhere to go until this object is
      // moved. It has no parent; as a child of the figure it would move along with it and never be
      // reached.
      GameObject* dest = Make(s, name + "AIDestination", nullptr, at);
      a->SetTarget(engine::Ref<GameObject>(dest));
    }
#else
    (void)agent;
#endif
    MakeLocal(s, "LookAtTarget", &go->transform(), {0, 1.6f, 0}, layers::kDefault);
    GameObject* down = MakeLocal(s, "DownIndicator", &go->transform(), {0, 2.6f, 0}, layers::kDefault);
#ifdef FROSTRAIL_HAS_RENDER
    AddRenderer(down, Cone(0.3f, -0.6f, 4), pal.marker);
#endif
    down->SetActive(false);
    return go;
  }

  // The three places have to be in the map data, as they are used without a check. Only the first
  // figure is an agent and can walk; the other two stay at their stands.
  void BuildCharacters() {
    const Place* w = m.FindPlace("WendelStart");
    const Place* o = m.FindPlace("OrrinStand");
    const Place* t = m.FindPlace("TobiahStand");
    Figure(names::kWendel, w->position, w->yaw, true);
    Figure("Orrin", o->position, o->yaw, false);
    Figure("Tobiah", t->position, t->yaw, false);
  }

  void BuildTrain() {
    const TrainStart* fresh = m.StartForCheckpoint(1);
    const Route* route = m.FindRoute(fresh ? fresh->route : m.rails.routes.front().name);
    // Without a start for checkpoint 1 the train begins at distance 0 of the first route in the
    // map.
    float dist = fresh ? fresh->distance : 0;
    Vec3 at = route->PointAt(dist), dir = route->TangentAt(dist);
    train = Make(s, names::kSteamTrain, nullptr, at, std::atan2(dir.x, dir.z) * engine::kRad2Deg,
                 layers::kSteamTrain);
    train->SetTag(tags::kSteamTrain);
    AddKinematicBody(train);
    // Chassis, boiler and cab, tender-wagon with the gun platform.
    AddBoxCollider(train, {2.8f, 1.2f, 24.0f}, {0, 1.0f, -1.5f});
    AddBoxCollider(train, {2.2f, 2.2f, 8.0f}, {0, 2.7f, 6.0f});
    AddBoxCollider(train, {2.9f, 0.2f, 3.8f}, {0, 1.95f, 0.0f});  // cab floor
#ifdef FROSTRAIL_HAS_RAIL
    auto* loco = train->AddComponent<engine::Locomotive>();
    loco->routes.emplace_back(splines[route->name]);
    // Uses the same route and distance as the object's first position above, so the locomotive
    // does not jump when it takes over. Index 0 is the single route added in the line before.
    loco->SetCustomStart(0, dist);
#endif
#ifdef FROSTRAIL_HAS_RENDER
    auto body = std::make_shared<Mesh>(), trim = std::make_shared<Mesh>();
    Quat alongZ = engine::QuatFromEuler({90, 0, 0});
    body->Append(*Mesh::Box({2.4f, 0.9f, 24.0f}), Pose({0, 0.95f, -1.5f}));
    body->Append(*Mesh::Cylinder(1.1f, 8.4f, 12), Pose({0, 2.7f, 6.0f}, alongZ));
    body->Append(*Mesh::Cylinder(0.35f, 1.6f, 8), Pose({0, 4.3f, 8.8f}));  // chimney
    body->Append(*Mesh::Box({3.0f, 0.25f, 3.8f}), Pose({0, 4.6f, 0}));      // cab roof
    for (float x : {-1.4f, 1.4f}) {
      body->Append(*Mesh::Box({0.12f, 2.6f, 0.2f}), Pose({x, 3.2f, 1.8f}));
      body->Append(*Mesh::Box({0.12f, 2.6f, 0.2f}), Pose({x, 3.2f, -1.8f}));
    }
    body->Append(*Mesh::Box({2.8f, 1.3f, 0.15f}), Pose({0, 2.6f, 1.85f}));   // cab front
    body->Append(*Mesh::Box({2.8f, 0.5f, 9.5f}), Pose({0, 2.1f, -7.5f}));    // wagon bed
    body->Append(*Mesh::Cylinder(0.9f, 1.0f, 10), Pose({0, 2.85f, -7.5f}));  // gun ring
    for (float z : {-11.5f, -8.0f, -4.0f, 2.5f, 5.5f, 8.5f}) {
      // The wheels' axes are turned from upright to sideways. Radius and height are both 0.55, so
      // the wheels touch y = 0, the level of the route and of the rails' upper face.
      for (float x : {-1.1f, 1.1f}) trim->Append(*Mesh::Cylinder(0.55f, 0.2f, 10), Pose({x, 0.55f, z}, engine::QuatFromEuler({0, 0, 90})));
    }
    trim->Append(*Mesh::Box({2.5f, 0.3f, 0.3f}), Pose({0, 1.3f, 10.4f}));  // buffer beam
    AddRenderer(train, body, pal.loco);
    GameObject* wheels = MakeLocal(s, "Wheels", &train->transform(), Vec3(0), layers::kSteamTrain);
    AddRenderer(wheels, trim, pal.locoTrim);
#endif
    // Points the train's and the story's components use, riding with the train.
    for (const auto& [name, local] : m.train.points) {
      MakeLocal(s, name, &train->transform(), local, layers::kSteamTrain);
    }
    for (const LocalPoints::Box& b : m.train.boxes) {
      // Made as plain triggers here; WirePlayerVolumes finds them by name after the player is
      // built and adds the component that reports the player's presence.
      GameObject* d = MakeLocal(s, b.name, &train->transform(), b.center, layers::kIgnoreRaycast);
      AddBoxCollider(d, b.size, Vec3(0), true);
    }
    // Cab controls and spots are interactable: the ray finds them on their layer.
    for (const char* n : {"EnginesSwitch", "AccelerationLever", "EmergencyBrakesLever", "UpgradesCase", "WeaponRack",
                          "GunPlatformSpot", "GetInSpotLeft", "GetInSpotRight"}) {
      Transform* t = train->transform().Find(n);
      // The map data decides which of these points exist; a name without a point is skipped.
      if (!t) continue;
      t->gameObject().SetLayer(layers::kInteractable);
      t->gameObject().SetTag(tags::kInteractable);
      AddBoxCollider(&t->gameObject(), {0.5f, 0.6f, 0.5f}, Vec3(0));
#ifdef FROSTRAIL_HAS_RENDER
      GameObject* model = MakeLocal(s, "Model", t, Vec3(0), layers::kInteractable);
      AddRenderer(model, Mesh::Box({0.25f, 0.45f, 0.25f}), pal.Own({0.75f, 0.6f, 0.2f, 1}, std::string(n) + "Mat"));
#endif
    }
    for (const char* cam : {"GunPlatformCam", "TutoStepNineCam", "WendelEndingCam"}) {
      if (Transform* t = train->transform().Find(cam)) {
#ifdef FROSTRAIL_HAS_RENDER
        t->gameObject().AddComponent<engine::CameraShot>();
#endif
        t->gameObject().SetActive(false);
      }
    }
  }

  void BuildMonster() {
#ifdef FROSTRAIL_HAS_GAME
    BuildSnowMonster(s, m, opt.buildNavMesh, pal.monsterBlue, pal.monsterRed, pal.monsterDark);
#endif
  }

#ifdef FROSTRAIL_HAS_GAME
  // The volumes that report the player: safe zones, footstep surfaces, and the
  // train's presence detectors.
  void WirePlayerVolumes(const frostrail::PlayerRig& rig) {
    auto surfaceOf = [](const std::string& name) {
      if (name == "wood") return frostrail::FootstepSurface::Wood;
      if (name == "metal") return frostrail::FootstepSurface::Metal;
      // Any name other than "wood" and "metal" counts as snow, including a volume that names no
      // surface.
      return frostrail::FootstepSurface::Snow;
    };
    for (const VolumeDesc& v : m.volumes) {
      GameObject* go = s.Find(std::string("Volumes/") + v.name);
      if (!go) continue;
      if (v.kind == "safeZone") go->AddComponent<frostrail::PlayerSafeZoneDetector>();
      if (v.kind == "footstepZone") AddFootstepZone(go, surfaceOf(v.surface), rig);
    }
    if (GameObject* bridge = s.Find("Bridge/Footsteps_Bridge")) {
      AddFootstepZone(bridge, frostrail::FootstepSurface::Wood, rig);
    }
    // The trigger boxes are children of the train and not of the volumes root, so they are looked
    // up there.
    if (train) {
      for (const LocalPoints::Box& b : m.train.boxes) {
        if (Transform* t = train->transform().Find(b.name)) t->gameObject().AddComponent<frostrail::IsInTriggerStayWithPlayer>();
      }
    }
  }

  // Metal uses a flag that selects settings the player already has. The other surfaces get
  // settings made for the player's own footstep source, which is why the rig must be built first.
  void AddFootstepZone(GameObject* go, frostrail::FootstepSurface surface, const frostrail::PlayerRig& rig) {
    auto* zone = go->AddComponent<frostrail::FoostepsChangerZone>();
    if (surface == frostrail::FootstepSurface::Metal) {
      zone->_changeToTheMarbeFootstepsSettings = true;  // the player's hard-floor set
    } else {
      zone->_insideZoneFootstepsSettings = frostrail::FootstepsFor(surface, rig.footstepSource);
    }
  }
#endif

  void BuildPlayer() {
    const Place* spawn = m.FindPlace("PlayerSpawn");
#ifdef FROSTRAIL_HAS_GAME
    // Walkable: the ground tiles (shown or culled), buildings, props, the train's floor.
    const engine::LayerMask walkable = engine::LayerBit(layers::kDefault) | engine::LayerBit(layers::kTerrain) |
                                       engine::LayerBit(layers::kFpvCameraIgnore) |
                                       engine::LayerBit(layers::kSteamTrain) | engine::LayerBit(layers::kProps) |
                                       engine::LayerBit(layers::kDestructibleByWeapon);
    frostrail::PlayerRigOptions ro;
    // The interactable layer is not part of this mask, so levers, pillars and plates do not count
    // as ground.
    ro.groundLayers = walkable;
    ro.stairsLayers = walkable;
    // The interaction ray looks at this one layer. Whatever the player should be able to use needs
    // both this layer and a collider.
    ro.interactLayers = engine::LayerBit(layers::kInteractable);
    ro.yawDegrees = spawn->yaw;
    frostrail::PlayerRig rig = frostrail::BuildPlayerRig(s, spawn->position, ro);
    GameObject* p = rig.root;
    WirePlayerVolumes(rig);
#else
    GameObject* p = Make(s, names::kPlayer, nullptr, spawn->position, spawn->yaw, layers::kPlayer);
    p->SetTag(tags::kPlayer);
#endif
    // Added in both branches, so the player has this child with or without the game code.
    MakeLocal(s, "TerrainRaycasterOrigin", &p->transform(), {0, 1.6f, 0}, layers::kPlayer);
  }
};

}  // namespace

// Uses the default folder when the options name none. Errors are logged whether or not data comes
// back, so the caller only has to test the pointer.
std::shared_ptr<const MapData> SnowMapData(const SnowSceneOptions& options) {
  std::vector<std::string> errors;
  auto data = CachedMapData(options.mapDir.empty() ? DefaultMapDir() : options.mapDir, &errors);
  for (const std::string& e : errors) engine::Log::Error("Snow_Scene: ", e);
  return data;
}

// Returns false before anything is added to the scene if there is no data. The local shared
// pointer keeps the map alive while the Assembly, which holds only a reference to it, does its
// work.
bool BuildSnowScene(engine::Scene& scene, const SnowSceneOptions& options) {
  auto data = SnowMapData(options);
  if (!data) {
    engine::Log::Error("Snow_Scene: the map data is bad; the scene does not start");
    return false;
  }
  Assembly(scene, *data, options).Build();
  return true;
}

// The options are copied into the stored function, so the caller's object may be gone by the time
// the scene is loaded, and each load starts from the same values.
void RegisterSnowScene(engine::SceneManager& scenes, SnowSceneOptions options) {
  scenes.Register(kSnowSceneName, [options](engine::Scene& s) { return BuildSnowScene(s, options); });
}

}  // namespace scenes
