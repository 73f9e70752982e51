// The forced tutorial's scene pieces: the darkened panel with its line, the
// arrows and cubes that mark what to use, the circles, road and slides the
// map lesson lays over the map, the train volumes and the first area's
// boundary that move it on; and the wiring of all of them into the tutorial.
// A reference the tutorial needs and the scene cannot give stops the scene.
#include <algorithm>
#include <cmath>
#include <map>

#include "engine/physics/Shapes.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Fonts.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/UIText.h"
#include "game/combat/PlayerInMachineGunController.h"
#include "game/story/DialogueLibrary.h"
#include "game/director/GameplayManager.h"
#include "game/director/MapViewPlayerMarker.h"
#include "game/story/NextTargetPosUpdater.h"
#include "game/menus/TrainUpgradesUIManager.h"
#include "game/player/InteractController.h"
#include "game/player/PlayerMoveController.h"
#include "game/train/CabControls.h"
#include "game/train/GetIntoArmsPlatform.h"
#include "game/train/GetPlayerInTrain.h"
#include "game/train/SteamTrainController.h"
#include "game/train/TrainUpgradesCase.h"
#include "game/tutorial/ForcedTutorial.h"
#include "game/tutorial/TutorialVolumes.h"
#include "scenes/map/MapPicture.h"
#include "scenes/map/PlayerMap.h"
#include "scenes/snow/ScreenBands.h"
#include "scenes/snow/SnowAssembly.h"
#include "scenes/snow/TutorialWiring.h"

