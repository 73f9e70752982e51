#pragma once
// The loading steps of the map, one per file or check; LoadMapFromTexts runs
// them in order (the ground first: everything else stands on it).
#include <set>
#include <string>

#include "scenes/map/MapData.h"
#include "scenes/map/MapReader.h"

namespace scenes::mapfile {

// TerrainFile.cpp: terrain.json.
void LoadTerrain(Reader& r, Terrain& t);
// PlacesFile.cpp: places.json, then (once the ground is baked) every place onto it.
void LoadPlaces(Reader& r, MapData& m);
void CheckPlaces(Reader& r, MapData& m);
// RoutesFile.cpp: routes.json, the routes' samples and bed profiles, the bridge.
void LoadRoutes(Reader& r, MapData& m);
void ProfileRoute(Route& route, const Terrain& t, const BridgeDesc* bridge);
void PlaceBridge(Reader& r, MapData& m);
void FinishBridge(Reader& r, MapData& m);
// RailChecks.cpp: junction geometry, levers, required events, dead ends.
void CheckRails(Reader& r, MapData& m, float leverSetBack, float leverSide);
// ObjectsFile.cpp: objects.json (houses, items, props, plates, volumes, train, monster).
void LoadObjects(Reader& r, MapData& m);
Vec3 GroundPoint(const MapData& m, float x, float z, float height);
// Forests.cpp: the trees of objects.json's "forests".
void GrowForests(Reader& r, MapData& m);
// SceneEntries.cpp: what the scene builder looks up by name must exist.
void CheckSceneEntries(Reader& places, Reader& routes, const MapData& m);

}  // namespace scenes::mapfile
