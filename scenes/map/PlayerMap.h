#pragma once
// The map a player reads, on the map view and in the map lesson's slides:
// the ground in relief (shading, height lines, forests), the rails with the
// bridge, the junctions and their levers, and the houses a player may know
// of. It carries no words (the view lays its labels over it in the player's
// language) and nothing the story keeps back: no house hidden at the start,
// no volumes, no points of the monster, the guide or the cameras, no items.
// The developers' picture with everything named is MapPicture.h.
#include <memory>
#include <string>

#include "engine/ui/Sprite.h"
#include "scenes/map/MapData.h"
#include "scenes/map/MapPicture.h"

namespace scenes {

// A piece of the map: its west edge's x, its north edge's z, and its size in metres.
struct MapArea {
  float westX = 0, northZ = 0;
  float width = 0, depth = 0;
};

MapArea WholeMap(const MapData& map);
// A square of `metres` centred on (x, z).
MapArea AreaAround(float x, float z, float metres);

// Draws `area` on the CPU, `widthPixels` wide (its height follows the area's shape).
MapImage RenderPlayerMap(const MapData& map, const MapArea& area, int widthPixels);
// The same picture's size and placement, without its pixels.
MapImage PlayerMapFrame(const MapArea& area, int widthPixels);
// The picture as a UI sprite, drawn when first shown. The map data must
// outlive it (the loaded maps are kept for the process).
std::shared_ptr<engine::Sprite> PlayerMapSprite(const MapData& map, const MapArea& area, int widthPixels,
                                                std::string name);

// Whether the player's map shows the house from the start of a game.
bool OnPlayerMap(const House& house);

}  // namespace scenes
