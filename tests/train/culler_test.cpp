// The terrain tile culler on a 4 x 4 map of 250 m tiles: which tiles the
// first-person camera is left to draw as the view turns and moves.
#include <gtest/gtest.h>

#include "engine/physics/Physics.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/render/Terrain.h"
#include "game/train/TerrainTilesOccluder.h"
#include "../player/PlayerTestWorld.h"
#include "tests/support/TestEngine.h"

namespace {

using frostrail::TerrainTilesOccluder;

struct TilesWorld {
  TilesWorld() {
    eng.scenes().Register("Tiles", [this](engine::Scene& s) {
      engine::TerrainTileSettings ts;
      ts.height = [](float, float) { return 0.0f; };
      ts.cellsPerTile = 4;
      tiles = engine::BuildTerrainTiles(s, ts);
      for (auto* t : tiles) t->AddComponent<engine::HeightfieldCollider>(5, 5, 62.5f, std::vector<float>(25, 0.0f));
      auto* me = s.CreateObject("Culler");
      me->transform().SetPosition({125, 1.6f, 125});
      origin = s.CreateObject("FanOrigin", &me->transform());
      culler = me->AddComponent<TerrainTilesOccluder>();
      culler->_terrainRaycastingOriginTR = origin;
      for (auto* t : tiles) culler->_terrainTiles.emplace_back(t);
      return true;
    });
    EXPECT_TRUE(eng.scenes().LoadNow("Tiles"));
  }
  // "x,z" of every tile left drawn.
  std::set<std::string> Drawn() {
    std::set<std::string> out;
    for (auto* t : tiles) {
      if (t->layer() == 3) {
        auto* tile = t->GetComponent<engine::TerrainTile>();
        out.insert(std::to_string(tile->tileX) + "," + std::to_string(tile->tileZ));
      }
    }
    return out;
  }

  testsupport::TestEngine eng;
  std::vector<engine::GameObject*> tiles;
  engine::GameObject* origin = nullptr;
  TerrainTilesOccluder* culler = nullptr;
};

TEST(TerrainCuller, DrawsTheTileUnderfootAndNearTilesInTheFan) {
  TilesWorld w;
  w.eng.RunFrames(1);
  // Looking north (+z) from the middle of tile 0,0: the fan reaches into 0,1
  // and, to the right, 1,0 and 1,1; 1,1 lies more than 250 m away.
  EXPECT_EQ(w.Drawn(), (std::set<std::string>{"0,0", "0,1", "1,0"}));
  EXPECT_EQ(w.culler->currentTile(), w.tiles[0]);
  auto seen = w.culler->CollectRaySeenTiles();
  EXPECT_EQ(std::set<engine::GameObject*>(seen.begin(), seen.end()).size(), seen.size()) << "each tile once";
  EXPECT_NE(std::find(seen.begin(), seen.end(), w.tiles[5]), seen.end()) << "1,1 is hit";

  // From the map's corner, facing south-west, the fan runs off the map: only
  // the tile underfoot stays.
  w.culler->transform().SetPosition({20, 1.6f, 20});
  w.origin->transform().SetEulerAngles({0, 225, 0});
  w.eng.RunFrames(1);
  EXPECT_EQ(w.Drawn(), (std::set<std::string>{"0,0"}));

  // A fan origin far above the ground hits nothing; the tile underfoot stays drawn.
  w.origin->transform().SetEulerAngles({0, 0, 0});
  w.origin->transform().SetPosition({20, 500, 20});
  w.eng.RunFrames(1);
  EXPECT_EQ(w.Drawn(), (std::set<std::string>{"0,0"}));
}

TEST(TerrainCuller, TheDistanceRuleUsesTheCullersOwnPosition) {
  TilesWorld w;
  // The fan now starts from a camera moved to tile 2,2 (the gun camera, say),
  // but distances count from the culler on 0,0.
  auto* gunCam = w.eng.scenes().activeScene()->CreateObject("GunCam");
  gunCam->transform().SetPosition({625, 3, 625});
  w.culler->UpdateOriginRaycastingTR(gunCam);
  w.eng.RunFrames(1);
  EXPECT_EQ(w.Drawn(), (std::set<std::string>{"0,0"})) << "tiles seen from there are all too far";
  gunCam->transform().SetPosition({125, 3, 300});
  w.eng.RunFrames(1);
  EXPECT_EQ(w.Drawn(), (std::set<std::string>{"0,0", "0,1"}));
}

TEST(TerrainCuller, AStillViewKeepsItsTilesAndATurnAloneReadsThemAgain) {
  TilesWorld w;
  w.eng.RunFrames(5);
  EXPECT_EQ(w.Drawn(), (std::set<std::string>{"0,0", "0,1", "1,0"}));
  // Facing south from the same spot: the fan runs off the map's edge but for
  // its left ray, which reaches east into 1,0; 0,1 behind goes.
  w.origin->transform().SetEulerAngles({0, 180, 0});
  w.eng.RunFrames(1);
  EXPECT_EQ(w.Drawn(), (std::set<std::string>{"0,0", "1,0"}));
}

TEST(TerrainCuller, NothingChangesBeforeATileIsFoundUnderfoot) {
  TilesWorld w;
  w.culler->transform().SetPosition({-500, 1.6f, -500});
  w.eng.RunFrames(3);
  EXPECT_TRUE(w.Drawn().empty()) << "every tile hidden on the first frame, and no more";
}

}  // namespace
