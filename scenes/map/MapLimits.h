#pragma once
// What the map can hold. Every size and count read from the map files is
// checked against these, so a damaged file is refused with a message instead
// of baking for minutes or exhausting memory. The shipped map uses a small
// part of each.
#include <cstddef>

namespace scenes {

inline constexpr std::size_t kMapFileLimit = 1u << 20;  // bytes per map file (the largest is ~10 KB)
inline constexpr float kMaxCoordinate = 10000;          // metres from the origin, any authored point
inline constexpr float kMaxMapSpan = 4000;               // metres along x or z
inline constexpr std::size_t kMaxGridSamples = 1u << 22; // ground grid samples (16 MB of heights)
inline constexpr int kMaxTiles = 1024;
inline constexpr int kMaxCellsPerTile = 1000;
inline constexpr float kMaxHeight = 2000;        // any height, depth or amplitude of the ground
inline constexpr float kMaxRadius = 5000;        // hills, pads, groves, the anchors' reach
inline constexpr std::size_t kMaxListEntries = 4096;  // entries of any list
inline constexpr std::size_t kMaxPathPoints = 1024;   // points of a route
// Shapes every ground sample looks at: hills, pads, anchors (places with a y), ravine points.
inline constexpr std::size_t kMaxGroundShapes = 256;
inline constexpr std::size_t kMaxRavinePoints = 64;
inline constexpr float kMaxRouteLength = 100000;      // metres of all routes' control polygons together
inline constexpr int kMaxTrees = 100000;
inline constexpr int kMaxPillars = 64;
// The story has four K23 bombs, one for each pillar.
inline constexpr int kBombPillars = 4;
// How far at least the ground lies below the deck where a pillar stands.
inline constexpr float kMinPillarHeight = 4.0f;
inline constexpr int kMaxRocks = 64;
inline constexpr float kMaxObjectSize = 5000;  // metres along any side of a house, volume or box

}  // namespace scenes
