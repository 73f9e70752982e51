// A scripted run of the real snow map with the names the executable accepts:
// every name the game reads drives the player, and a damaged script never
// gets to play.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "app/Options.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInput.h"
#include "scenes/SnowScene.h"
#include "tests/support/TestEngine.h"
#include "tests/support/SnowScene.h"

using namespace engine;

namespace {

class ScriptPlay : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(testsupport::LoadSnowScene(eng));
    input = &eng.GetOrAddSystem<InputState>();
    player = eng.scenes().activeScene()->Find(scenes::names::kPlayer);
    ASSERT_NE(player, nullptr);
    eng.RunSeconds(1.0);
  }

  // Plays a script as --script would, with the executable's names.
  void Play(const std::string& text, double seconds) {
    ScriptParseError err;
    auto entries = ParseInputScript(text, app::ScriptNames(), &err);
    ASSERT_TRUE(entries.has_value()) << "line " << err.line << ": " << err.message;
    ScriptedInput script(std::move(*entries));
    input->AddSource(&script);
    eng.RunSeconds(seconds);
    input->RemoveSource(&script);
    EXPECT_TRUE(script.finished());
  }

  bool EveryObjectIsWhereNumbersCanSay() {
    for (const auto& o : eng.scenes().activeScene()->objects()) {
      const Vec3 p = o->transform().position();
      if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return false;
    }
    return true;
  }

  // A scratch data folder of its own, preferences in memory.
  testsupport::TestEngine eng;
  InputState* input = nullptr;
  GameObject* player = nullptr;
};

TEST_F(ScriptPlay, EveryNameTheGameReadsDrivesThePlayer) {
  const Vec3 start = player->transform().position();
  const float startYaw = player->transform().eulerAngles().y;
  Play(
      "# walk ahead, turn right, sprint, jump, try the map and pause keys\n"
      "1.0 axis Vertical 1\n"
      "1.2 axis Horizontal 0.3\n"
      "1.5 axis \"Mouse X\" 1\n"
      "1.9 axis \"Mouse X\" 0\n"
      "2.0 axis \"Mouse Y\" -0.5\n"
      "2.1 axis \"Mouse Y\" 0\n"
      "2.5 button Sprint down\n"
      "3.5 button Sprint up\n"
      "3.6 tap Jump\n"
      "4.0 tap Crouch\n"
      "4.1 tap FlashLight\n"
      "4.2 tap Map\n"
      "4.3 tap Pause\n"
      "4.4 tap Interact\n"
      "4.5 axis Vertical 0\n"
      "4.5 axis Horizontal 0\n",
      4.5);
  const Vec3 end = player->transform().position();
  EXPECT_GT(glm::length(Vec2(end.x - start.x, end.z - start.z)), 5.0f);
  // "Mouse X" held at 1 for 0.4 s: a clear turn to the right, by however much the sensitivity says.
  float turned = std::fmod(player->transform().eulerAngles().y - startYaw + 360.0f, 360.0f);
  EXPECT_GT(turned, 10.0f);
  EXPECT_LT(turned, 180.0f);
  EXPECT_TRUE(EveryObjectIsWhereNumbersCanSay());
}

TEST_F(ScriptPlay, ADamagedScriptIsRefusedBeforeItPlays) {
  struct Case {
    const char* text;
    int line;
  } cases[] = {
      {"1.0 axis Vertical 1\n1.5 axis Vertcal 0\n", 2},
      {"1.0 axis \"Mouse X\" 3.4e38\n", 1},
      {"1.0 axis Vertical 3.4e38\n", 1},
  };
  for (const auto& c : cases) {
    ScriptParseError err;
    auto entries = ParseInputScript(c.text, app::ScriptNames(), &err);
    EXPECT_FALSE(entries.has_value()) << c.text;
    EXPECT_EQ(err.line, c.line) << c.text;
    if (!entries) continue;
    // Had it been taken, this is what the player would have met.
    ScriptedInput script(std::move(*entries));
    input->AddSource(&script);
    eng.RunSeconds(1.0);
    input->RemoveSource(&script);
    EXPECT_TRUE(EveryObjectIsWhereNumbersCanSay()) << c.text;
  }
}

}  // namespace
