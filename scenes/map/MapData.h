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
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "scenes/map/Routes.h"
#include "scenes/map/Terrain.h"

namespace scenes {

using engine::Vec2;
using engine::Vec3;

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
  int hits = 0;  // a shootable door's hits; 0: the door's own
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

// The four map files' text, as read or as given (tests, the fuzzers).
struct MapTexts {
  std::string terrain, places, routes, objects;
  static constexpr const char* kFiles[] = {"terrain.json", "places.json", "routes.json", "objects.json"};
  // The text of "terrain.json" and the others; nullptr for another name.
  std::string* Text(std::string_view file);
};

// Reads the four files of `folder`, each of at most kMapFileLimit bytes; false
// with "file: cannot be read (why)" for each one that cannot be.
bool ReadMapTexts(const std::filesystem::path& folder, MapTexts* texts, std::vector<std::string>* errors);
// Parses and checks the map: the whole load without touching the disk. On
// failure `errors` names each bad entry ("file: entry: what") and the result is
// empty. `folder` is only recorded in the result.
std::shared_ptr<const MapData> LoadMapFromTexts(const MapTexts& texts, std::vector<std::string>* errors,
                                                const std::filesystem::path& folder = {});

// Reads and checks every map file of `folder`; on failure `errors` names each
// bad entry and the result is empty.
std::shared_ptr<const MapData> LoadMapData(const std::filesystem::path& folder, std::vector<std::string>* errors);
// Same, kept for the process: the snow scene is built many times in a run.
std::shared_ptr<const MapData> CachedMapData(const std::filesystem::path& folder, std::vector<std::string>* errors);

}  // namespace scenes
