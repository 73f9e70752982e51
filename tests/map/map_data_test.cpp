// The map data: it loads, the story's places stand on the ground, the rails
// join up, and a damaged file is reported by file and entry.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <queue>
#include <set>

#include "MapTestSupport.h"
#include "scenes/map/MapData.h"
#include "scenes/map/MapLimits.h"

using maptest::Map;
using maptest::MapCopy;
using scenes::MapData;
using scenes::Vec3;

TEST(MapLayoutTest, LoadsWithTheTilesTheCullerExpects) {
  // Map() turns each load error into a failure of the calling test, so a broken map file shows up
  // here with its message and not just as a null pointer.
  auto m = Map();
  ASSERT_TRUE(m);
  const scenes::Terrain& t = m->terrain;
  EXPECT_EQ(t.tilesX(), 6);
  EXPECT_EQ(t.tilesZ(), 4);
  EXPECT_FLOAT_EQ(t.tileSize, 250);  // the culler's default tile side
  EXPECT_EQ(t.tileLayer, 3);
  EXPECT_EQ(t.hiddenTileLayer, 11);
  // Tiles share their edges: the last column of one is the first of the next.
  auto a = t.TileHeights(0, 0), b = t.TileHeights(1, 0);
  // Heights are stored row by row with one more sample than cells on each side. A tile of 4 cells
  // would have n = 5, so row j would start at j * 5 and its last column would be j * 5 + 4.
  int n = t.cellsPerTile() + 1;
  // Compares the shared edge on every 17th row, starting with row 0, so this is a sample of the
  // edge and not all of it.
  for (int j = 0; j < n; j += 17) EXPECT_FLOAT_EQ(a[j * n + n - 1], b[j * n]);
}

// The places the story teleports to, with the heights it gives them.
struct StoryPoint {
  const char* name;
  float x, y, z;
};
const StoryPoint kStoryPoints[] = {
    {"TutorialOneStart", -522.39f, 23.506f, 36.528f},
    {"BeforeOrrinHouse", 367.88f, 12.384f, -283.58f},
    {"OrrinCheckpointPlayer", 332.351f, 16.96f, -280.737f},
    {"WendelAtOrrin", 326.91f, 16.064f, -276.921f},
    {"TobiahCheckpointPlayer", -213.927f, 40.534f, -324.44f},
};

// Checks two things: that the data still holds the story's x and z, and that the ground there lies
// near the height the story uses. The height has half a metre of slack, while x and z have a
// millimetre.
TEST(MapLayoutTest, StoryPlacesStandOnTheGroundWithinHalfAMetre) {
  auto m = Map();
  ASSERT_TRUE(m);
  for (const StoryPoint& sp : kStoryPoints) {
    SCOPED_TRACE(sp.name);
    const scenes::Place* p = m->FindPlace(sp.name);
    ASSERT_NE(p, nullptr);
    EXPECT_NEAR(p->position.x, sp.x, 1e-3);
    EXPECT_NEAR(p->position.z, sp.z, 1e-3);
    // The collider grid (what the player stands on), not only the height function.
    EXPECT_NEAR(m->terrain.GridHeight(sp.x, sp.z), sp.y, 0.5f);
  }
  // Every other place is put on the ground by the loader.
  for (const scenes::Place& p : m->places) {
    // A place's height is its offset above the ground, so taking it off position.y must give the
    // ground height itself. The loop also runs over the places of the table above.
    EXPECT_NEAR(p.position.y - p.height, m->terrain.GridHeight(p.position.x, p.position.z), 1e-3) << p.name;
  }
}

