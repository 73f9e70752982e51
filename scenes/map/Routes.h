#pragma once
// The rail network as data: routes sampled along their curves with the
// height of their bed, junctions with their links and levers, the bridge,
// the train's start points, and an index of the beds for the ground.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Math.h"

namespace scenes {

using engine::Vec2;
using engine::Vec3;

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
  // Nearest bed segment (off the bridge) closer than `maxDist`; false when none.
  // The ground bake asks this for every grid sample, so it reads a flat grid of
  // segments near each cell and looks only at the cells `maxDist` can reach.
  bool NearestBed(float x, float z, float maxDist, float* dist, float* bedY) const;
  void BuildIndex();

 private:
  struct BedSegment {
    Vec2 a, b;
    float bedA, bedB;
  };
  static constexpr float kCell = 8;  // metres
  float _minX = 0, _minZ = 0;
  int _cols = 0, _rows = 0;
  std::vector<BedSegment> _segments;
  std::vector<std::uint32_t> _cellStart;     // per cell, into _cellSegments; one more at the end
  std::vector<std::uint32_t> _cellSegments;  // segments overlapping each cell
};

}  // namespace scenes
