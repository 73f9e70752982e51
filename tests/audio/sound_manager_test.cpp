// The sound manager: named sounds, 2D or at a position, with a play record.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "AudioTestKit.h"
#include "engine/audio/SoundManager.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"

using namespace engine;
using audiotest::LogCatcher;
using audiotest::Rig;
using audiotest::Tone;

// Calls the static SoundManager while a Rig is alive and reads the effect from that rig's audio
// system. Voices and history answer different questions: a voice goes when its sound ends, a play
// record stays until the bounded history drops it. Most tests therefore count voices before
// running frames, and look up what was played by name or by its place in the history.
TEST(SoundManager, NamedSoundsTheGameAsksForPlay) {
  Rig rig;
  rig.Load([](Scene&) {});
  for (const char* name : {"ClickBip2D", "itemPick2D", "DoorOPEN", "DoorCLOSE"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(SoundManager::Has(name));
    SoundManager::Play(name);
    EXPECT_EQ(rig.audio.playCount(name), 1);
  }
  // No frame has run between the four plays, so none of them can have ended.
  EXPECT_EQ(rig.audio.voiceCount(), 4u);
  rig.eng.RunSeconds(2);
  EXPECT_EQ(rig.audio.voiceCount(), 0u);  // one-shots end by themselves
}

TEST(SoundManager, PlayAtIsPositionalAndPlayIsNot) {
  Rig rig;
  rig.Load([](Scene&) {});
  SoundManager::PlayAt("DoorOPEN", {3, 1, -7});
  SoundManager::Play("ClickBip2D");
  ASSERT_EQ(rig.audio.history().size(), 2u);
  const PlayRecord& door = rig.audio.history()[0];
  EXPECT_TRUE(door.spatial);
  EXPECT_EQ(door.position, Vec3(3, 1, -7));
  EXPECT_EQ(door.by, "SoundManager");
  EXPECT_FALSE(rig.audio.history()[1].spatial);
}

TEST(SoundManager, UnknownNameLogsOnceAndPlaysNothing) {
  // Declared before the rig, so it is listening before the engine starts and until after it is
  // gone.
  LogCatcher logs;
  Rig rig;
  rig.Load([](Scene&) {});
  SoundManager::Play("NoSuchSound");
  SoundManager::PlayAt("NoSuchSound", {0, 0, 0});
  EXPECT_EQ(rig.audio.voiceCount(), 0u);
  // Play() and PlayAt() share the once-only message for a name.
  EXPECT_EQ(logs.Count("NoSuchSound"), 1);
  EXPECT_FALSE(SoundManager::Has("NoSuchSound"));
}

TEST(SoundManager, RegisteredSoundOverridesTheBankWithItsVolume) {
  Rig rig;
  rig.Load([](Scene&) {});
  auto mine = Tone(0.2, 440, 22050, "MyClick");
  SoundManager::Register("ClickBip2D", mine, 0.4f);
  EXPECT_EQ(SoundManager::Clip("ClickBip2D"), mine);
  SoundManager::Play("ClickBip2D");
  // Looked up by the clip's own name, which shows that the registered clip sounded and not the
  // bank's.
  EXPECT_EQ(rig.audio.playCount("MyClick"), 1);
}

TEST(SoundManager, WithoutAnEngineNothingBreaks) {
  LogCatcher logs;
  // ASSERT, because the rest says nothing if an engine is still alive.
  ASSERT_EQ(Engine::Current(), nullptr);
  SoundManager::Play("ClickBip2D");
  EXPECT_FALSE(SoundManager::Has("ClickBip2D"));
  EXPECT_EQ(logs.Count("no engine"), 1);
}

TEST(SoundManager, HistoryIsBounded) {
  Rig rig;
  rig.Load([](Scene&) {});
  for (std::size_t i = 0; i < AudioSystem::kHistoryLength + 50; ++i) {
    SoundManager::Play("ClickBip2D");
    rig.eng.RunFrames(1);
  }
  EXPECT_EQ(rig.audio.history().size(), AudioSystem::kHistoryLength);
}

TEST(SoundManager, DumpShowsChannelsAndVoices) {
  Rig rig;
  rig.Load([](Scene&) {});
  rig.audio.music().Play(Tone(10, 440, 22050, "tune"), 0.5f);
  nlohmann::json out;
  rig.audio.DumpState(out);
  EXPECT_EQ(out["audio"]["device"], "none");
  EXPECT_EQ(out["audio"]["music"]["playing"], true);
  EXPECT_EQ(out["audio"]["voices"], 1);
}