TEST(MapLayoutTest, RoutesAreContinuousAtTheirJunctions) {
  auto m = Map();
  ASSERT_TRUE(m);
  ASSERT_FALSE(m->links.empty());
  for (const scenes::Link& l : m->links) {
    SCOPED_TRACE(l.event);
    const scenes::Route* from = m->FindRoute(l.from);
    const scenes::Route* to = m->FindRoute(l.to);
    // Both lookups must succeed before the lines below dereference them. A link that names an
    // unknown route stops the test here, with the event in the trace.
    ASSERT_TRUE(from && to);
    // Position, height and heading match where one route hands over to the next.
    EXPECT_LT(glm::length(from->samples.back() - to->samples.front()), 0.05f);
    // The end of one route is compared with the start of the next. The dot product is read as the
    // cosine of the angle between them, which relies on TangentAt returning unit vectors. The
    // cosine of 6 degrees is about 0.9945, and a larger dot product means a smaller turn.
    Vec3 ta = from->TangentAt(from->length), tb = to->TangentAt(0);
    // Measured over 1 m chords, so the curvature next to a junction adds a little.
    EXPECT_GT(glm::dot(ta, tb), std::cos(6.0f * engine::kDeg2Rad));
  }
  // No kinks along a route either: the heading turns little between samples.
  for (const scenes::Route& r : m->rails.routes) {
    // Starts at 2 and stops short of length - 2 so that both tangents, taken 4 m apart, lie within
    // the route. A route of 4 m or less is not checked at all.
    for (float d = 2; d < r.length - 2; d += 2) {
      ASSERT_GT(glm::dot(r.TangentAt(d - 2), r.TangentAt(d + 2)), std::cos(12.0f * engine::kDeg2Rad))
          << r.name << " at " << d;
    }
  }
}

// Walks the links breadth first from A1, then asks of single routes whether the train can come
// round to them again.
TEST(MapLayoutTest, EveryRouteAndJunctionIsReachedFromTheTrainHouseAndTheLoopsClose) {
  auto m = Map();
  ASSERT_TRUE(m);
  std::set<std::string> seen = {"A1"};
  std::queue<std::string> todo;
  todo.push("A1");
  while (!todo.empty()) {
    std::string r = todo.front();
    todo.pop();
    for (const std::string& next : m->Successors(r)) {
      // insert().second is true just the first time a name is added, so a route is queued once.
      // Without that the loops in the rails would keep the queue filled for ever.
      if (seen.insert(next).second) todo.push(next);
    }
  }
  for (const scenes::Route& r : m->rails.routes) EXPECT_TRUE(seen.count(r.name)) << r.name << " is never reached";
  // A route comes back to itself: the train can drive a loop.
  auto returnsTo = [&](const std::string& start) {
    std::set<std::string> visited;
    std::queue<std::string> q;
    // The search begins with the successors and not with start itself. Otherwise the first route
    // taken from the queue would equal start and the answer would be true for any route.
    for (auto& n : m->Successors(start)) q.push(n);
    while (!q.empty()) {
      std::string r = q.front();
      q.pop();
      if (r == start) return true;
      // A name can be queued several times by different predecessors, but its successors are
      // followed once. This ends the search when start lies outside a loop that can be reached
      // from it.
      if (!visited.insert(r).second) continue;
      for (auto& n : m->Successors(r)) q.push(n);
    }
    return false;
  };
  EXPECT_TRUE(returnsTo("A2"));
  EXPECT_TRUE(returnsTo("C1"));
  EXPECT_FALSE(returnsTo("A1"));  // the train house is left once
  // The story's switch events and levers exist.
  std::set<std::string> events;
  for (const auto& l : m->links) events.insert(l.event);
  EXPECT_TRUE(events.count("A1 to A2"));
  EXPECT_TRUE(events.count("B6-INV to B1-INV"));
  for (const char* zone : {"A4", "B4", "B5"}) EXPECT_NE(m->FindLever(zone), nullptr) << zone;
  // The final chase turns the end-zone levers left: both lead over the bridge.
  EXPECT_EQ(m->FindLever("A4")->left, m->bridge.route);
  EXPECT_EQ(m->FindLever("B5")->left, m->bridge.route);
}

// Restoring a checkpoint puts the train and the player down separately, from routes.json and
// places.json. This test ties the two together, so moving one without the other fails.
TEST(MapLayoutTest, CheckpointTrainStartsLieBesideTheirRestoreSpots) {
  auto m = Map();
  ASSERT_TRUE(m);
  struct Case {
    int checkpoint;
    const char* route;
    float distance;
    const char* playerSpot;
  };
  // Checkpoints 2, 3, 4 and 6 share one train start and one player spot. Checkpoint 5 has its own
  // pair on another route.
  for (const Case& c : {Case{2, "A2", 89.5f, "OrrinCheckpointPlayer"}, Case{3, "A2", 89.5f, "OrrinCheckpointPlayer"},
                        Case{4, "A2", 89.5f, "OrrinCheckpointPlayer"}, Case{6, "A2", 89.5f, "OrrinCheckpointPlayer"},
                        Case{5, "B1-INV", 20.0f, "TobiahCheckpointPlayer"}}) {
    SCOPED_TRACE(c.checkpoint);
    const scenes::TrainStart* ts = m->StartForCheckpoint(c.checkpoint);
    ASSERT_NE(ts, nullptr);
    EXPECT_EQ(ts->route, c.route);
    EXPECT_FLOAT_EQ(ts->distance, c.distance);
    Vec3 train = m->FindRoute(ts->route)->PointAt(ts->distance);
    Vec3 spot = m->FindPlace(c.playerSpot)->position;
    // The y difference is set to 0, so this is the distance on the ground plan. A rail bed higher
    // or lower than the player's spot doesn't count towards the 8 m and 40 m limits.
    float d = glm::length(Vec3(train.x - spot.x, 0, train.z - spot.z));
    EXPECT_GT(d, 8.0f);   // not under the wheels
    EXPECT_LT(d, 40.0f);  // but a short walk away
  }
}

