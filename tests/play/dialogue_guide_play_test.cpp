// A first game in Japanese, with the remote flags in and the tutorials off:
// Wendel speaks each line subtitled in Japanese for its clip's length and a
// second, offers no skip (nothing was heard before), runs ahead, asks for the
// house key, takes it from the player, opens the train house's big door,
// speaks by the train and jumps into the cab; then the map button pulses and
// every series is marked as heard.
#include "engine/audio/AudioSource.h"
#include "game/player/MobileRigBtnsRefs.h"
#include "tests/play/StoryWalk.h"

namespace storywalk {
namespace {

using frostrail::FirstStoryNPCController;
using Lang = frostrail::SpeechBlock::GameLanguage;

class DialogueGuidePlay : public StoryWalk {
 protected:
  // A new game in `language` (stored before), the configuration's flags in with the tutorials off.
  void StartNewGameIn(int language) {
    Prefs::SetInt(frostrail::SpeechBlock::PREF_GAMING_LANGUAGE, language);
    TutorialsOffByTheConfiguration();
    EnterTheSnow(0);
    NoAdFills();
  }

  // The lines of a series as they showed, checked against the block and clips.
  void ExpectSeries(std::size_t firstShown, const frostrail::SpeechBlock& block,
                    const std::vector<AudioClipPtr>& clips) {
    ASSERT_GE(shown.size(), firstShown + clips.size());
    for (std::size_t i = 0; i < clips.size(); ++i) {
      const Shown& s = shown[firstShown + i];
      SCOPED_TRACE(block.name() + " line " + std::to_string(i));
      EXPECT_EQ(s.text, "[翻訳] Wendel: " + block.Lines(Lang::JAPANESE)[i]);
      EXPECT_NEAR(s.to - s.from, clips[i]->length() + 1.0, 0.05);
      EXPECT_FALSE(s.skipShown);
    }
  }
  std::size_t FindShown(const std::string& text, std::size_t from = 0) const {
    for (std::size_t i = from; i < shown.size(); ++i) {
      if (shown[i].text == text) return i;
    }
    return shown.size();
  }
};

TEST_F(DialogueGuidePlay, ANewGameInJapaneseRunsFromTheWakeUpToTheCab) {
  StartNewGameIn(2);
  auto* hud = walker.Hud();
  ASSERT_NE(hud, nullptr);
  walker.Frame();
  EXPECT_EQ(Milestone(), 1);

  // The first series, then his run to the first target.
  ASSERT_TRUE(walker.Until([&] { return Milestone() == 2; }, 62));
  ExpectSeries(0, Block(wendel->_speechBlockOneData), wendel->_firstSpeechClips);
  EXPECT_EQ(Prefs::GetInt(FirstStoryNPCController::PREF_SEEN_SPEECH_ONE), 1);
  ASSERT_TRUE(walker.Until([&] { return wendel->waitRunning(); }, 30)) << "he never arrived at his first target";
  const Vec3 first = wendel->_firstMoveTargetTR->transform().position();
  EXPECT_LT(glm::distance(Vec3(first.x, 0, first.z), Vec3(wendel->transform().position().x, 0,
                                                           wendel->transform().position().z)), 1.0f);

  // The player walks up to him: the second series, the key and its marker.
  const std::size_t second = shown.size();
  WalkUpToWendel();
  ASSERT_TRUE(walker.Until([&] { return Milestone() == 3; }, 50));
  ExpectSeries(second, Block(wendel->_speechBlockTwoData), wendel->_secondSpeechClips);
  ASSERT_TRUE(wendel->_houseKeyObj->activeSelf());

  // The key from the shed: the door, then the key itself, by the interact key.
  FetchTheKey();
  ASSERT_TRUE(frostrail::PlayerSimpleInventory::instance->IsItemInInventory("houseKey1"));

  // Back to Wendel: his thanks, the door turns open, he runs into the house.
  WalkUpToWendel();
  ASSERT_TRUE(walker.Until([&] { return Milestone() == 4; }, 20));
  EXPECT_FALSE(frostrail::PlayerSimpleInventory::instance->IsItemInInventory("houseKey1"));
  const auto& thanks = Block(wendel->_thanksForKeySpeechBlock);
  EXPECT_LT(FindShown("[翻訳] Wendel: " + thanks.Lines(Lang::JAPANESE)[0]), shown.size());
  ASSERT_TRUE(walker.Until([&] { return Milestone() == 5; }, 40));
  walker.Wait(1.0);
  const Vec3 door = wendel->_bigTrainHouseDoorTR->transform().localEulerAngles();
  EXPECT_NEAR(door.y, 20.0f, 0.5f);
  EXPECT_EQ(wendel->doorOpenings(), 1);

  // By the train: the third series, then he boards.
  ASSERT_TRUE(walker.Until([&] { return wendel->waitRunning(); }, 30)) << "he never reached the train";
  const std::size_t third = shown.size();
  WalkToWendelByTheTrain();
  ASSERT_TRUE(walker.Until([&] { return Milestone() == 6; }, 50));
  ExpectSeries(third, Block(wendel->_speechBlockThreeData), std::vector<AudioClipPtr>(
                                                                 wendel->_thirdSpeechClips.begin(),
                                                                 wendel->_thirdSpeechClips.end() - 1));
  ASSERT_TRUE(walker.Until([&] { return wendel->mapButtonPulses() == 8; }, 20));
  walker.Wait(1.0);
  EXPECT_TRUE(wendel->isInsideTrain());
  EXPECT_EQ(wendel->boardingJumps(), 1);
  ASSERT_NE(wendel->transform().parent(), nullptr) << "he is not seated in the cab";
  EXPECT_EQ(&wendel->transform().parent()->gameObject(), wendel->_insideTrainParentTR.get());
  const Vec3 seat = wendel->_inTrainPosOne->transform().localPosition();
  EXPECT_NEAR(wendel->transform().localPosition().x, seat.x, 0.05f);
  EXPECT_NEAR(wendel->transform().localPosition().z, seat.z, 0.05f);
  EXPECT_EQ(Milestone(), 6);
  EXPECT_FALSE(hud->MapBtnShowImgObj()->activeSelf());
  EXPECT_TRUE(hud->MapButton()->activeSelf());
  // The arrow toward Orrin's house comes with his missions' scene pieces.
  if (GameObject* arrow = gm()->OrrinArrowIndicatorObj()) {
    EXPECT_TRUE(arrow->activeSelf());
  }
  EXPECT_FALSE(frostrail::PlayerMoveController::instance->PlayerMovesBlocked());
  EXPECT_EQ(Subtitle(), "");
  for (const char* key : {FirstStoryNPCController::PREF_SEEN_SPEECH_ONE, FirstStoryNPCController::PREF_SEEN_SPEECH_TWO,
                          FirstStoryNPCController::PREF_SEEN_SPEECH_THREE}) {
    EXPECT_EQ(Prefs::GetInt(key), 1) << key;
  }
  // No skip was ever offered, and no subtitle was anything but Japanese.
  for (const Shown& s : shown) {
    EXPECT_FALSE(s.skipShown) << s.text;
    EXPECT_EQ(s.text.rfind("[翻訳] ", 0), 0u) << s.text;
  }
}

}  // namespace
}  // namespace storywalk
