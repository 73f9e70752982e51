#pragma once
// The snow map as authored data: ground, rails, places, houses, items and
// volumes, read from assets/map/*.json and checked before any object is made.
// A bad entry is reported as "file: entry: what is wrong" and nothing is built.
#include <array>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace scenes {

using engine::Vec2;
using engine::Vec3;

// ---- ground ---------------------------------------------------------------

struct Hill {
  std::string name;
  Vec2 center{0, 0};
  float radius = 100;
  float height = 10;  // negative: a hollow
};

struct Pad {  // ground flattened under a building
  std::string name;
  Vec2 center{0, 0};
  float radius = 10;
  float height = 0;  // filled in: the ground at the centre before flattening
};

struct Anchor {  // an authored point the ground must pass through
  std::string name;
  Vec2 at{0, 0};
  float y = 0;
  float residual = 0;  // filled in
};

struct RavineDesc {
  std::string name;
  std::vector<Vec2> points;  // the last point is the closed (tapering) end
  float width = 50, floorWidth = 10, depth = 25, taper = 80;
};

struct RailBedDesc {
  float halfWidth = 3.5f, blend = 8, depth = 0.3f, smoothing = 45, sampleStep = 2;
};

class RouteSet;

// The ground height field. `NaturalHeight` is the terrain before the rail beds
// are cut in; `Height` is the final ground, and `GridHeight` the same sampled
// on the collider grid (what the physics and the renderer see).
class Terrain {
 public:
  float minX = -750, maxX = 750, minZ = -600, maxZ = 400;
  float tileSize = 250, cellSize = 2;
  int tileLayer = 3, hiddenTileLayer = 11;
  float baseHeight = 20;
  std::uint32_t noiseSeed = 1;
  int noiseOctaves = 4;
  float noiseWavelength = 300, noiseAmplitude = 5;
  std::vector<Hill> hills;
  RavineDesc ravine;
  std::vector<Pad> pads;
  std::vector<Anchor> anchors;
  float anchorRadius = 60;
  RailBedDesc railBed;

  int tilesX() const;
  int tilesZ() const;
  int cellsPerTile() const;  // cells along one tile side
  bool Inside(float x, float z) const { return x >= minX && x <= maxX && z >= minZ && z <= maxZ; }

  float RawHeight(float x, float z) const;      // base, hills, noise, ravine
  float PaddedHeight(float x, float z) const;   // + building pads
  float NaturalHeight(float x, float z) const;  // + pulled onto the anchors
  float Height(float x, float z) const;         // + rail beds
  float GridHeight(float x, float z) const;     // bilinear on the baked grid (Height outside it)
  // Unit normal of the grid surface.
  Vec3 GridNormal(float x, float z) const;
  // Depth of the ravine cut at (x, z) before scaling (0 outside, 1 on its floor).
  float RavineFactor(float x, float z) const;
  float DistanceToRavine(float x, float z) const;

  // Fills pad heights and anchor residuals; call after hills, pads and anchors are set.
  void Prepare();
  // Rail beds come from the routes; the grid is baked once both are known.
  void SetRails(const RouteSet* routes) { _routes = routes; }
  void BakeGrid();
  bool baked() const { return !_grid.empty(); }
  int gridColumns() const { return _gridCols; }
  int gridRows() const { return _gridRows; }
  const std::vector<float>& grid() const { return _grid; }
  // Heights of one tile (columns x rows = cells + 1 each), relative to y = 0,
  // sample (i, j) at tile corner + (i * cellSize, j * cellSize).
  std::vector<float> TileHeights(int tileX, int tileZ) const;
  Vec2 TileCorner(int tileX, int tileZ) const { return {minX + tileX * tileSize, minZ + tileZ * tileSize}; }

 private:
  float Noise(float x, float z) const;
  const RouteSet* _routes = nullptr;
  std::vector<float> _ravineLengths;  // cumulative, along the ravine's points
  std::vector<float> _grid;
  int _gridCols = 0, _gridRows = 0;
};

// ---- rails ----------------------------------------------------------------

struct Route {
  std::string name;
  std::string zone;
  bool endZone = false;
  std::vector<Vec2> control;    // authored x, z
  std::vector<Vec3> samples;    // every `step` metres along the curve, y = rail top
  std::vector<float> bedY;      // ground of the rail bed at each sample
  std::vector<bool> onBridge;   // sample lies on the bridge span
  float step = 2;
  float length = 0;

  // Along the curve by distance from its start, clamped to [0, length].
  Vec3 PointAt(float s) const;
  Vec3 TangentAt(float s) const;  // unit, horizontal direction of travel
  // Control points with heights (rail top), for the rail package's spline.
  std::vector<Vec3> ControlPoints3D() const;
  // Distance along the route of the point nearest to (x, z).
  float Project(const Vec2& p, float* distanceOut = nullptr) const;
};

struct Lever {
  std::string zone;   // name the story finds it by ("A4", "B4", "B5", ...)
  std::string from;   // the route whose end it switches
  std::string right, left;
  std::string junction;
  Vec3 position{0, 0, 0};
  float yaw = 0;
};

struct Link {  // a way through a junction and its switch sensor
  std::string junction;
  std::string from, to;
  std::string event;  // "<from> to <to>"
  std::string lever;  // empty for a fixed link
  bool leverRight = false;
};

