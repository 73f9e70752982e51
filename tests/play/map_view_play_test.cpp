// The player's map in a game continued at checkpoint 2: the HUD's MAP button
// opens it, M closes it, M opens it again and its CLOSE button closes it. Open,
// it names the places the story names, in the subtitle language, and nothing
// the story keeps back or the data calls them.
#include <gtest/gtest.h>

#include "engine/ui/UISystem.h"
#include "game/director/GameplayManager.h"
#include "game/player/MobileRigBtnsRefs.h"
#include "scenes/map/MapData.h"
#include "tests/play/StoryWalk.h"

namespace storywalk {
namespace {

class MapViewPlay : public StoryWalk {
 protected:
  // Continued at checkpoint 2 in `language`, past the restore's black screen.
  void Continue(int language) {
    snow.trees = false;
    Prefs::SetInt(frostrail::GameplayManager::PREF_PROGRESS_SAVING, 2);
    Prefs::SetInt(frostrail::SpeechBlock::PREF_GAMING_LANGUAGE, language);
    TutorialsOffByTheConfiguration();
    EnterTheSnow(3.0);
  }
  // What the open map view says, in drawing order.
  std::vector<std::string> MapWords() {
    std::vector<std::string> out;
    for (const ShownText& t : Ui().VisibleTexts()) {
      const std::string path = t.object->path();
      if (path.rfind(scenes::names::kMapView, 0) == 0 || path.rfind(scenes::names::kPlayerMapPos, 0) == 0) {
        out.push_back(t.text);
      }
    }
    return out;
  }
};

bool Has(const std::vector<std::string>& words, const std::string& w) {
  return std::find(words.begin(), words.end(), w) != words.end();
}

TEST_F(MapViewPlay, TheMapOpensByItsButtonAndByMAndNamesOnlyThePlacesThePlayerIsTold) {
  Continue(0);
  auto* hud = frostrail::MobileRigBtnsRefs::instance.get();
  ASSERT_TRUE(hud->MapButton()->activeInHierarchy());
  EXPECT_FALSE(gm()->MapViewIsOpen());
  ASSERT_TRUE(walker.Tap(hud->MapButton()->name()));
  ASSERT_TRUE(gm()->MapViewIsOpen());

  const auto words = MapWords();
  for (const char* place : {"Train house", "Shed", "Orrin's house", "Storage house", "Tobiah's house", "Big bridge"}) {
    EXPECT_TRUE(Has(words, place)) << place;
  }
  // None of the data's own names, and nothing of the hidden house.
  auto map = scenes::SnowMapData();
  std::vector<std::string> internal;
  for (const auto& p : map->places) internal.push_back(p.name);
  for (const auto& h : map->houses) internal.push_back(h.name);
  for (const auto& v : map->volumes) internal.push_back(v.name);
  for (const auto& r : map->rails.routes) internal.push_back(r.name);
  for (const auto& j : map->junctions) internal.push_back(j.name);
  internal.push_back(map->bridge.name);
  for (const std::string& w : words) {
    for (const std::string& name : internal) EXPECT_EQ(w.find(name), std::string::npos) << w << " names " << name;
    EXPECT_EQ(w.find("idden"), std::string::npos) << w;
  }
  EXPECT_EQ(words.size(), 7u) << "six places and CLOSE";

  walker.PressKey(routewalk::in::kMap);
  EXPECT_FALSE(gm()->MapViewIsOpen());
  walker.PressKey(routewalk::in::kMap);
  ASSERT_TRUE(gm()->MapViewIsOpen());
  ASSERT_TRUE(walker.Tap("CloseMapButton"));
  EXPECT_FALSE(gm()->MapViewIsOpen());
}

// In Japanese the same places carry their Japanese names.
TEST_F(MapViewPlay, ThePlacesAreNamedInTheSubtitleLanguage) {
  Continue(2);
  ASSERT_TRUE(walker.Tap(walker.Hud()->MapButton()->name()));
  ASSERT_TRUE(gm()->MapViewIsOpen());
  const auto words = MapWords();
  for (const char* place : {"列車の車庫", "オリンの家", "倉庫", "トビアの家", "大きな橋"}) EXPECT_TRUE(Has(words, place)) << place;
  EXPECT_FALSE(Has(words, "Orrin's house"));
}

}  // namespace
}  // namespace storywalk
