// Saved preferences in the real snow map at the edges a player's machine can
// have: a damaged file, and a data folder the game may read but not write.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "game/player/PlayerMoveController.h"
#include "scenes/SnowScene.h"
#include "tests/support/TestEngine.h"
#include "tests/support/SnowScene.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

std::string ReadText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void SavePrefs(const fs::path& dir, float lookX, float lookY) {
  PreferenceStore p(dir / "prefs.json", false);
  p.SetString(frostrail::PlayerMoveController::PREF_LAST_SAVED_X_ROT_SENS, std::to_string(lookX));
  p.SetString(frostrail::PlayerMoveController::PREF_LAST_SAVED_Y_ROT_SENS, std::to_string(lookY));
  ASSERT_TRUE(p.Save());
}

// Plays a few seconds of "Snow_Scene" on `dir` with the preferences kept on
// disk; returns the player's horizontal look sensitivity (-1: no player).
float PlayAndReadLook(const fs::path& dir) {
  EngineOptions o;
  o.dataDir = dir;
  o.fsyncPrefs = false;
  o.lockDataFolder = true;
  Engine eng(o);
  testsupport::RegisterSnowScene(eng);
  if (!eng.scenes().LoadNow(scenes::kSnowSceneName)) return -1;
  eng.RunSeconds(2.0);
  GameObject* player = eng.scenes().activeScene()->Find(scenes::names::kPlayer);
  auto* move = player ? player->GetComponent<frostrail::PlayerMoveController>() : nullptr;
  if (!move) return -1;
  const float look = move->HorizontalRotationSensitivity();
  // What the settings menu does when the player changes the sensitivity.
  Prefs::SetString(frostrail::PlayerMoveController::PREF_LAST_SAVED_Y_ROT_SENS, "33");
  eng.RunSeconds(0.5);
  return look;
}

}  // namespace

TEST(SavedDataPlay, ADamagedPreferenceFileGivesTheLastGoodSettingsInTheSnowMap) {
  const testsupport::ScratchDir scratch;
  SavePrefs(scratch.path(), 40, 120);
  SavePrefs(scratch.path(), 41, 121);  // the one before becomes the last good copy
  {
    std::ofstream torn(scratch / "prefs.json", std::ios::trunc);
    torn << "{\"strings\": {\"last_Saved_Y_R";
  }
  Log::SetSink([](LogLevel, std::string_view) {});
  EXPECT_FLOAT_EQ(PlayAndReadLook(scratch.path()), 120.0f);
  Log::SetSink(nullptr);
  EXPECT_EQ(ReadText(scratch / "prefs.json.damaged"), "{\"strings\": {\"last_Saved_Y_R");
  PreferenceStore after(scratch / "prefs.json", false);
  ASSERT_TRUE(after.Load());
  EXPECT_FALSE(after.recoveredFromBackup());
  EXPECT_EQ(after.GetString(frostrail::PlayerMoveController::PREF_LAST_SAVED_Y_ROT_SENS), "33");
}

TEST(SavedDataPlay, AReadOnlyDataFolderStillGivesTheSavedSettingsAndKeepsThemUntouched) {
  const testsupport::ScratchDir scratch;
  SavePrefs(scratch.path(), 40, 120);
  const std::string before = ReadText(scratch / "prefs.json");
  // The player's own account, which the folder's rights bind (root's would not).
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (geteuid() == 0) {
      for (const fs::path& p : {scratch.path(), scratch / "prefs.json"}) {
        if (chown(p.c_str(), 65534, 65534) != 0) _exit(90);
      }
      if (setgid(65534) != 0 || setuid(65534) != 0) _exit(91);
    }
    if (chmod(scratch.path().c_str(), 0500) != 0) _exit(92);
    int warned = 0;
    Log::SetSink([&](LogLevel l, std::string_view m) {
      warned += l == LogLevel::Warning && m.find("nothing will be saved") != std::string_view::npos;
    });
    const float look = PlayAndReadLook(scratch.path());
    if (look != 120.0f) _exit(1);
    if (warned != 1) _exit(2);
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: saved settings not read; 2: not said once that nothing is saved";
  chmod(scratch.path().c_str(), 0700);
  EXPECT_EQ(ReadText(scratch / "prefs.json"), before);
}
