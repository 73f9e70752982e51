#pragma once
// A top-down picture of the snow map for its developers: shaded ground,
// routes, junctions, levers, places, houses and volumes, labelled with their
// names in the data (`frostrail --map FILE.png`). The player's map view draws
// its own picture (PlayerMap.h).
#include <cstdint>
#include <string>
#include <vector>

#include "scenes/map/MapData.h"

namespace scenes {

struct MapImage {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgb;  // rows from the north edge down
  // Pixel of a world point (north up, east right).
  void WorldToPixel(float x, float z, float* px, float* py) const;
  float pixelsPerMetre = 1;
  // The world point at the top left corner: the west edge's x, the north edge's z.
  float originX = 0, originZ = 0;
  // The pixels with an opaque alpha, for a UI picture.
  std::vector<std::uint8_t> Rgba() const;
};

// Renders the picture on the CPU.
MapImage RenderMapPicture(const MapData& map, float pixelsPerMetre = 1.0f);
// Writes it as PNG; false (logged) when the file cannot be written.
bool WriteMapPicture(const MapData& map, const std::string& path);

}  // namespace scenes