TEST(MapLayoutTest, StoryLocationsLieNearTheRails) {
  auto m = Map();
  ASSERT_TRUE(m);
  // Gives the horizontal distance from p to the closest point of any route. With no routes it
  // stays at 1e30, which fails each limit below.
  auto nearestRail = [&](const Vec3& p) {
    float best = 1e30f;
    for (const auto& r : m->rails.routes) {
      float d;
      r.Project({p.x, p.z}, &d);
      best = std::min(best, d);
    }
    return best;
  };
  for (const char* house : {"BigTrainHouse", "OrrinHouse", "StorageHouse", "TobiahHouse", "RocketsHut", "KeyShed"}) {
    const scenes::House* h = m->FindHouse(house);
    ASSERT_NE(h, nullptr) << house;
    EXPECT_LT(nearestRail(h->position), 110.0f) << house;
  }
  // The storage door faces the rails close enough for the gun platform.
  const scenes::House* storage = m->FindHouse("StorageHouse");
  // StorageHouse is in the list above, so the pointer has already been asserted non-null there.
  // Taking it out of that list would remove this guard.
  EXPECT_EQ(storage->door.kind, "shootable");
  // Measures from the middle of the wall on the -z side, half the house's depth from its centre.
  // With a depth of 10 m the point would move by 5 m.
  EXPECT_LT(nearestRail(storage->position + Vec3(0, 0, -storage->size.z * 0.5f)), 45.0f);
  // Items the story looks up by id.
  std::set<std::string> ids;
  for (const auto& it : m->items) ids.insert(it.itemUniqueID);
  for (const char* id : {"houseKey1", "MetalBoxPlates1", "MetalBoxPlates2", "R65RocketsBoxAmnu1", "K23Bomb1", "K23Bomb2",
                         "K23Bomb3", "K23Bomb4"}) {
    EXPECT_TRUE(ids.count(id)) << id;
  }
  // An ASSERT, because the loop below indexes the pillars 0 to 3 and must not run on a shorter
  // list.
  ASSERT_EQ(m->bridge.pillarTops.size(), 4u);
  // Each pillar stands in the ravine, clear of the banks under the deck's ends.
  for (std::size_t i = 0; i < 4; ++i) {
    // The tops are points and the bottoms are plain heights, matched by index. Their difference is
    // the length of the pillar.
    EXPECT_GE(m->bridge.pillarTops[i].y - m->bridge.pillarBottoms[i], scenes::kMinPillarHeight) << "pillar " << i;
  }
}

// ---- damaged data ----------------------------------------------------------------

struct Damage {
  // Serves twice: as the printed form of the parameter and, with other characters replaced, as the
  // end of the test's name. Two entries must therefore differ in more than punctuation.
  const char* what;
  // Changes the files in the copy before they are loaded. The shipped map folder is not touched.
  std::function<void(MapCopy&)> apply;
  const char* expected;  // part of the message
};

// GoogleTest finds this by its name and argument type. Without it a failing case would be printed
// as the raw bytes of the struct.
void PrintTo(const Damage& d, std::ostream* os) { *os << d.what; }

class MapDamageTest : public ::testing::TestWithParam<Damage> {};

// Sets one value of a map file by JSON pointer.
void Edit(MapCopy& c, const std::string& file, const std::string& pointer, const nlohmann::json& value) {
  auto j = c.Read(file);
  // A JSON pointer to a missing key adds that key instead of failing. A mistyped path would
  // therefore leave the intended value as it was, and the test would fail for want of the expected
  // message.
  j[nlohmann::json::json_pointer(pointer)] = value;
  c.Write(file, j);
}

