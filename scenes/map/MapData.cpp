/*
 * Builds a MapData from four JSON texts and answers lookups in it. Loading runs in stages, ground,
 * then places and routes, then rails and bridge, then objects, and each stage ends the load if the
 * error list has grown. The finished map is handed out as shared pointers to const, and
 * CachedMapData keeps one for each folder.
 */
#include "scenes/map/MapData.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>

#include "engine/core/Files.h"
#include "scenes/map/MapFiles.h"

namespace scenes {

// ---- lookups --------------------------------------------------------------------

const Place* MapData::FindPlace(std::string_view name) const {
  // The result points into the vector, so it lasts only as long as the map and its list stay
  // unchanged. With duplicate names the first entry wins; the lookups below work the same way.
  for (const Place& p : places) {
    if (p.name == name) return &p;
  }
  return nullptr;
}
const Route* MapData::FindRoute(std::string_view name) const {
  for (const Route& r : rails.routes) {
    if (r.name == name) return &r;
  }
  return nullptr;
}
const Junction* MapData::FindJunction(std::string_view name) const {
  for (const Junction& j : junctions) {
    if (j.name == name) return &j;
  }
  return nullptr;
}
const House* MapData::FindHouse(std::string_view name) const {
  for (const House& h : houses) {
    if (h.name == name) return &h;
  }
  return nullptr;
}
const Lever* MapData::FindLever(std::string_view zone) const {
  for (const Lever& l : levers) {
    if (l.zone == zone) return &l;
  }
  return nullptr;
}
const TrainStart* MapData::StartForCheckpoint(int checkpoint) const {
  for (const TrainStart& t : trainStarts) {
    // One start can serve several checkpoints; the first start that lists the number is taken.
    if (std::find(t.checkpoints.begin(), t.checkpoints.end(), checkpoint) != t.checkpoints.end()) return &t;
  }
  return nullptr;
}
std::vector<const Place*> MapData::PlacesOfKind(std::string_view kind) const {
  std::vector<const Place*> out;
  for (const Place& p : places) {
    if (p.kind == kind) out.push_back(&p);
  }
  return out;
}
std::vector<std::string> MapData::Successors(std::string_view route) const {
  std::vector<std::string> out;
  for (const Link& l : links) {
    // Several links can lead to the same route, so repeats are dropped while the order of the
    // links is kept.
    if (l.from == route && std::find(out.begin(), out.end(), l.to) == out.end()) out.push_back(l.to);
  }
  return out;
}

// ---- loading ----------------------------------------------------------------------

std::filesystem::path DefaultAssetsDir() {
  // A variable that is set but empty counts as unset. The last fallback, "assets", is relative to
  // the working directory.
  if (const char* env = std::getenv("FROSTRAIL_ASSETS"); env && *env) return env;
#ifdef FROSTRAIL_ASSETS_DIR
  return FROSTRAIL_ASSETS_DIR;
#else
  return "assets";
#endif
}

std::filesystem::path DefaultMapDir() { return DefaultAssetsDir() / "map"; }

// Must know each name in kFiles: ReadMapTexts dereferences the result without a check.
std::string* MapTexts::Text(std::string_view file) {
  if (file == "terrain.json") return &terrain;
  if (file == "places.json") return &places;
  if (file == "routes.json") return &routes;
  if (file == "objects.json") return &objects;
  return nullptr;
}

bool ReadMapTexts(const std::filesystem::path& folder, MapTexts* texts, std::vector<std::string>* errors) {
  bool ok = true;
  for (const char* file : MapTexts::kFiles) {
    std::string why;
    auto text = engine::ReadWholeFile(folder / file, kMapFileLimit, &why);
    if (!text) {
      errors->push_back(std::string(file) + ": cannot be read (" + why + ")");
      ok = false;
      // Goes on to the next file, so one call reports each unreadable file.
      continue;
    }
    *texts->Text(file) = std::move(*text);
  }
  return ok;
}

std::shared_ptr<const MapData> LoadMapFromTexts(const MapTexts& texts, std::vector<std::string>* errors,
                                                const std::filesystem::path& folder) {
  using namespace mapfile;
  std::vector<std::string> local;
  // Success is judged by the list's length, so a list is needed even when the caller passes none.
  if (!errors) errors = &local;
  // The caller's list may already hold messages; only growth beyond this count means failure.
  std::size_t before = errors->size();
  auto m = std::make_shared<MapData>();
  m->folder = folder;

  Reader terrain("terrain.json", texts.terrain, errors);
  if (terrain.ok()) LoadTerrain(terrain, m->terrain);
  if (errors->size() > before) return nullptr;  // everything else stands on the ground

  Reader places("places.json", texts.places, errors);
  if (places.ok()) LoadPlaces(places, *m);
  m->terrain.Prepare();

  Reader routes("routes.json", texts.routes, errors);
  float leverSetBack = 28, leverSide = 4.5f;
  if (routes.ok()) {
    LoadRoutes(routes, *m);
    routes.NumIn(routes.doc(), "leverSetBack", "leverSetBack", &leverSetBack, 0, 1000, false);
    routes.NumIn(routes.doc(), "leverSideOffset", "leverSideOffset", &leverSide, -100, 100, false);
  }
  // Runs before the error check below, so faults in places, in routes and between the two are
  // reported together.
  if (places.parsed() && routes.parsed()) CheckSceneEntries(places, routes, *m);
  if (errors->size() > before) return nullptr;

  // Beds from the natural ground; then the final ground and its grid.
  PlaceBridge(routes, *m);
  // The beds are profiled before SetRails and BakeGrid, while the terrain has not yet been given
  // the rails; moving this later would measure ground that the rails may already have shaped.
  for (Route& route : m->rails.routes) ProfileRoute(route, m->terrain, &m->bridge);
  for (Route& route : m->rails.routes) {
    // Needs one bedY entry for each sample, which ProfileRoute must have left in place.
    for (std::size_t i = 0; i < route.samples.size(); ++i) route.samples[i].y = route.bedY[i] + m->rails.railHeight;
  }
  m->rails.BuildIndex();
  m->terrain.SetRails(&m->rails);
  m->terrain.BakeGrid();
  CheckPlaces(places, *m);
  CheckRails(routes, *m, leverSetBack, leverSide);
  FinishBridge(routes, *m);
  if (errors->size() > before) return nullptr;

  Reader objects("objects.json", texts.objects, errors);
  if (objects.ok()) {
    LoadObjects(objects, *m);
    GrowForests(objects, *m);
  }
  if (errors->size() > before) return nullptr;
  return m;
}

std::shared_ptr<const MapData> LoadMapData(const std::filesystem::path& folder, std::vector<std::string>* errors) {
  std::vector<std::string> local;
  if (!errors) errors = &local;
  MapTexts texts;
  if (!ReadMapTexts(folder, &texts, errors)) return nullptr;
  return LoadMapFromTexts(texts, errors, folder);
}

std::shared_ptr<const MapData> CachedMapData(const std::filesystem::path& folder, std::vector<std::string>* errors) {
  static std::mutex mutex;
  static std::map<std::string, std::shared_ptr<const MapData>> cache;
  // The lock is held through the load, so two threads asking for the same folder load it once,
  // while requests for other folders wait.
  std::lock_guard<std::mutex> lock(mutex);
  // Normalising lets "map" and "./map" share one entry.
  std::string key = std::filesystem::absolute(folder).lexically_normal().string();
  auto it = cache.find(key);
  if (it != cache.end()) return it->second;
  auto data = LoadMapData(folder, errors);
  // Failures are not stored, so the next call tries again and reports the errors afresh. A stored
  // map is returned without looking at the files again.
  if (data) cache[key] = data;
  return data;
}
}  // namespace scenes
