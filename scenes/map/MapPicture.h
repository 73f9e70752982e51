#pragma once
// A top-down picture of the snow map: shaded ground, routes, junctions,
// levers, places, houses and volumes, labelled. It is the map a player sees
// on the map view and the way to review the layout (`frostrail --map FILE.png`).
#include <cstdint>
#include <string>
#include <vector>

#include "scenes/map/MapData.h"

namespace scenes {

struct MapImage {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgb;  // rows from the north edge down
  // Pixel of a world point (north up, east right).
  void WorldToPixel(const MapData& m, float x, float z, float* px, float* py) const;
  float pixelsPerMetre = 1;
};

// Renders the picture on the CPU.
MapImage RenderMapPicture(const MapData& map, float pixelsPerMetre = 1.0f);
// Writes it as PNG; false (logged) when the file cannot be written.
bool WriteMapPicture(const MapData& map, const std::string& path);

}  // namespace scenes