// Each case gets its own fresh copy of the map folder, so one damage can't affect another. The
// loader must return null and also explain why.
TEST_P(MapDamageTest, NamesTheFileAndTheEntryAndLoadsNothing) {
  MapCopy copy;
  GetParam().apply(copy);
  std::vector<std::string> errors;
  // Loads the damaged folder directly, where Map() goes through CachedMapData with the default
  // folder.
  auto m = scenes::LoadMapData(copy.dir, &errors);
  EXPECT_EQ(m, nullptr);
  // One matching message is enough. A single damage may well lead to further errors, and those are
  // allowed.
  EXPECT_THAT(errors, ::testing::Contains(::testing::HasSubstr(GetParam().expected)));
}

INSTANTIATE_TEST_SUITE_P(
    Entries, MapDamageTest,
    ::testing::Values(
        Damage{"missing file", [](MapCopy& c) { std::filesystem::remove(c.dir / "routes.json"); },
               "routes.json: cannot be read"},
        Damage{"not json", [](MapCopy& c) { c.WriteText("places.json", "{ \"places\": [ "); },
               "places.json: is not valid JSON"},
        Damage{"authored y off the ground",
               [](MapCopy& c) {
                 auto j = c.Read("places.json");
                 // Two places with the same x, z but heights 3 m apart cannot both be on the ground.
                 auto p = j["places"][1];
                 // The copied entry keeps its z and other fields, and gets a new name, x and y.
                 // The y of 15.5 is about 3.1 m above the 12.384 that the story table gives for x
                 // = 367.88.
                 p["name"] = "Twin";
                 p["x"] = 367.9;
                 p["y"] = 15.5;
                 j["places"].push_back(p);
                 c.Write("places.json", j);
               },
               "m off the ground"},
        Damage{"unknown route at a junction",
               [](MapCopy& c) {
                 auto j = c.Read("routes.json");
                 j["junctions"][0]["links"][0]["to"] = "A9";
                 c.Write("routes.json", j);
               },
               "routes.json: junctions[0] \"JA\": unknown route \"A9\""},
        Damage{"route end away from its junction",
               [](MapCopy& c) {
                 auto j = c.Read("routes.json");
                 // Moves the first point of A2 and leaves the junction where it was, so the gap
                 // between them is what gets reported.
                 j["routes"][1]["points"][0] = {262, -228};
                 c.Write("routes.json", j);
               },
               "routes.json: junctions \"JA\": route \"A2\" starts"},
        Damage{"kinked junction",
               [](MapCopy& c) {
                 auto j = c.Read("routes.json");
                 // Moves the second point and leaves the first in place. The route still meets its
                 // junction, but it now leaves in another direction, so the heading check is the
                 // one that must catch it.
                 j["routes"][1]["points"][1] = {285.3, -225.0};
                 c.Write("routes.json", j);
               },
               "degrees off the junction's heading"},
        Damage{"missing coordinate",
               [](MapCopy& c) {
                 auto j = c.Read("objects.json");
                 j["houses"][2].erase("z");
                 c.Write("objects.json", j);
               },
               "objects.json: houses[2] \"OrrinHouse\": missing \"z\""},
        Damage{"duplicate name",
               [](MapCopy& c) {
                 auto j = c.Read("objects.json");
                 j["items"][1]["name"] = "HouseKey";
                 c.Write("objects.json", j);
               },
               "objects.json: items[1] \"HouseKey\": the name \"HouseKey\" is used twice"},
        Damage{"unknown callback",
               [](MapCopy& c) {
                 auto j = c.Read("objects.json");
                 j["volumes"][0]["callback"] = "OnSomethingElse";
                 c.Write("objects.json", j);
               },
               "objects.json: volumes[0] \"Milestone6Trigger\": unknown callback"},
        Damage{"train start beyond its route",
               [](MapCopy& c) {
                 auto j = c.Read("routes.json");
                 j["trainStarts"][1]["distance"] = 5000;
                 c.Write("routes.json", j);
               },
               "routes.json: trainStarts \"BeforeOrrin\": distance"},
        // Files that are not map files at all.
        Damage{"file over the size limit",
               [](MapCopy& c) {
                 // 2u << 20 is 2,097,152 bytes. With the braces put in below, the text is a valid,
                 // empty JSON object padded with spaces, so the refusal must come from its size
                 // and not from parsing.
                 std::string text(2u << 20, ' ');
                 text.front() = '{';
                 text.back() = '}';
                 c.WriteText("objects.json", text);
               },
               "objects.json: cannot be read (larger than"},
        Damage{"folder instead of a file",
               [](MapCopy& c) {
                 // The file has to go first, since a folder can't be created under a name that is
                 // still taken.
                 std::filesystem::remove(c.dir / "terrain.json");
                 std::filesystem::create_directory(c.dir / "terrain.json");
               },
               "terrain.json: cannot be read (not a regular file)"},
        // Sizes and counts beyond what the map can hold: refused before any baking.
        Damage{"rail bed millions of metres wide", [](MapCopy& c) { Edit(c, "terrain.json", "/railBed/halfWidth", 3.5e6); },
               "terrain.json: railBed: \"halfWidth\" is 3.5e+06; it must lie within"},
        Damage{"bounds far beyond the map", [](MapCopy& c) { Edit(c, "terrain.json", "/bounds/maxX", 100000); },
               "terrain.json: bounds: \"maxX\" is 100000; it must lie within"},
        Damage{"bound of 1e12", [](MapCopy& c) { Edit(c, "terrain.json", "/bounds/minZ", -1e12); },
               "terrain.json: bounds: \"minZ\" is -1e+12"},
        Damage{"bounds wider than a map", [](MapCopy& c) { Edit(c, "terrain.json", "/bounds/maxX", 4250); },
               "terrain.json: bounds: spans 5000 x 1000 m"},
        Damage{"cells of a centimetre", [](MapCopy& c) { Edit(c, "terrain.json", "/cellSize", 0.01); },
               "terrain.json: cellSize: must lie within 0.5 m"},
        Damage{"layer beyond an integer", [](MapCopy& c) { Edit(c, "terrain.json", "/tileLayer", 4294967296LL); },
               "terrain.json: tileLayer: \"tileLayer\" is out of range"},
        Damage{"thousands of hills",
               [](MapCopy& c) {
                 auto j = c.Read("terrain.json");
                 // The message counts 307 entries: these 300 and the 7 hills the file already has.
                 // The numbered names keep the new hills distinct from each other.
                 for (int i = 0; i < 300; ++i) {
                   std::string name = std::to_string(i);
                   name.insert(0, "Knoll");
                   j["hills"].push_back({{"name", name}, {"x", 0}, {"z", 0}, {"radius", 5}, {"height", 1}});
                 }
                 c.Write("terrain.json", j);
               },
               "terrain.json: hills: \"hills\" has 307 entries; at most 256"},
        Damage{"a route of endless points",
               [](MapCopy& c) {
                 auto j = c.Read("routes.json");
                 // Adds 1100 points a centimetre apart to the 18 that A1 has, which makes the 1118
                 // in the message.
                 for (int i = 0; i < 1100; ++i) j["routes"][0]["points"].push_back({-700 + i * 0.01, 0});
                 c.Write("routes.json", j);
               },
               "routes.json: routes[0] \"A1\": \"points\" has 1118 entries"},
        Damage{"a million pillars", [](MapCopy& c) { Edit(c, "routes.json", "/bridge/pillars", 1000000); },
               "routes.json: bridge: \"pillars\" is 1000000; it must lie within 1..64"},
        // The final chase mounts one bomb in each of four pillars and blows the deck last.
        Damage{"three pillars", [](MapCopy& c) { Edit(c, "routes.json", "/bridge/pillars", 3); },
               "routes.json: bridge: has 3 pillars; the final chase needs exactly 4"},
        Damage{"no bridge and so no bridge zone",
               [](MapCopy& c) {
                 auto j = c.Read("routes.json");
                 j.erase("bridge");
                 c.Write("routes.json", j);
               },
               "routes.json: bridge: missing \"bridge\""},
        Damage{"a billion trees", [](MapCopy& c) { Edit(c, "objects.json", "/forests/scatter", 1000000000); },
               "objects.json: forests: \"scatter\" is 1000000000; it must lie within 0..100000"},
        Damage{"a grove of a million trees", [](MapCopy& c) { Edit(c, "objects.json", "/forests/groves/0/count", 1000000); },
               "objects.json: forests: groves[0]: \"count\" is 1000000"},
        Damage{"a volume kilometres high",
               [](MapCopy& c) { Edit(c, "objects.json", "/volumes/4/size", nlohmann::json::array({150, 1e7, 150})); },
               "objects.json: volumes[4] \"FirstTutorialBoundaries\": \"size\" lies beyond"},
        Damage{"a house of no size",
               [](MapCopy& c) { Edit(c, "objects.json", "/houses/1/size", nlohmann::json::array({7, 0, 6})); },
               "objects.json: houses[1] \"KeyShed\": \"size\" must lie within"},
        Damage{"a million rocks", [](MapCopy& c) { Edit(c, "objects.json", "/props/6/count", 1000000); },
               "objects.json: props[6] \"HeavyRocksPlatform\": \"count\" is 1000000"},
        Damage{"an item a kilometre up", [](MapCopy& c) { Edit(c, "objects.json", "/items/1/height", 1e9); },
               "objects.json: items[1] \"MetalPlatesBoxOne\": \"height\" is 1e+09"},
        Damage{"no routes at all", [](MapCopy& c) { Edit(c, "routes.json", "/routes", nlohmann::json::array()); },
               "routes.json: routes: needs at least one route"},
        Damage{"a cab control missing",
               [](MapCopy& c) {
                 auto j = c.Read("objects.json");
                 j["train"]["points"].erase("WeaponRack");
                 c.Write("objects.json", j);
               },
               "objects.json: train: missing point \"WeaponRack\""},
        Damage{"required event missing",
               [](MapCopy& c) {
                 auto j = c.Read("routes.json");
                 // Asks for an event that no link carries. The rails themselves stay intact, so
                 // this tests the list of required events alone.
                 j["requiredEvents"].push_back("A2 to A9");
                 c.Write("routes.json", j);
               },
               "no junction raises \"A2 to A9\""}),
    [](const ::testing::TestParamInfo<Damage>& info) {
      std::string n = info.param.what;
      for (char& ch : n) {
        // GoogleTest accepts just letters, digits and underscores in these names, so "not json"
        // becomes "not_json". The cast is needed because isalnum is undefined for negative char
        // values.
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      }
      return n;
    });

