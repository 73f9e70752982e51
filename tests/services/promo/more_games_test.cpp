/*
 * Runs the downloads of MoreGManager against a loopback server and checks which images end up in
 * the cache folder and which links the panel opens. A test sets up the list and the images as
 * routes, switches the manager on and lets simulated time run until the data is ready or the time
 * is up. Promoted games have their image fetched unless a good one is cached, and withdrawn games
 * lose theirs. The panel then fills its spots from the cached files at each opening, and pressing
 * a spot shows which game it holds.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Files.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/UISystem.h"
#include "game/services/promo/PromoImages.h"
#include "tests/services/ServicesTestWorld.h"

using frostrail::GameData;
using frostrail::MoreGManager;
using frostrail::PanelMoreGUser;
using services_test::LoopbackReply;
using services_test::PngBytes;
using services_test::World;
using services_test::WorldOptions;

namespace {

// One game of the list document. A state of true promotes it and false withdraws it; the texture
// is the file name its image is cached under, which need not match the id.
struct Entry {
  std::string id;
  bool state;
  std::string texture;
};

class MoreGames {
 public:
  // The server's port is known only once the world exists, so the host is set here, before the
  // first frame and before any switch-on.
  MoreGames() : w(services_test::NoServer()) {
    frostrail::ServicesSettings::Current().moreGamesHost = "127.0.0.1:" + std::to_string(w.server.port());
    w.eng.RunFrames(1);
  }
  std::string ImageUrl(const std::string& id) const { return w.server.baseUrl() + "img/" + id + ".png"; }
  std::string List(const std::vector<Entry>& entries) const {
    nlohmann::json all = nlohmann::json::array();
    for (const Entry& e : entries)
      all.push_back({{"gameIdentifier", e.id}, {"gameState", e.state}, {"textureFullName", e.texture},
                     {"advertisingImageLink", ImageUrl(e.id)}, {"destinationLink", "https://store.example/" + e.id}});
    return nlohmann::json{{"allData", all}}.dump();
  }
  void ServeList(const std::string& body) { w.server.SetRoute("/MoreGames/more.json", LoopbackReply::Ok(body)); }
  void ServeImage(const std::string& id, std::string bytes) {
    w.server.SetRoute("/img/" + id + ".png", LoopbackReply::Ok(std::move(bytes)));
  }
  MoreGManager& m() { return *w.moreGames; }
  void SwitchOn() { m().AfterMetadataGrabbing(true, "more.json"); }
  bool Until(const std::function<bool()>& done, double seconds) {
    return w.RunUntilCreeping([this] { return m().downloading(); }, done, seconds);
  }
  void For(double seconds) { w.RunCreeping([this] { return m().downloading(); }, seconds); }
  bool Ready(double seconds = 20) {
    return Until([&] { return m().HAS_GRABBED_DATA(); }, seconds);
  }

  // A panel of `spots` spots on a canvas, shown once (it fills itself when enabled).
  PanelMoreGUser* Panel(int spots) {
    engine::Scene& s = *w.eng.scenes().activeScene();
    engine::GameObject* canvas = s.CreateObject("PanelCanvas");
    canvas->AddComponent<engine::Canvas>();
    engine::GameObject* panel = s.CreateObject("Panel", &canvas->transform());
    // Kept inactive while the spots are built: enabling fills the panel, and it must find its
    // whole list of spots by then.
    panel->SetActive(false);
    auto* user = panel->AddComponent<PanelMoreGUser>();
    for (int i = 0; i < spots; ++i) {
      engine::GameObject* spot = s.CreateObject("Spot" + std::to_string(i), &panel->transform());
      spot->AddComponent<engine::UIRect>()->Place({0.5f, 0.5f}, {i * 200.0f, 0}, {150, 150}, {0.5f, 0.5f});
      spot->AddComponent<engine::UIImage>();
      spot->AddComponent<engine::UIButton>();
      user->_moreGamesSpots.emplace_back(spot);
    }
    return user;
  }
  // The links of the spots shown, in spot order, by pressing each.
  std::vector<std::string> OpenPanel(PanelMoreGUser* p) {
    // Switching off first makes this an enabling even when the panel is already open, so each call
    // fills the spots anew.
    p->gameObject().SetActive(false);
    p->gameObject().SetActive(true);
    // Each spot shows once its picture is decoded, off the frame.
    EXPECT_TRUE(w.RunUntil([p] { return !p->picturesLoading(); }, 5));
    std::vector<std::string> links;
    auto& ui = w.eng.GetOrAddSystem<engine::UISystem>();
    const std::size_t before = w.links->opened().size();
    for (std::size_t i = 0; i < p->_moreGamesSpots.size(); ++i) {
      if (!p->_moreGamesSpots[i].get()->activeSelf()) continue;
      ui.Press("Panel/Spot" + std::to_string(i));
    }
    for (std::size_t i = before; i < w.links->opened().size(); ++i) links.push_back(w.links->opened()[i]);
    return links;
  }

  World w;
};

// Where the manager caches an image; the folder is made on the way.
std::filesystem::path Cached(const std::string& name) {
  std::filesystem::create_directories(MoreGManager::ImagesFolder());
  return MoreGManager::ImagePath(name);
}

}  // namespace

TEST(MoreGames, AWithdrawnGameLosesItsImageAndThePanelShowsThePromotedOnesInListOrder) {
  MoreGames g;
  // The list below withdraws b, which must remove this file without asking the server for its
  // image.
  engine::AtomicWriteFile(Cached("b.png"), PngBytes(8, 8));
  g.ServeList(g.List({{"a", true, "a.png"}, {"b", false, "b.png"}, {"c", true, "c.png"}}));
  g.ServeImage("a", PngBytes(32, 32));
  g.ServeImage("c", PngBytes(32, 16));
  g.SwitchOn();
  ASSERT_TRUE(g.Ready());
  EXPECT_FALSE(std::filesystem::exists(Cached("b.png")));
  EXPECT_TRUE(frostrail::LoadSpriteFromFile(Cached("a.png")));
  EXPECT_TRUE(frostrail::LoadSpriteFromFile(Cached("c.png")));
  EXPECT_EQ(g.w.server.requestCount("/img/b.png"), 0);
  EXPECT_EQ(g.m().grabbedTextures(), 2);
  auto* panel = g.Panel(4);
  EXPECT_EQ(g.OpenPanel(panel), (std::vector<std::string>{"https://store.example/a", "https://store.example/c"}));
  EXPECT_FALSE(panel->_moreGamesSpots[2].get()->activeSelf());
}

TEST(MoreGames, ThreeSpotsOverFiveGamesDrawDistinctGamesAnewAtEachOpening) {
  MoreGames g;
  std::vector<Entry> entries;
  for (const char* id : {"a", "b", "c", "d", "e"}) {
    entries.push_back({id, true, std::string(id) + ".png"});
    g.ServeImage(id, PngBytes(16, 16));
  }
  g.ServeList(g.List(entries));
  g.SwitchOn();
  ASSERT_TRUE(g.Ready());
  auto* panel = g.Panel(3);
  std::set<std::vector<std::string>> choices;
  // If the draw is even, there are at least ten ways to choose three of five games, so twenty
  // equal openings have a chance of at most 1 in 10^19.
  for (int i = 0; i < 20; ++i) {
    auto links = g.OpenPanel(panel);
    ASSERT_EQ(links.size(), 3u);
    EXPECT_EQ(std::set<std::string>(links.begin(), links.end()).size(), 3u);
    choices.insert(links);
  }
  EXPECT_GT(choices.size(), 1u);
  // The draw on its own: all, in order, when there are fewer games than spots.
  std::vector<GameData> two(2);
  EXPECT_EQ(PanelMoreGUser::PickGameIndices(4, two), (std::vector<int>{0, 1}));
}

TEST(MoreGames, AllWithdrawnIsReadyWithNothingAndAnEmptyListIsNeverReady) {
  {
    MoreGames g;
    g.ServeList(g.List({{"a", false, "a.png"}, {"b", false, "b.png"}}));
    g.SwitchOn();
    ASSERT_TRUE(g.Ready());
    EXPECT_EQ(g.m().textureChecks(), 0) << "ready at the first check";
    auto* panel = g.Panel(3);
    EXPECT_TRUE(g.OpenPanel(panel).empty());
  }
  {
    MoreGames g;
    g.ServeList(R"({"allData": []})");
    g.SwitchOn();
    // An empty list gives nothing to be ready with: the wait runs out its 80 s and the checks come
    // to 200, against none for the withdrawn games above.
    EXPECT_FALSE(g.Ready(80));
    EXPECT_EQ(g.m().textureChecks(), 200);
  }
}

TEST(MoreGames, ADamagedCachedImageIsReplacedAndItsSpotShows) {
  MoreGames g;
  engine::AtomicWriteFile(Cached("a.png"), "not a picture at all");
  // A valid 4 x 4 picture, while the server offers 30 x 30 under the same name: the width read
  // later tells whether the file was fetched again.
  engine::AtomicWriteFile(Cached("b.png"), PngBytes(4, 4, 10));
  g.ServeList(g.List({{"a", true, "a.png"}, {"b", true, "b.png"}}));
  g.ServeImage("a", PngBytes(20, 20));
  g.ServeImage("b", PngBytes(30, 30));
  g.SwitchOn();
  ASSERT_TRUE(g.Ready());
  auto a = frostrail::LoadSpriteFromFile(Cached("a.png"));
  ASSERT_TRUE(a);
  // A good cached file is kept as it is.
  auto b = frostrail::LoadSpriteFromFile(Cached("b.png"));
  ASSERT_TRUE(b);
  EXPECT_EQ(b->width(), 4);
  auto* panel = g.Panel(2);
  EXPECT_EQ(g.OpenPanel(panel).size(), 2u);
  // Spoiled on disk after it was cached: that game's spot is hidden, the other shows.
  engine::AtomicWriteFile(Cached("a.png"), "spoiled");
  EXPECT_EQ(g.OpenPanel(panel), std::vector<std::string>{"https://store.example/b"});
  EXPECT_EQ(std::count_if(panel->_moreGamesSpots.begin(), panel->_moreGamesSpots.end(),
                          [](const auto& spot) { return spot.get()->activeSelf(); }),
            1);
}

TEST(MoreGames, TheSwitchOffDownloadsNothingButKeepsTheName) {
  MoreGames g;
  g.m().AfterMetadataGrabbing(false, "other.json");
  g.For(20);
  EXPECT_TRUE(g.w.server.requests().empty());
  EXPECT_EQ(g.m().moreGJsonFileName(), "other.json");
  // A name that is not a plain file name gives the default.
  for (const char* bad : {"../etc/passwd", "/abs.json", ".hidden", "a b.json", ""}) {
    g.m().AfterMetadataGrabbing(false, bad);
    EXPECT_EQ(g.m().moreGJsonFileName(), MoreGManager::kDefaultListName) << bad;
  }
}

TEST(MoreGames, OfflineTheListIsAskedAtTheFirstCheckAfterTheNetworkReturns) {
  MoreGames g;
  g.ServeList(g.List({{"a", true, "a.png"}}));
  g.ServeImage("a", PngBytes(8, 8));
  g.w.SetOnline(false);
  g.SwitchOn();
  g.For(60);
  EXPECT_TRUE(g.w.server.requests().empty());
  // Sixty seconds is a whole number of 15 s intervals; two more put the network's return between
  // checks, so the request has to wait for the next one, about 13 s on.
  g.For(2);
  g.w.SetOnline(true);
  const double back = engine::Time::realtimeSinceStartup();
  ASSERT_TRUE(g.Until([&] { return g.w.server.requestCount("/MoreGames/more.json") == 1; }, 16));
  EXPECT_LE(engine::Time::realtimeSinceStartup() - back, 15.1);
  EXPECT_TRUE(g.Ready());
}

TEST(MoreGames, FailedListsAreRetriedEvery15SecondsAndBadListsStopTheDownload) {
  {
    MoreGames g;
    // The replies are given in turn: a 500, no answer, then the list. Three requests mean that
    // both failures were retried and nothing was asked again after the good one.
    g.w.server.SetRoute("/MoreGames/more.json",
                        {LoopbackReply::Status(500), LoopbackReply::Hang(), LoopbackReply::Ok(g.List({{"a", true, "a.png"}}))});
    g.ServeImage("a", PngBytes(8, 8));
    g.SwitchOn();
    ASSERT_TRUE(g.Ready(60));
    EXPECT_EQ(g.w.server.requestCount("/MoreGames/more.json"), 3);
  }
  {
    // Refused: nobody listens on the host's port.
    MoreGames g;
    frostrail::ServicesSettings::Current().moreGamesHost =
        "127.0.0.1:" + std::to_string(services_test::LoopbackHttps::ClosedPort());
    g.SwitchOn();
    g.For(40);
    EXPECT_FALSE(g.m().listReceived());
    EXPECT_FALSE(g.m().HAS_GRABBED_DATA());
  }
  // Not JSON, allData as an object, a state that is text, a texture name that is a number, and an
  // array at the top. With retries 15 s apart, 40 s would hold two more requests, so a count of 1
  // shows that a bad list is not asked for again.
  for (const char* bad : {"<html>oops</html>", R"({"allData": {"a": 1}})", R"({"allData": [{"gameState": "yes"}]})",
                          R"({"allData": [{"gameState": true, "textureFullName": 7}]})", "[]"}) {
    MoreGames g;
    g.ServeList(bad);
    g.SwitchOn();
    g.For(40);
    EXPECT_EQ(g.w.server.requestCount("/MoreGames/more.json"), 1) << bad;
    EXPECT_FALSE(g.m().HAS_GRABBED_DATA()) << bad;
  }
}

TEST(MoreGames, HostileNamesStayInTheFolderAndRefusedImagesAreNotCounted) {
  {
  MoreGames g;
  const auto data = engine::Files::persistentDataPath();
  // These two files stand where ../x and ../prefs.json lead from the images' folder. Withdrawn
  // entries have their images deleted, so a name followed out of the folder would delete them.
  engine::AtomicWriteFile(data / "x", "keep");
  engine::AtomicWriteFile(data / "prefs.json", "{}");
  // With the images' folder there, a name that climbs out of it would reach the data folder.
  std::filesystem::create_directories(MoreGManager::ImagesFolder());
  // The last two names are plain and therefore allowed: prefs.json is saved inside the images'
  // folder, and a withdrawn x concerns that folder only, not the files of the same names above it.
  g.ServeList(g.List({{"up", false, "../x"}, {"abs", false, "/x"}, {"prefs", false, "../prefs.json"},
                      {"p", true, "prefs.json"}, {"q", false, "x"}}));
  g.ServeImage("p", PngBytes(8, 8));
  g.SwitchOn();
  ASSERT_TRUE(g.Ready());
  EXPECT_EQ(g.m().PROMOTABLE_GAMESDATA().size(), 1u) << "the entries with bad names are dropped";
  EXPECT_EQ(*engine::ReadWholeFile(data / "x", 64), "keep");
  EXPECT_EQ(*engine::ReadWholeFile(data / "prefs.json", 64), "{}");
  EXPECT_TRUE(std::filesystem::exists(Cached("prefs.json")));
  EXPECT_EQ(Cached("prefs.json").parent_path(), data / "more-games");
  }

  // An HTML page with 200, a PNG whose header claims 30000 x 30000, and a
  // whole small file of 4096 x 4096 one-colour pixels: none counts.
  std::string huge = PngBytes(1, 1);
  // Width and height, four bytes each with the high byte first: 0x7530 is 30000. They sit at
  // offset 16 of a PNG, after the 8-byte signature and the length and type of the first chunk.
  const unsigned char dims[8] = {0, 0, 0x75, 0x30, 0, 0, 0x75, 0x30};
  huge.replace(16, 8, reinterpret_cast<const char*>(dims), 8);
  const std::string manyPixels = PngBytes(4096, 4096);
  // 4096 x 4096 is 16,777,216 pixels, yet a single colour packs small. The bytes are within bounds
  // and the decoder takes the picture once the limits are raised, which leaves the default pixel
  // limits as the reason for the refusal.
  ASSERT_LT(manyPixels.size(), engine::ImageLimits{}.maxBytes) << "refused for its pixels, not its bytes";
  ASSERT_TRUE(engine::DecodeImage(manyPixels, {.maxWidth = 4096, .maxHeight = 4096})) << "a good picture";
  for (const std::string& body : {std::string("<html><body>Not found</body></html>"), huge, manyPixels}) {
    MoreGames h;
    h.ServeList(h.List({{"a", true, "a.png"}, {"b", true, "b.png"}}));
    h.ServeImage("a", PngBytes(8, 8));
    h.ServeImage("b", body);
    h.SwitchOn();
    // Image a is good and b never is, so the count stays at one of two and the data is not ready;
    // the refused body must leave no file in the cache either.
    EXPECT_FALSE(h.Ready(10));
    EXPECT_EQ(h.m().grabbedTextures(), 1);
    EXPECT_FALSE(std::filesystem::exists(Cached("b.png")));
  }
}