namespace scenes {

namespace {

using engine::Vec2;
using frostrail::ForcedTutorial;

// The slides' side on the map view's canvas (1080 units high), and in pixels:
// enough for a 2560 x 1440 window, where they are shown 587 pixels wide.
constexpr float kSlideSize = 440;
constexpr int kSlidePixels = 600;

GameObject* Piece(engine::Scene& s, const std::string& name, GameObject* parent, Vec2 anchor, Vec2 pos, Vec2 size) {
  GameObject* go = s.CreateObject(name, &parent->transform());
  go->AddComponent<engine::UIRect>()->Place(anchor, pos, size, {0.5f, 0.5f});
  return go;
}

engine::UIImage* Picture(GameObject* go, engine::Color color) {
  auto* img = go->AddComponent<engine::UIImage>();
  img->color = color;
  img->raycastTarget = false;
  return img;
}

GameObject* Child(GameObject* parent, const std::string& name) {
  if (!parent) return nullptr;
  engine::Transform* t = parent->transform().Find(name);
  return t ? &t->gameObject() : nullptr;
}

// A ring, drawn once: the map's circles around the train, Orrin's house and the switches.
std::shared_ptr<engine::Sprite> RingSprite() {
  static std::shared_ptr<engine::Sprite> ring = [] {
    const int n = 64;
    std::vector<std::uint8_t> px(static_cast<std::size_t>(n) * n * 4, 0);
    for (int y = 0; y < n; ++y) {
      for (int x = 0; x < n; ++x) {
        const float r = std::hypot(x + 0.5f - n * 0.5f, y + 0.5f - n * 0.5f) / (n * 0.5f);
        if (r > 0.78f && r < 0.98f) {
          const std::size_t i = (static_cast<std::size_t>(y) * n + x) * 4;
          px[i] = px[i + 1] = px[i + 2] = px[i + 3] = 255;
        }
      }
    }
    return engine::Sprite::FromPixels("TutorialRing", n, n, std::move(px));
  }();
  return ring;
}

// An arrow pointing right, for the sign beside the map's back button.
std::shared_ptr<engine::Sprite> ArrowSprite() {
  static std::shared_ptr<engine::Sprite> arrow = [] {
    const int n = 64;
    std::vector<std::uint8_t> px(static_cast<std::size_t>(n) * n * 4, 0);
    for (int y = 0; y < n; ++y) {
      for (int x = 0; x < n; ++x) {
        const float fy = std::abs(y + 0.5f - n * 0.5f) / (n * 0.5f);
        const bool shaft = x < n * 0.6f && fy < 0.25f;
        const bool head = x >= n * 0.5f && fy < 1.0f - (x - n * 0.5f) / (n * 0.5f);
        if (shaft || head) {
          const std::size_t i = (static_cast<std::size_t>(y) * n + x) * 4;
          px[i] = px[i + 1] = px[i + 2] = px[i + 3] = 255;
        }
      }
    }
    return engine::Sprite::FromPixels("TutorialArrow", n, n, std::move(px));
  }();
  return arrow;
}

// The road from the train's house to Orrin's, drawn over a transparent copy
// of the map's frame, at half the picture's pixels (a broad stroke needs no
// more), when the lesson first shows it.
std::shared_ptr<engine::Sprite> RoadSprite(const MapData& map, const MapImage& frame, const std::vector<std::string>& routes) {
  constexpr float kScale = 0.5f;
  const int w = std::max(1, static_cast<int>(frame.width * kScale)), h = std::max(1, static_cast<int>(frame.height * kScale));
  return engine::Sprite::Deferred("TutorialRoad", w, h, [&map, frame, routes, w, h] {
    std::vector<std::uint8_t> px(static_cast<std::size_t>(w) * h * 4, 0);
    const int radius = std::max(2, static_cast<int>(std::lround(3.0f * frame.pixelsPerMetre * kScale)));
    for (const std::string& name : routes) {
      const Route* r = map.FindRoute(name);
      if (!r) continue;
      for (const Vec3& p : r->samples) {
        float fx = 0, fy = 0;
        frame.WorldToPixel(p.x, p.z, &fx, &fy);
        fx *= kScale;
        fy *= kScale;
        for (int dy = -radius; dy <= radius; ++dy) {
          for (int dx = -radius; dx <= radius; ++dx) {
            const int x = static_cast<int>(fx) + dx, y = static_cast<int>(fy) + dy;
            if (x < 0 || y < 0 || x >= w || y >= h || dx * dx + dy * dy > radius * radius) continue;
            const std::size_t i = (static_cast<std::size_t>(y) * w + x) * 4;
            px[i] = 255;
            px[i + 1] = 200;
            px[i + 2] = 40;
            px[i + 3] = 230;
          }
        }
      }
    }
    return px;
  });
}

// One slide of the lesson: the player's map around a world point, drawn for
// the size it is shown at, once per process and map, when first shown.
std::shared_ptr<engine::Sprite> Slide(const MapData& map, const std::string& name, Vec3 at, float metres, int pixels) {
  static std::map<std::pair<const MapData*, std::string>, std::shared_ptr<engine::Sprite>> cache;
  auto& slide = cache[{&map, name}];
  if (!slide) slide = PlayerMapSprite(map, AreaAround(at.x, at.z, metres), pixels, name);
  return slide;
}

// What a tutorial cube frames, in the target's own space: the box the
// interaction ray hits and every mesh it shows, a hand's breadth clear; an
// empty point gets a cube of `emptySize` around it.
engine::MeshBounds TutorialFrameBounds(GameObject* target, float emptySize) {
  constexpr float kClearance = 0.08f;
  bool any = false;
  engine::MeshBounds b;
  auto add = [&](const Vec3& p) {
    b.min = any ? glm::min(b.min, p) : p;
    b.max = any ? glm::max(b.max, p) : p;
    any = true;
  };
  const engine::Mat4 toTarget = target->transform().worldToLocalMatrix();
  auto addBox = [&](const engine::Mat4& toWorld, const Vec3& lo, const Vec3& hi) {
    for (int k = 0; k < 8; ++k) {
      const Vec3 corner((k & 1) ? hi.x : lo.x, (k & 2) ? hi.y : lo.y, (k & 4) ? hi.z : lo.z);
      add(Vec3(toTarget * toWorld * engine::Vec4(corner, 1)));
    }
  };
  for (auto* r : target->GetComponentsInChildren<engine::MeshRenderer>(true)) {
    if (!r->mesh) continue;
    addBox(r->transform().localToWorldMatrix(), r->mesh->bounds().min, r->mesh->bounds().max);
  }
  if (auto* box = target->GetComponent<engine::BoxCollider>()) {
    addBox(target->transform().localToWorldMatrix(), box->center() - box->size() * 0.5f,
           box->center() + box->size() * 0.5f);
  }
  if (!any) return {Vec3(-emptySize * 0.5f), Vec3(emptySize * 0.5f)};
  b.min -= Vec3(kClearance);
  b.max += Vec3(kClearance);
  return b;
}

}  // namespace

// The darkening canvas, the line and its two backgrounds.
TutorialPanel SnowAssembly::BuildTutorialPanel() {
  // Over the map view and its markers: the lesson talks over the map.
  GameObject* canvas = HeightCanvas(_scene, "TutorialCanvas", 37);
  GameObject* vignette = _scene.CreateObject("FakeVignettePanel", &canvas->transform());
  vignette->AddComponent<engine::UIRect>()->Stretch();
  // Takes presses: while it shows, only the panel's own words count.
  vignette->AddComponent<engine::UIImage>()->color = {0.0f, 0.0f, 0.02f, 0.55f};
  // Along the top edge (canvas y runs down from it), the line starting 20 units into its background.
  GameObject* normal = Piece(_scene, "NormalTextBackground", canvas, {0.5f, 0.0f}, {0, 150}, {0, 210});
  StretchAcross(normal);
  Picture(normal, {0.03f, 0.04f, 0.08f, 0.85f});
  GameObject* big = Piece(_scene, "BigTextBackground", canvas, {0.5f, 0.0f}, {0, 200}, {0, 380});
  StretchAcross(big);
  Picture(big, {0.03f, 0.04f, 0.08f, 0.9f});
  GameObject* textObj = Piece(_scene, "TutorialText", canvas, {0.5f, 0.0f}, {0, 245}, {0, 360});
  StretchAcross(textObj, 30);
  auto* text = textObj->AddComponent<engine::UIText>("", 34);
  text->alignment = engine::TextAnchor::UpperCenter;
  canvas->SetActive(false);
  return {.canvas = canvas, .vignette = vignette, .normalBackground = normal, .bigBackground = big, .line = text};
}

// What the map lesson lays over the map view: circles, the road, the slides, the back arrow.
TutorialMapLesson SnowAssembly::BuildTutorialMapPieces() {
  GameObject* mapView = _scene.Find(names::kMapView);
  GameObject* picture = mapView ? Child(mapView, "MapPicture") : nullptr;
  TutorialMapLesson lesson;
  if (!mapView || !picture || !_mapImage) return lesson;
  const MapImage& image = *_mapImage;
  auto* frame = picture->GetComponent<engine::UIRect>();
  const Vec2 size = frame ? frame->sizeDelta : Vec2(1000, 1000);
  // Canvas units of a world point on the picture, from its centre (canvas y runs down, as its rows do).
  auto onPicture = [&](float x, float z) {
    float px = 0, py = 0;
    image.WorldToPixel(x, z, &px, &py);
    return Vec2((px / image.width - 0.5f) * size.x, (py / image.height - 0.5f) * size.y);
  };
  auto ring = [&](const std::string& name, GameObject* parent, Vec2 at, float diameter, engine::Color color) {
    GameObject* go = Piece(_scene, name, parent, {0.5f, 0.5f}, at, {diameter, diameter});
    Picture(go, color)->sprite = RingSprite();
    go->SetActive(false);
    return go;
  };
  const engine::Color gold{1.0f, 0.8f, 0.15f, 1}, cyan{0.3f, 0.9f, 1.0f, 1}, green{0.45f, 1.0f, 0.4f, 1};

  // The train's circle follows the train as the player's marker follows him.
  GameObject* trainFrame = Piece(_scene, "TrainCircleFrame", picture, {0.5f, 0.5f}, {0, 0}, size);
  GameObject* trainCircle = ring("TrainCircle", trainFrame, {0, 0}, 70, cyan);
  if (auto* marker = _scene.Find(names::kPlayerMapPos)) {
    if (auto* playerFollow = marker->GetComponent<frostrail::MapViewPlayerMarker>()) {
      auto* follow = trainFrame->AddComponent<frostrail::MapViewPlayerMarker>();
      follow->_pictureRect = trainFrame->GetComponent<engine::UIRect>();
      follow->_markerRect = trainCircle->GetComponent<engine::UIRect>();
      follow->_player = _train;
      follow->_uPerMetre = playerFollow->_uPerMetre;
      follow->_uOffset = playerFollow->_uOffset;
      follow->_vPerMetre = playerFollow->_vPerMetre;
      follow->_vOffset = playerFollow->_vOffset;
    }
  }
  lesson.trainCircle = trainCircle;
  if (const House* orrin = _map.FindHouse("OrrinHouse")) {
    lesson.orrinHouseCircle = ring("OrrinHouseCircle", picture, onPicture(orrin->position.x, orrin->position.z), 80, gold);
  }
  for (const Lever& lever : _map.levers) {
    lesson.switchCircles.push_back(
        ring("SwitchCircle_" + lever.zone, picture, onPicture(lever.position.x, lever.position.z), 46, green));
  }

  // The road the first trip takes: from the fresh start's route on to Orrin's.
  std::vector<std::string> road;
  if (const TrainStart* start = _map.StartForCheckpoint(1)) road.push_back(start->route);
  if (const TrainStart* orrin = _map.StartForCheckpoint(2)) road.push_back(orrin->route);
  GameObject* roadImg = Piece(_scene, "TutoTempMapRoad", picture, {0.5f, 0.5f}, {0, 0}, size);
  Picture(roadImg, {1, 1, 1, 1})->sprite = RoadSprite(_map, image, road);
  roadImg->SetActive(false);
  lesson.road = roadImg;

  // The slides, in the map view's lower left corner (over its far south-west,
  // away from the places the lesson names): the train's house, a switch
  // lever, Orrin's house and the storage house.
  GameObject* slide = Piece(_scene, "TutoImage", mapView, {0.0f, 1.0f}, {250, -250}, {kSlideSize, kSlideSize});
  auto* slideImg = Picture(slide, {1, 1, 1, 1});
  slide->SetActive(false);
  lesson.slide = slideImg;
  const char* slidePlaces[] = {"BigTrainHouse", "", "OrrinHouse", "StorageHouse"};
  for (int i = 0; i < ForcedTutorial::kMaxSlides; ++i) {
    Vec3 at{0, 0, 0};
    if (i == 1) {
      if (_map.levers.empty()) continue;
      at = _map.levers.front().position;
    } else if (const House* h = _map.FindHouse(slidePlaces[i])) {
      at = h->position;
    } else {
      continue;
    }
    lesson.slides.push_back(Slide(_map, "TutoSlide" + std::to_string(i + 1), at, 160, kSlidePixels));
  }

  // The map's back button and the arrow that points at it.
  lesson.backButton = Child(mapView, "CloseMapButton");
  GameObject* arrow = Piece(_scene, "ArrowSignMapBackBtn", mapView, {1.0f, 0.0f}, {-330, 45}, {80, 60});
  Picture(arrow, gold)->sprite = ArrowSprite();
  arrow->SetActive(false);
  lesson.backArrow = arrow;
  return lesson;
}

// An arrow and a cube over a thing to use: the cube's edges frame it, the arrow points down at it.
GameObject* SnowAssembly::TutorialCube(const std::string& name, GameObject* target, float emptySize) {
  static std::shared_ptr<engine::Material> mat = [] {
    auto m = engine::Material::Create({0.35f, 1.0f, 0.45f, 1}, "TutorialCube");
    m->unlit = true;
    return m;
  }();
  const engine::MeshBounds b = TutorialFrameBounds(target, emptySize);
  // Beside the target, in its frame: its own children (and the highlight the
  // ray gives them) stay its own.
  Transform& t = target->transform();
  GameObject* cube = MakeLocal(_scene, name, t.parent(), t.localPosition(), layers::kIgnoreRaycast);
  cube->transform().SetLocalRotation(t.localRotation());
  cube->transform().SetLocalScale(t.localScale());
  // The twelve edges, each a thin bar.
  const float bar = std::clamp(glm::length(b.max - b.min) * 0.025f, 0.02f, 0.08f);
  const Vec3 size = b.max - b.min, c = b.center();
  auto edges = std::make_shared<engine::Mesh>();
  for (int axis = 0; axis < 3; ++axis) {
    const int u = (axis + 1) % 3, v = (axis + 2) % 3;
    for (int corner = 0; corner < 4; ++corner) {
      Vec3 at = c, extent(bar);
      extent[axis] = size[axis] + bar;
      at[u] = (corner & 1) ? b.max[u] : b.min[u];
      at[v] = (corner & 2) ? b.max[v] : b.min[v];
      edges->Append(*engine::Mesh::Box(extent), Pose(at));
    }
  }
  AddRenderer(cube, edges, mat);
  cube->SetActive(false);
  return cube;
}

GameObject* SnowAssembly::TutorialArrow(const std::string& name, engine::Transform* parent, const Vec3& localPos) {
  GameObject* arrow = MakeLocal(_scene, name, parent, localPos, layers::kIgnoreRaycast);
  AddRenderer(arrow, Cone(0.35f, -0.8f, 6), _palette.marker);
  arrow->SetActive(false);
  return arrow;
}

void SnowAssembly::BuildTutorial() {
  auto* gm = _director->GetComponent<frostrail::GameplayManager>();
  if (!gm || !_dialogue) return;
  auto lines = DialogueBlock("TutorialMessages");
  auto desktopLines = DialogueBlock("TutorialMessagesDesktop");
  if (!lines || !desktopLines) return;
  auto* tuto = _director->AddComponent<ForcedTutorial>();
  TutorialWorld world{.director = gm, .lines = lines, .desktopLines = desktopLines};
  world.panel = BuildTutorialPanel();
  world.map = BuildTutorialMapPieces();

  // The markers in the cab, carried with the train.
  engine::Transform* train = _train ? &_train->transform() : nullptr;
  auto at = [&](const char* point) {
    GameObject* p = Child(_train, point);
    return p ? p->transform().localPosition() : Vec3(0);
  };
  auto mark = [&](const char* point, const std::string& step) {
    TutorialMark m;
    GameObject* control = Child(_train, point);
    if (!train || !control) return m;
    const float top = TutorialFrameBounds(control, 0.7f).max.y;
    m.arrow = TutorialArrow(step + "Arrow", train, at(point) + Vec3(0, top + 0.9f, 0));
    m.cube = TutorialCube(step + "Cube", control, 0.7f);
    return m;
  };
  world.boarding = mark("GetInSpotLeft", "TutoStepOne");
  world.engines = mark("EnginesSwitch", "TutoStepTwo");
  world.lever = mark("AccelerationLever", "TutoStepThree");
  world.upgradesCase = mark("UpgradesCase", "TutoStepFive");
  world.gunSpot = mark("GunPlatformSpot", "TutoStepSix");
  world.trainFrontView = Child(_train, "TrainFrontView");
  world.storageDoorCamera = Child(_train, "TutoStepNineCam");

  // Step zero: three cubes in the first area, the arrow over the first.
  GameObject* tutorialPoints = _scene.Find("Points/Tutorial");
  for (int i = 1; i <= 3; ++i) {
    const std::string name = "StepZeroCube" + std::to_string(i);
    GameObject* p = Child(tutorialPoints, name);
    if (!p) continue;
    world.stepZeroCubes.push_back(TutorialCube(name + "Marker", p, 1.6f));
    if (i == 1) world.stepZeroArrow = TutorialArrow("StepZeroArrow", &p->transform(), {0, 1.8f, 0});
  }
  // Orrin's house, and the storage house's door the gun platform is shown.
  if (GameObject* orrin = _scene.Find("Points/LookAt/OrrinLookAt")) {
    world.orrinLookAt = orrin;
    world.orrinHouseArrow = TutorialArrow("TutoStepSevenArrow", &orrin->transform(), {0, 1.2f, 0});
  }
  if (GameObject* door = _scene.Find("Buildings/StorageHouse/StorageHouseDoor")) {
    world.storageDoor.cube = TutorialCube("TutoStepNineCube", door, 3.5f);
    world.storageDoor.arrow = TutorialArrow("TutoStepNineArrow", &door->transform(), {0, 4.5f, 0});
  }
  if (const Place* start = _map.FindPlace("TutorialOneStart")) {
    world.tutorialOneStart = {start->position, start->yaw};
  } else {
    _dataErrors.push_back("the map has no place \"TutorialOneStart\" for the forced tutorial");
  }
  if (const Place* before = _map.FindPlace("BeforeOrrinHouse")) {
    world.beforeOrrinHouse = {before->position, before->yaw};
  } else {
    _dataErrors.push_back("the map has no place \"BeforeOrrinHouse\" for the forced tutorial");
  }
  if (GameObject* marker = _scene.Find("Points/Markers/OrrinHouseMarker")) {
    world.orrinHouseMarker = marker->GetComponent<frostrail::NextTargetPosUpdater>();
  }

  // The train's controls and the director's other pieces.
  world.train = gm->_steamTrainController.get();
  world.enginesSwitch = gm->_trainEnginesCotnroller.get();
  world.accelerationLever = gm->_trainAccelerationLeverController.get();
  world.gun = gm->_playerInWeaponPlatormController.get();
  world.upgradesCaseScript = _scene.FindObjectOfType<frostrail::TrainUpgradesCase>(true);
  world.shop = _scene.FindObjectOfType<frostrail::TrainUpgradesUIManager>(true);
  world.gunSpotScript = _scene.FindObjectOfType<frostrail::GetIntoArmsPlatform>(true);
  world.interact = _scene.FindObjectOfType<frostrail::InteractController>(true);
  world.boardingSpots = _scene.FindObjectsOfType<frostrail::GetPlayerInTrain>(true);

  // The first area's walls (the train's three volumes are wired with the milestone volumes).
  for (const VolumeDesc& v : _map.volumes) {
    if (v.kind != "boundary" || v.name != "FirstTutorialBoundaries") continue;
    GameObject* go = _scene.Find("Volumes/" + v.name);
    if (!go) continue;
    auto* watch = go->AddComponent<frostrail::FirstAreaBoundaryWatch>();
    watch->_size = v.size;
    if (auto* player = gm->_playerMoveController.get()) watch->_player = &player->gameObject();
    world.boundaries.push_back(watch);
  }
  WireForcedTutorial(*tuto, world);

  // Every character the tutorial's lines can show, upper-cased, in the stored language.
  const auto language = frostrail::SpeechBlock::CurrentLanguage();
  for (const auto* block : {lines.get(), desktopLines.get()}) {
    for (const auto& l : block->Lines(language)) engine::PrepareUIGlyphs(ForcedTutorial::UpperCaseFor(l, language));
    for (const auto& l : block->Lines(frostrail::SpeechBlock::GameLanguage::ENGLISH)) {
      engine::PrepareUIGlyphs(ForcedTutorial::UpperCaseFor(l, frostrail::SpeechBlock::GameLanguage::ENGLISH));
    }
  }
  engine::PrepareUIGlyphs(ForcedTutorial::UpperCaseFor(frostrail::SpeechBlock::TutorialPrefix(language), language));
}

}  // namespace scenes