// The bed index answers what a search over every bed segment answers: the
// nearest one within reach, the first route's on a tie, none on the bridge.
TEST(MapLayoutTest, NearestBedMatchesASearchOverEverySegment) {
  auto m = Map();
  ASSERT_TRUE(m);
  const scenes::RouteSet& rails = m->rails;
  auto search = [&](float x, float z, float reach, float* dist, float* bedY) {
    // Starting at reach with a strict comparison below sets two rules: a segment exactly at reach
    // is not found, and of two equally near segments the first one met is kept.
    float best = reach;
    bool found = false;
    for (const scenes::Route& r : rails.routes) {
      for (std::size_t k = 0; k + 1 < r.samples.size(); ++k) {
        // A segment with even one end on the bridge is skipped, so the bed stops at the last
        // sample before the span.
        if (r.onBridge[k] || r.onBridge[k + 1]) continue;
        glm::vec2 a(r.samples[k].x, r.samples[k].z), ab = glm::vec2(r.samples[k + 1].x, r.samples[k + 1].z) - a;
        float len2 = glm::dot(ab, ab);
        // t is where the point falls along the segment, held between its ends. For a segment from
        // (0, 0) to (10, 0) and the point (4, 3), t is 40 / 100 = 0.4 and the distance is 3. A
        // segment of no length uses its start, which avoids a division by zero.
        float t = len2 > 0 ? std::clamp(glm::dot(glm::vec2(x, z) - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
        float d = glm::length(glm::vec2(x, z) - (a + ab * t));
        if (d < best) {
          best = d;
          *bedY = glm::mix(r.bedY[k], r.bedY[k + 1], t);
          found = true;
        }
      }
    }
    if (found) *dist = best;
    return found;
  };
  // Points across the rails (where the answer matters) and a coarse grid over the map.
  std::vector<glm::vec2> points;
  for (const scenes::Route& r : rails.routes) {
    for (std::size_t k = 0; k < r.samples.size(); k += 13) {
      // The cross product with the up vector points sideways from the rail. Sample k lies k * step
      // metres along the route, so the tangent belongs to the same spot as the sample.
      Vec3 side = glm::cross(r.TangentAt(k * r.step), Vec3(0, 1, 0));
      // Offsets run to about 16 m on both sides, so points fall inside and outside the 9 m and
      // 11.5 m reaches used below.
      for (float o = -16; o <= 16; o += 1.7f) points.push_back({r.samples[k].x + side.x * o, r.samples[k].z + side.z * o});
    }
  }
  for (float z = -600; z <= 400; z += 19) {
    for (float x = -750; x <= 750; x += 23) points.push_back({x, z});
  }
  int near = 0;
  for (float reach : {0.5f, 9.0f, 11.5f, 40.0f}) {
    for (const glm::vec2& p : points) {
      const float x = p.x, z = p.y;
      float d1 = -1, y1 = 0, d2 = -1, y2 = 0;
      bool f1 = rails.NearestBed(x, z, reach, &d1, &y1), f2 = search(x, z, reach, &d2, &y2);
      ASSERT_EQ(f1, f2) << x << ", " << z << " within " << reach;
      // With nothing found there is no distance or height to compare, and the two must merely
      // agree on that.
      if (!f1) continue;
      ++near;
      // The distances must be equal to the last bit, so the index has to do the same arithmetic as
      // the search above. The bed height has a small tolerance.
      ASSERT_EQ(d1, d2) << x << ", " << z;
      ASSERT_NEAR(y1, y2, 1e-5f) << x << ", " << z;
    }
  }
  // Guards against an empty success: if both searches found nothing, every comparison above would
  // pass.
  EXPECT_GT(near, 10000);
  // Beside the bridge's middle there is no bed: the span is not ground.
  const scenes::BridgeDesc& b = m->bridge;
  Vec3 mid = (b.a + b.b) * 0.5f;
  float d, y;
  EXPECT_FALSE(rails.NearestBed(mid.x, mid.z, 5.0f, &d, &y));
}

// Every place the scene builder stands someone on must exist: without one the
// map is refused by name instead of the builder crashing.
class MapMissingPlaceTest : public ::testing::TestWithParam<const char*> {};

TEST_P(MapMissingPlaceTest, IsReportedByFileAndEntry) {
  MapCopy copy;
  auto j = copy.Read("places.json");
  auto& list = j["places"];
  for (auto it = list.begin(); it != list.end(); ++it) {
    if ((*it)["name"] == GetParam()) {
      // Erasing makes the iterator invalid, so the loop has to end here and not go on to ++it.
      list.erase(it);
      break;
    }
  }
  copy.Write("places.json", j);
  std::vector<std::string> errors;
  EXPECT_EQ(scenes::LoadMapData(copy.dir, &errors), nullptr);
  // The closing quote after the name makes the match exact, so a report about a longer name with
  // the same beginning doesn't count.
  EXPECT_THAT(errors, ::testing::Contains(::testing::StartsWith(std::string("places.json: places \"") + GetParam() +
                                                                 "\": is missing")));
}

INSTANTIATE_TEST_SUITE_P(BuilderPlaces, MapMissingPlaceTest,
                         ::testing::Values("PlayerSpawn", "WendelStart", "OrrinStand", "TobiahStand", "MonsterHome"));

// The same checks run on text alone (the fuzzers' way in): the shipped files
// load, and a damaged text is refused by file and entry.
TEST(MapTextsTest, LoadFromTextsAsFromTheFolder) {
  scenes::MapTexts texts;
  std::vector<std::string> errors;
  ASSERT_TRUE(scenes::ReadMapTexts(scenes::DefaultMapDir(), &texts, &errors));
  auto m = scenes::LoadMapFromTexts(texts, &errors);
  ASSERT_NE(m, nullptr);
  // The same list went through reading and loading, so this covers the messages of both steps.
  EXPECT_TRUE(errors.empty());
  EXPECT_EQ(m->trees.size(), Map()->trees.size());
  for (const char* text : {"", "[]", "{\"places\": 3}", "{\"places\": [{\"name\": 1}]}"}) {
    // Starts again from the good texts each time, so places.json is the one damaged file. The
    // cases include a list as the root, a number in place of the list of places, and a name that
    // is a number.
    scenes::MapTexts bad = texts;
    *bad.Text("places.json") = text;
    // Without this, a message left from the round before could satisfy the check below.
    errors.clear();
    EXPECT_EQ(scenes::LoadMapFromTexts(bad, &errors), nullptr) << text;
    EXPECT_THAT(errors, ::testing::Contains(::testing::StartsWith("places.json: "))) << text;
  }
}