struct Junction {
  std::string name;
  Vec2 at{0, 0};
  Vec3 position{0, 0, 0};
  std::vector<Link> links;
  std::vector<Lever> levers;
};

struct BridgeDesc {
  std::string name;
  std::string route;
  Vec2 start{0, 0}, end{0, 0};
  float deckWidth = 7, deckThickness = 1.2f;
  int pillars = 4;
  float s0 = 0, s1 = 0;  // along the route
  Vec3 a{0, 0, 0}, b{0, 0, 0};  // deck ends at rail top
  std::vector<Vec3> pillarTops;  // under the deck
  std::vector<float> pillarBottoms;  // ground height below each pillar
};

struct TrainStart {
  std::string name;
  std::vector<int> checkpoints;
  std::string route;
  float distance = 0;
};

class RouteSet {
 public:
  std::vector<Route> routes;
  float gauge = 1.5f, railHeight = 0.35f;
  // Nearest bed sample (off the bridge) within `maxDist`; false when none.
  bool NearestBed(float x, float z, float maxDist, float* dist, float* bedY) const;
  void BuildIndex();

 private:
  struct Cell {
    std::vector<std::pair<int, int>> refs;  // route, sample
  };
  float _cell = 16;
  float _minX = 0, _minZ = 0;
  int _cols = 0, _rows = 0;
  std::vector<Cell> _cells;
};

// ---- what stands on the map -------------------------------------------------

struct Place {
  std::string name;
  std::string kind;
  std::string label;
  Vec3 position{0, 0, 0};  // ground point (+ height)
  bool authoredY = false;
  float authored = 0;
  float height = 0;  // above the ground
  float yaw = 0, pitch = 0;
};

struct DoorDesc {
  std::string name;
  std::string side = "south";
  std::string kind = "single";  // single, double, slide, bigHinged, shootable
  float width = 1.6f, height = 2.4f;
  int hits = 50;
};

struct House {
  std::string name;
  Vec3 position{0, 0, 0};  // floor centre
  float yaw = 0;
  Vec3 size{8, 4, 6};
  std::string floor = "wood";
  bool safeZone = false;
  bool hiddenAtStart = false;
  DoorDesc door;
};

struct ItemDesc {
  std::string name;
  std::string itemUniqueID;
  std::string itemName;
  std::string kind;  // collectible, lockedBox
  std::string keyItem;
  std::string callback;
  std::string group;
  Vec3 position{0, 0, 0};
  bool hiddenAtStart = false;
};

struct PropDesc {
  std::string name, kind;
  Vec3 position{0, 0, 0};
  float yaw = 0;
  int count = 0;
};

struct Plate {
  std::string name;
  Vec3 position{0, 0, 0};
};

struct VolumeDesc {
  std::string name;
  std::string kind;  // safeZone, footstepZone, milestoneTrigger, boundary, bridgeZone
  Vec3 center{0, 0, 0};
  Vec3 size{1, 1, 1};
  float yaw = 0;
  std::string surface;   // footstep zones: snow, wood, metal
  bool train = false;    // milestone triggers: the train sets it off
  int milestone = 0;
  std::string callback;  // the director's handler the trigger calls
};

struct Tree {
  Vec3 base{0, 0, 0};
  float height = 8, radius = 2.2f;
};

struct LocalPoints {
  std::string name;
  std::map<std::string, Vec3> points;
  struct Box {
    std::string name;
    Vec3 center{0, 0, 0}, size{1, 1, 1};
  };
  std::vector<Box> boxes;
};

struct MapData {
  std::filesystem::path folder;
  Terrain terrain;
  std::vector<Place> places;
  RouteSet rails;
  std::vector<Junction> junctions;
  std::vector<Link> links;    // every way through every junction
  std::vector<Lever> levers;  // every lever
  std::vector<std::string> requiredEvents;
  BridgeDesc bridge;
  std::vector<TrainStart> trainStarts;
  std::vector<House> houses;
  std::vector<ItemDesc> items;
  std::vector<PropDesc> props;
  std::vector<Plate> plates;
  std::vector<VolumeDesc> volumes;
  std::vector<Tree> trees;
  LocalPoints train, monster;

  const Place* FindPlace(std::string_view name) const;
  const Route* FindRoute(std::string_view name) const;
  const Junction* FindJunction(std::string_view name) const;
  const House* FindHouse(std::string_view name) const;
  const Lever* FindLever(std::string_view zone) const;
  const TrainStart* StartForCheckpoint(int checkpoint) const;
  std::vector<const Place*> PlacesOfKind(std::string_view kind) const;
  // Routes that may follow `route` at its end (every lever choice and fixed link).
  std::vector<std::string> Successors(std::string_view route) const;
};

// assets/ of the source tree, or $FROSTRAIL_ASSETS when set.
std::filesystem::path DefaultAssetsDir();
std::filesystem::path DefaultMapDir();

// Reads and checks every map file of `folder`; on failure `errors` names each
// bad entry and the result is empty.
std::shared_ptr<const MapData> LoadMapData(const std::filesystem::path& folder, std::vector<std::string>* errors);
// Same, kept for the process: the snow scene is built many times in a run.
std::shared_ptr<const MapData> CachedMapData(const std::filesystem::path& folder, std::vector<std::string>* errors);

}  // namespace scenes
