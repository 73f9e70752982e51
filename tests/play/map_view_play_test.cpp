// The player's map in a game continued at checkpoint 2: the HUD's MAP button
// opens it, M closes it, M opens it again and its CLOSE button closes it. Open,
// it names the places the story names, in the subtitle language, and nothing
// the story keeps back or the data calls them.
#include "GuidePlayWorld.h"

#include "PlayerActions.h"
#include "game/director/GameplayManager.h"
#include "game/player/MobileRigBtnsRefs.h"
#include "scenes/map/MapData.h"

namespace guideplay {
namespace {

class MapViewPlay : public GuidePlayWorld {
 protected:
  void Continue(int language) {
    Prefs::SetInt(frostrail::GameplayManager::PREF_PROGRESS_SAVING, 2);
    StartNewGame(language);
    act = std::make_unique<playtest::PlayerActions>(eng, player);
    Run(3.0);  // the restore's black screen
  }
  void PressKey(const char* name) {
    input->SetButtonOverride(name, true);
    Step();
    input->SetButtonOverride(name, false);
    Step();
  }
  // What the open map view says, in drawing order.
  std::vector<std::string> MapWords() const {
    std::vector<std::string> out;
    for (const ShownText& t : ui->VisibleTexts()) {
      const std::string path = t.object->path();
      if (path.rfind(scenes::names::kMapView, 0) == 0 || path.rfind(scenes::names::kPlayerMapPos, 0) == 0) {
        out.push_back(t.text);
      }
    }
    return out;
  }
  std::unique_ptr<playtest::PlayerActions> act;
};

bool Has(const std::vector<std::string>& words, const std::string& w) {
  return std::find(words.begin(), words.end(), w) != words.end();
}

TEST_F(MapViewPlay, TheMapOpensByItsButtonAndByMAndNamesOnlyThePlacesThePlayerIsTold) {
  Continue(0);
  auto* hud = frostrail::MobileRigBtnsRefs::instance.get();
  ASSERT_TRUE(hud->MapButton()->activeInHierarchy());
  EXPECT_FALSE(gm->MapViewIsOpen());
  act->TapHud(hud->MapButton());
  ASSERT_TRUE(gm->MapViewIsOpen());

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

  PressKey(frostrail::input_names::kMap);
  EXPECT_FALSE(gm->MapViewIsOpen());
  PressKey(frostrail::input_names::kMap);
  ASSERT_TRUE(gm->MapViewIsOpen());
  act->TapHud(scene->Find(std::string(scenes::names::kMapView) + "/CloseMapButton"));
  EXPECT_FALSE(gm->MapViewIsOpen());
}

// In Japanese the same places carry their Japanese names.
TEST_F(MapViewPlay, ThePlacesAreNamedInTheSubtitleLanguage) {
  Continue(2);
  act->TapHud(frostrail::MobileRigBtnsRefs::instance->MapButton());
  ASSERT_TRUE(gm->MapViewIsOpen());
  const auto words = MapWords();
  for (const char* place : {"列車の車庫", "オリンの家", "倉庫", "トビアの家", "大きな橋"}) EXPECT_TRUE(Has(words, place)) << place;
  EXPECT_FALSE(Has(words, "Orrin's house"));
}

}  // namespace
}  // namespace guideplay
