/*
 * Checks how timeline text becomes input the game can read. The parser turns text into timed
 * entries or an error with a line number, the loader does the same for a file, and a ScriptedInput
 * built from the entries is added to an InputState as one source among others. The engine then
 * runs frames, and the tests read the result through the static Input facade. Sources are added by
 * address and the press handler is static, so each test that uses them must take them back before
 * its locals go away.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "TestScene.h"
#include "engine/input/Input.h"
#include "engine/core/Time.h"
#include "engine/input/ScriptedInput.h"

using namespace engine;

namespace {
// The first list holds the names that axis, button and tap lines may use. The second picks out the
// axes that are not held to -1..1: "Mouse X" may be 250 below, while Horizontal is refused at
// -1.01. Names after press and slide are not looked up here, as "Any UI Button" shows.
const ScriptInputNames kNames{{"Horizontal", "Vertical", "Mouse X", "Mouse Y", "Jump", "Sprint"}, {"Mouse X", "Mouse Y"}};
}  // namespace

TEST(InputScript, ParsesTheTimelineWithQuotedNamesAndComments) {
  ScriptParseError err;
  // Eight lines of text give six entries, because the comment line and the blank line yield none.
  // A comment may also follow an entry on the same line.
  auto entries = ParseInputScript(
      "# walk forward then jump\n"
      "0.0 axis Vertical 1\n"
      "0.5 axis \"Mouse X\" -0.25\n"
      "\n"
      "1.0 button Jump down   # hold\n"
      "1.2 button Jump up\n"
      "2 tap Interact\n"
      "3 press \"Play Btn\"\n",
      &err);
  // An ASSERT rather than an EXPECT, since the lines below dereference the optional and index up
  // to 5.
  ASSERT_TRUE(entries.has_value()) << err.line << ": " << err.message;
  ASSERT_EQ(entries->size(), 6u);
  EXPECT_EQ((*entries)[1].name, "Mouse X");
  EXPECT_FLOAT_EQ((*entries)[1].value, -0.25f);
  EXPECT_EQ((*entries)[5].kind, ScriptEntry::Kind::Press);
  EXPECT_EQ((*entries)[5].name, "Play Btn");
  EXPECT_EQ((*entries)[5].line, 8);
}

TEST(InputScript, ErrorsNameTheLine) {
  struct Case {
    const char* text;
    // The line to blame. In the third case the blank line counts, giving 3. In the fourth each
    // line is well formed alone, but time runs back from 2 to 1, and the later line is the one
    // named.
    int line;
  } cases[] = {
      {"0 axis Vertical\n", 1},
      {"0 axis Vertical 1\nsoon button Jump down\n", 2},
      {"0 axis Vertical 1\n\n2 jump Jump\n", 3},
      {"2 axis Vertical 1\n1 axis Vertical 0\n", 2},
      {"1 button Jump sideways\n", 1},
      {"1 press \"Unclosed\n", 1},
      {"1 axis Vertical one\n", 1},
  };
  for (const auto& c : cases) {
    // A fresh error for each case, so a line or message left by an earlier one cannot make a later
    // one pass.
    ScriptParseError err;
    EXPECT_FALSE(ParseInputScript(c.text, &err).has_value()) << c.text;
    EXPECT_EQ(err.line, c.line) << c.text;
    EXPECT_FALSE(err.message.empty());
  }
}

TEST(InputScript, NamesAndValuesOutsideWhatTheGameReadsAreRefusedByLine) {
  struct Case {
    const char* text;
    int line;  // 0: parses
    // Text the error message must contain: the bad name, the bad value or the permitted range. It
    // is not looked at for cases that parse.
    const char* mentions;
  } cases[] = {
      {"0 axis Vertical 1\n1 axis Vertcal 1\n", 2, "Vertcal"},
      {"0 button Jmp down\n", 1, "Jmp"},
      {"0 tap sprint\n", 1, "sprint"},
      {"0 axis Vertical 3.4e38\n", 1, "3.4e38"},
      {"0 axis Horizontal -1.01\n", 1, "-1..1"},
      {"0 axis Vertical 1e39\n", 1, "1e39"},
      {"0 axis \"Mouse X\" 3.4e38\n", 1, "Mouse X"},
      {"0 axis \"Mouse Y\" -1e4\n", 1, "Mouse Y"},
      {"0 axis Vertical -1\n0 axis Horizontal 0.5\n0 axis \"Mouse X\" 250\n0 axis \"Mouse Y\" -1000\n", 0, ""},
      {"0 button Jump down\n1 tap Sprint\n2 press \"Any UI Button\"\n", 0, ""},
      // A slider clamps what it gets, but a float overflowing to infinity would set its minimum.
      {"0 slide HorizontalSensitivitySlider 120\n1 slide RenderScaleSlider 1e39\n", 2, "1e39"},
      {"0 slide RenderScaleSlider -1000001\n", 1, "-1000000..1000000"},
      {"0 slide RenderScaleSlider nan\n", 1, "not a number"},
      {"0 slide RenderScaleSlider 1000000\n0 slide RenderScaleSlider -1e6\n0 slide RenderScaleSlider 55.5\n", 0, ""},
  };
  // The limits themselves are allowed: Vertical -1 and a slider at 1000000 parse, while -1.01 and
  // -1000001 do not. Look axes have a wider limit, somewhere from 1000 up to below 10000 in size,
  // as -1000 passes and -1e4 fails.
  for (const auto& c : cases) {
    ScriptParseError err;
    auto entries = ParseInputScript(c.text, kNames, &err);
    if (c.line == 0) {
      EXPECT_TRUE(entries.has_value()) << c.text << err.message;
      continue;
    }
    EXPECT_FALSE(entries.has_value()) << c.text;
    EXPECT_EQ(err.line, c.line) << c.text;
    EXPECT_NE(err.message.find(c.mentions), std::string::npos) << c.text << " -> " << err.message;
  }
  // Without a list any name goes, but no value may still overflow what it feeds.
  ScriptParseError err;
  // With no name list the -1..1 rule is off as well, so 2 parses. 3.4e38 still fits in a float but
  // is refused, so the check bounds the size and does not just catch infinity.
  EXPECT_TRUE(ParseInputScript("0 axis Made-up 2\n", &err).has_value());
  EXPECT_FALSE(ParseInputScript("0 axis Made-up 3.4e38\n", &err).has_value());
}

TEST(InputScript, OnlyARegularFileOfBoundedSizeIsRead) {
  namespace fs = std::filesystem;
  const testsupport::ScratchDir scratch("script-files");
  const fs::path dir = scratch.path();
  fs::create_directories(dir / "folder");
  { std::ofstream(dir / "good.txt") << "0 axis Vertical 1\n"; }
  { std::ofstream(dir / "bad.txt") << "0 axis Vertical 1\n0 tap Jupm\n"; }
  { std::ofstream(dir / "huge.txt") << "0 axis Vertical 1\n"; }
  // Resizing takes the file one byte past the limit without writing that much text. The stream
  // above is a temporary that closes at the end of its statement, so its text is written before
  // the size changes.
  fs::resize_file(dir / "huge.txt", kMaxScriptBytes + 1);
  std::string err;
  auto good = LoadInputScript(dir / "good.txt", kNames, &err);
  ASSERT_TRUE(good.has_value()) << err;
  EXPECT_EQ(good->size(), 1u);
  struct Case {
    fs::path file;
    // The message must name the file, and for a parse error also the line: the unknown name "Jupm"
    // is on the second line, hence "bad.txt:2".
    std::string mentions;
  } cases[] = {
      {dir / "folder", "folder"},
      {"/dev/zero", "/dev/zero"},
      {dir / "huge.txt", "huge.txt"},
      {dir / "missing.txt", "missing.txt"},
      {dir / "bad.txt", "bad.txt:2"},
  };
  // The device never reaches an end, so a loader that read until end of file would hang on it
  // instead of failing. The folder, the oversized file and the missing file must fail with a
  // message too.
  for (const auto& c : cases) {
    // Cleared so that the message of the case before cannot satisfy the search below.
    err.clear();
    EXPECT_FALSE(LoadInputScript(c.file, kNames, &err).has_value()) << c.file;
    EXPECT_NE(err.find(c.mentions), std::string::npos) << err;
  }
}

TEST(InputScript, ReplayDrivesTheFacadeOnGameTime) {
  testsupport::TestEngine eng;
  auto& input = eng.AddSystem<InputState>();
  coretest::LoadScene(eng, [](Scene&) {});
  ScriptParseError err;
  ScriptedInput script(*ParseInputScript("0.5 axis Vertical 1\n1.0 button Jump down\n1.5 button Jump up\n"
                                         "2.0 tap Interact\n",
                                         &err));
  input.AddSource(&script);
  std::vector<std::string> pressed;
  // The handler is static and outlives a test, so it is reset here in case one is still set.
  ScriptedInput::SetPressHandler(nullptr);
  // The runs add up to 0.4, 0.6, 1.05 and 1.55 seconds, each landing just before or after an
  // entry's time, so one frame of rounding does not matter.
  eng.RunSeconds(0.4);
  EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), 0);
  eng.RunSeconds(0.2);
  EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), 1);
  eng.RunSeconds(0.45);
  EXPECT_TRUE(Input::GetButton("Jump"));
  eng.RunSeconds(0.5);
  EXPECT_FALSE(Input::GetButton("Jump"));
  // Frames are stepped one at a time because a tap lasts a single frame, which a check after a
  // longer run would miss. The bools add as 0 or 1.
  int interactFrames = 0, downs = 0;
  for (int i = 0; i < 60; ++i) {
    eng.RunFrames(1);
    interactFrames += Input::GetButton("Interact");
    downs += Input::GetButtonDown("Interact");
  }
  EXPECT_EQ(interactFrames, 1);
  EXPECT_EQ(downs, 1);
  EXPECT_TRUE(script.finished());
  // The script is declared after the engine and so destroyed before it. Its address must be out of
  // the input state by then.
  input.RemoveSource(&script);
}

TEST(InputFacade, MoveAxesClampButLookAxesDoNot) {
  testsupport::TestEngine eng;
  auto& input = eng.AddSystem<InputState>();
  struct TwoSticks : InputSource {
    void Poll(InputState& s) override {
      // Two contributions of 0.8 sum to 1.6, which a move axis reads as 1. "Mouse X" keeps its 3.
      s.AddAxis("Horizontal", 0.8f);
      s.AddAxis("Horizontal", 0.8f);
      s.AddAxis("Mouse X", 3.0f);
      s.HoldButton("Fire1");
    }
  } src;
  input.AddSource(&src);
  eng.RunFrames(1);
  EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 1.0f);
  EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 3.0f);
  EXPECT_TRUE(Input::GetButtonDown("Fire1"));
  // The source holds the button again on this poll, so it is still held, but the press edge
  // belonged to the first frame only.
  eng.RunFrames(1);
  EXPECT_TRUE(Input::GetButton("Fire1"));
  EXPECT_FALSE(Input::GetButtonDown("Fire1"));
  input.RemoveSource(&src);
  // A hold lasts only while some source renews it. With the source removed, this frame sees the
  // release.
  eng.RunFrames(1);
  EXPECT_TRUE(Input::GetButtonUp("Fire1"));
}

TEST(InputFacade, AButtonHeldBetweenFramesIsSeenAsPressedInTheNextFrame) {
  testsupport::TestEngine eng;
  auto& input = eng.AddSystem<InputState>();
  eng.RunFrames(1);
  // Set between two frames, the override must still give a press edge that lasts the whole next
  // frame. The release below works the same way.
  input.SetButtonOverride("Interact", true);
  eng.RunFrames(1);
  EXPECT_TRUE(Input::GetButtonDown("Interact"));
  eng.RunFrames(1);
  EXPECT_TRUE(Input::GetButton("Interact"));
  EXPECT_FALSE(Input::GetButtonDown("Interact"));
  input.SetButtonOverride("Interact", false);
  eng.RunFrames(1);
  EXPECT_TRUE(Input::GetButtonUp("Interact"));
}

// Pauses hold the time scale at 0; a script must still be able to press the
// button that ends the pause.
TEST(InputScript, AScriptGoesOnWhileTheGameIsPaused) {
  testsupport::TestEngine eng;
  auto& input = eng.AddSystem<InputState>();
  coretest::LoadScene(eng, [](Scene&) {});
  // The second press is due 0.4 seconds after the first has stopped game time, so it is reached
  // only if the script's clock runs on at time scale 0.
  ScriptedInput script(*ParseInputScript("0.2 press Settings\n0.6 press Close\n", nullptr));
  input.AddSource(&script);
  std::vector<std::string> pressed;
  // The handler captures a local by reference, so it must be cleared before the test returns.
  ScriptedInput::SetPressHandler([&](const std::string& name) {
    pressed.push_back(name);
    // "Settings" starts the pause and "Close" ends it. A final scale of 1 therefore shows that the
    // second press arrived.
    Time::SetTimeScale(name == "Settings" ? 0.0 : 1.0);
    return true;
  });
  eng.RunSeconds(2.0);
  ScriptedInput::SetPressHandler(nullptr);
  input.RemoveSource(&script);
  EXPECT_EQ(pressed, (std::vector<std::string>{"Settings", "Close"}));
  EXPECT_DOUBLE_EQ(Time::timeScale(), 1.0);
}

// Every source counts: a script releasing its own hold leaves another
// source's hold alone, and scripted move axes are clamped like the others.
TEST(InputFacade, SourcesCombineAndScriptedMoveAxesClamp) {
  testsupport::TestEngine eng;
  auto& input = eng.AddSystem<InputState>();
  struct Pad : InputSource {
    void Poll(InputState& s) override {
      s.HoldButton("Jump");
      s.AddAxis("Vertical", 0.5f);
    }
  } pad;
  input.AddSource(&pad);
  // Parsed without a name list, so Horizontal 2 gets through and is clamped only when read.
  // Vertical adds up over both sources: 0.5 from the pad and 0.25 from the script give 0.75.
  ScriptedInput script(*ParseInputScript("0 tap Jump\n0 axis Horizontal 2\n0 axis Vertical 0.25\n", nullptr));
  input.AddSource(&script);
  // The script's tap lets go of Jump after one frame, yet all four frames must count as held
  // because the pad holds it on each poll.
  int jumpHeld = 0;
  for (int i = 0; i < 4; ++i) {
    eng.RunFrames(1);
    jumpHeld += Input::GetButton("Jump");
  }
  EXPECT_EQ(jumpHeld, 4);
  EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 1.0f);
  EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), 0.75f);
  input.RemoveSource(&script);
  input.RemoveSource(&pad);
}
