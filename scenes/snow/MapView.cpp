// The full-screen map view: the player's map picture (scenes/map/PlayerMap),
// the places the story names written over it in the subtitle language, the
// objective markers' twins, the player's red dot on its own canvas, and the
// close button. The picture holds no words and nothing the story keeps back;
// the labels name only houses the picture shows, and the bridge.
#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "engine/ui/Canvas.h"
#include "engine/ui/Fonts.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIModal.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/UIText.h"
#include "game/content/HudMarks.h"
#include "game/director/GameplayManager.h"
#include "game/director/MapViewPlayerMarker.h"
#include "game/director/TalkAndMapKeys.h"
#include "game/player/PlayerMoveController.h"
#include "game/story/NextTargetPosUpdater.h"
#include "game/story/SpeechBlock.h"
#include "scenes/map/PlayerMap.h"
#include "scenes/snow/ScreenBands.h"
#include "scenes/snow/SnowAssembly.h"

namespace scenes {

namespace {

using engine::Vec2;

// The picture's width in pixels: a pixel a metre, so it is drawn about 1:1 in
// a 1080-pixel-high window and stays sharp at 1440.
constexpr float kPicturePixelsPerMetre = 1.0f;
// Its height in canvas units (1080 high): 4:3 windows keep its width too.
constexpr float kPictureHeight = 900;
constexpr float kLabelFontSize = 26;

// The places the story names, by the map's house names (the bridge apart), in
// the subtitle languages' order: English, Chinese, Japanese, Korean, German,
// French, Spanish, Italian, Russian.
using Names = std::array<const char*, frostrail::SpeechBlock::kLanguageCount>;
const std::map<std::string, Names>& HouseNames() {
  static const std::map<std::string, Names> names = {
      {"BigTrainHouse",
       {"Train house", "火车库", "列車の車庫", "기차 차고", "Zughalle", "Hangar du train", "Cochera del tren",
        "Deposito del treno", "Депо поезда"}},
      {"KeyShed", {"Shed", "小屋", "小屋", "헛간", "Schuppen", "Cabane", "Cobertizo", "Capanno", "Сарай"}},
      {"OrrinHouse",
       {"Orrin's house", "奥林的房子", "オリンの家", "오린의 집", "Orrins Haus", "Maison d'Orrin", "Casa de Orrin",
        "Casa di Orrin", "Дом Орина"}},
      {"StorageHouse",
       {"Storage house", "仓库", "倉庫", "창고", "Lagerhaus", "Entrepôt", "Almacén", "Magazzino", "Склад"}},
      {"TobiahHouse",
       {"Tobiah's house", "托比亚的房子", "トビアの家", "토비아의 집", "Tobiahs Haus", "Maison de Tobiah",
        "Casa de Tobiah", "Casa di Tobiah", "Дом Тобии"}},
  };
  return names;
}
const Names kBridgeName{"Big bridge", "大桥",      "大きな橋",    "큰 다리",        "Große Brücke",
                        "Grand pont", "Gran puente", "Grande ponte", "Большой мост"};

// The map picture is made once per process and map, when first shown; the
// frame (its size and where it lies) is all a load needs.
std::shared_ptr<engine::Sprite> MapSprite(const MapData& map, const MapImage** frameOut) {
  static std::map<const MapData*, std::pair<MapImage, std::shared_ptr<engine::Sprite>>> cache;
  auto it = cache.find(&map);
  if (it == cache.end()) {
    const MapArea whole = WholeMap(map);
    const int pixels = static_cast<int>(std::lround(whole.width * kPicturePixelsPerMetre));
    it = cache.emplace(&map, std::make_pair(PlayerMapFrame(whole, pixels), PlayerMapSprite(map, whole, pixels, "PlayerMap")))
             .first;
  }
  *frameOut = &it->second.first;
  return it->second.second;
}

// The player's dot (red, white rim) and an objective's pin (gold, dark rim).
std::shared_ptr<engine::Sprite> PlayerDotSprite() {
  static const auto dot = frostrail::RimmedMark(
      "MapPlayerDot", 48, 5.0f, [](float x, float y) { return std::hypot(x - 24, y - 24) <= 15; },
      {235, 45, 35, 255}, {255, 255, 255, 255});
  return dot;
}
std::shared_ptr<engine::Sprite> ObjectivePinSprite() {
  static const auto pin = frostrail::RimmedMark(
      "MapObjectivePin", 64, 4.0f,
      [](float x, float y) {
        const float r = std::hypot(x - 32, y - 32);
        return (r >= 17 && r <= 25) || r <= 7;
      },
      {255, 200, 40, 255}, {25, 20, 10, 220});
  return pin;
}

GameObject* Piece(engine::Scene& s, const std::string& name, GameObject* parent, Vec2 anchor, Vec2 pos, Vec2 size) {
  GameObject* go = s.CreateObject(name, &parent->transform());
  go->AddComponent<engine::UIRect>()->Place(anchor, pos, size, {0.5f, 0.5f});
  return go;
}

struct Box {
  Vec2 centre, size;
  bool Overlaps(const Box& o) const {
    return std::abs(centre.x - o.centre.x) * 2 < size.x + o.size.x &&
           std::abs(centre.y - o.centre.y) * 2 < size.y + o.size.y;
  }
};

// A name on a dark plate, white: it reads over snow, forest and roofs alike.
void AddLabel(engine::Scene& s, GameObject* parent, const std::string& objectName, const std::string& text,
              const Box& at) {
  GameObject* plate = Piece(s, objectName, parent, {0.5f, 0.5f}, at.centre, at.size);
  auto* img = plate->AddComponent<engine::UIImage>();
  img->color = {0.06f, 0.08f, 0.12f, 0.82f};
  img->raycastTarget = false;
  GameObject* words = s.CreateObject("Text", &plate->transform());
  words->AddComponent<engine::UIRect>()->Stretch();
  auto* t = words->AddComponent<engine::UIText>(text, kLabelFontSize);
  t->alignment = engine::TextAnchor::MiddleCenter;
  t->wrap = false;
  engine::PrepareUIGlyphs(text);
}

}  // namespace

void SnowAssembly::BuildMapView(frostrail::TalkAndMapKeys& keys) {
  auto* gm = _director->GetComponent<frostrail::GameplayManager>();
  const MapImage* image = nullptr;
  auto sprite = MapSprite(_map, &image);
  _mapImage = image;

  // Over everything but the black canvas, sized by the window's height as the HUD is.
  GameObject* mapView = HeightCanvas(_scene, names::kMapView, 35);
  GameObject* back = _scene.CreateObject("Background", &mapView->transform());
  back->AddComponent<engine::UIRect>()->Stretch();
  back->AddComponent<engine::UIImage>()->color = {0.03f, 0.04f, 0.06f, 1};
  const float h = kPictureHeight, w = h * static_cast<float>(image->width) / static_cast<float>(std::max(1, image->height));
  GameObject* picture = Piece(_scene, "MapPicture", mapView, {0.5f, 0.5f}, {0, 0}, {w, h});
  picture->AddComponent<engine::UIImage>()->sprite = sprite;
  // Canvas units of a world point on the picture, from its centre (canvas y runs down, as its rows do).
  auto onPicture = [&](float x, float z) {
    float px = 0, py = 0;
    image->WorldToPixel(x, z, &px, &py);
    return Vec2((px / image->width - 0.5f) * w, (py / image->height - 0.5f) * h);
  };

  // The named places: under the house, else above it, beside it; never over another name.
  const int language = static_cast<int>(frostrail::SpeechBlock::CurrentLanguage());
  std::vector<Box> placed;
  auto label = [&](const std::string& objectName, const std::string& text, Vec2 at, Vec2 footprint) {
    const Vec2 measured = engine::UIFonts::Get().Measure(text, kLabelFontSize);
    // Without the font (a machine with none) an estimate: wide enough for Latin letters.
    const float textWidth = measured.x > 0 ? measured.x : kLabelFontSize * 0.6f * static_cast<float>(text.size());
    const Vec2 size(textWidth + 20, kLabelFontSize + 14);
    const float gap = 6;
    const Vec2 offsets[] = {{0, footprint.y * 0.5f + gap + size.y * 0.5f},
                            {0, -(footprint.y * 0.5f + gap + size.y * 0.5f)},
                            {footprint.x * 0.5f + gap + size.x * 0.5f, 0},
                            {-(footprint.x * 0.5f + gap + size.x * 0.5f), 0}};
    Box chosen{at + offsets[0], size};
    for (const Vec2& o : offsets) {
      const Box b{at + o, size};
      const bool inside = std::abs(b.centre.x) * 2 + b.size.x <= w && std::abs(b.centre.y) * 2 + b.size.y <= h;
      const bool free = std::none_of(placed.begin(), placed.end(), [&](const Box& p) { return p.Overlaps(b); });
      if (inside && free) {
        chosen = b;
        break;
      }
    }
    placed.push_back(chosen);
    AddLabel(_scene, picture, objectName, text, chosen);
  };
  const float unitsPerMetre = w / (static_cast<float>(image->width) / image->pixelsPerMetre);
  for (const House& house : _map.houses) {
    auto named = HouseNames().find(house.name);
    if (named == HouseNames().end() || !OnPlayerMap(house)) continue;
    const float across = std::max(house.size.x, house.size.z) * unitsPerMetre;
    label("Label_" + house.name, named->second[language], onPicture(house.position.x, house.position.z),
          {across, across});
  }
  const Vec3 bridgeMiddle = (_map.bridge.a + _map.bridge.b) * 0.5f;
  label("Label_Bridge", kBridgeName[language], onPicture(bridgeMiddle.x, bridgeMiddle.z), {24, 24});

  // The objective markers' twins: a gold pin each, shown and hidden with its marker.
  for (const Place& place : _map.places) {
    if (place.kind != "marker") continue;
    auto* marker = ObjectiveMarker(_scene, place.name);
    if (!marker) continue;
    GameObject* twin = Piece(_scene, "MapTwin_" + place.name, picture, {0.5f, 0.5f},
                             onPicture(place.position.x, place.position.z), {46, 46});
    auto* img = twin->AddComponent<engine::UIImage>();
    img->sprite = ObjectivePinSprite();
    img->raycastTarget = false;
    twin->SetActive(false);
    marker->_mapRenderImageObj = twin;
  }

  // Top right, clear of the picture at any window shape.
  GameObject* close = Piece(_scene, "CloseMapButton", mapView, {1.0f, 0.0f}, {-150, 45}, {240, 70});
  close->AddComponent<engine::UIImage>()->color = {0.25f, 0.3f, 0.38f, 1};
  auto* closeBtn = close->AddComponent<engine::UIButton>();
  engine::Ref<frostrail::GameplayManager> self(gm);
  closeBtn->onClick.AddPersistentListener([self] {
    if (auto* g = self.get()) g->OnCloseMapBtnClicked();
  });
  mapView->AddComponent<engine::UIModal>()->closeButton = closeBtn;
  GameObject* closeWords = _scene.CreateObject("Label", &close->transform());
  closeWords->AddComponent<engine::UIRect>()->Stretch();
  closeWords->AddComponent<engine::UIText>("CLOSE", 34)->alignment = engine::TextAnchor::MiddleCenter;
  mapView->SetActive(false);
  keys._mapBackBtnObj = close;

  // The player's dot over the picture, on its own canvas.
  GameObject* markerCanvas = HeightCanvas(_scene, names::kPlayerMapPos, 36);
  GameObject* markerFrame = Piece(_scene, "Frame", markerCanvas, {0.5f, 0.5f}, {0, 0}, {w, h});
  GameObject* marker = Piece(_scene, "PlayerMarker", markerFrame, {0.5f, 0.5f}, {0, 0}, {30, 30});
  auto* dot = marker->AddComponent<engine::UIImage>();
  dot->sprite = PlayerDotSprite();
  dot->raycastTarget = false;
  auto* follow = markerCanvas->AddComponent<frostrail::MapViewPlayerMarker>();
  follow->_pictureRect = markerFrame->GetComponent<engine::UIRect>();
  follow->_markerRect = marker->GetComponent<engine::UIRect>();
  if (auto* player = _scene.FindObjectOfType<frostrail::PlayerMoveController>(true)) follow->_player = &player->gameObject();
  // The picture's pixels are linear in x and z: two points give the mapping.
  float px0, py0, px1, py1;
  image->WorldToPixel(0, 0, &px0, &py0);
  image->WorldToPixel(100, 100, &px1, &py1);
  follow->_uPerMetre = (px1 - px0) / 100.0f / static_cast<float>(image->width);
  follow->_uOffset = px0 / static_cast<float>(image->width);
  follow->_vPerMetre = (py1 - py0) / 100.0f / static_cast<float>(image->height);
  follow->_vOffset = py0 / static_cast<float>(image->height);
  markerCanvas->SetActive(false);

  if (!gm) return;
  gm->_myMapSystemObj = mapView;
  gm->_playerMapPosCanvasObj = markerCanvas;
}

}  // namespace scenes
