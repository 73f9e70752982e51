// The one-time progression events: the list of names and its checks, the
// director's send (stored first, both services, once per installation), and
// what a damaged or unreadable list sends and stores: nothing.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/Log.h"
#include "game/director/ProgressionEvents.h"
#include "sdk/analytics/Analytics.h"
#include "scenes/SnowScene.h"
#include "tests/director/DirectorTestWorld.h"
#include "tests/support/SnowScene.h"
#include "tests/support/TestEngine.h"

namespace {

using namespace directortest;
using frostrail::GameplayManager;

// A list of full length with distinct names and no game key among them, which each case then
// damages in its own way.
std::vector<std::string> GoodNames() {
  std::vector<std::string> names;
  for (int i = 0; i < frostrail::kProgressionEventCount; ++i) names.push_back("Step_" + std::to_string(i));
  return names;
}

int Usable(const std::vector<bool>& flags) { return static_cast<int>(std::count(flags.begin(), flags.end(), true)); }

// Unusable entries and reported problems are counted apart because they need not match: two
// entries sharing a name make two indexes unusable but one problem, and a short list is one
// problem with no unusable index.
struct ListCase {
  const char* name;
  std::function<void(std::vector<std::string>&)> damage;
  std::vector<std::size_t> unusable;
  std::size_t problems;
};

TEST(ProgressionEventNames, EmptyDuplicateAndGameKeyEntriesAreNeverUsableAndAShortListIsReported) {
  const ListCase cases[] = {
      {"the shipped shape", [](auto&) {}, {}, 0},
      {"short by one", [](auto& n) { n.pop_back(); }, {}, 1},
      {"an empty name", [](auto& n) { n[3] = ""; }, {3}, 1},
      {"two share a name", [](auto& n) { n[20] = n[7]; }, {7, 20}, 1},
      {"a listened key", [](auto& n) { n[5] = GameplayManager::PREF_LISTENED_ORRIN_ONE; }, {5}, 1},
      {"the checkpoint key", [](auto& n) { n[0] = GameplayManager::PREF_PROGRESS_SAVING; }, {0}, 1},
      {"Tobiah's key", [](auto& n) { n[9] = "PREF_ListenedTobiahTwo"; }, {9}, 1},
  };
  for (const ListCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto names = GoodNames();
    c.damage(names);
    std::vector<std::string> problems;
    const auto usable = frostrail::CheckProgressionEventNames(names, &problems);
    // The flags follow the list as given, not the expected count: a list short by one yields one
    // flag fewer, all of them true.
    ASSERT_EQ(usable.size(), names.size());
    EXPECT_EQ(problems.size(), c.problems);
    // With a shared name two entries drop out, the first holder as well as the second, so the sum
    // is the size less 2.
    EXPECT_EQ(Usable(usable), static_cast<int>(names.size() - c.unusable.size()));
    for (std::size_t i : c.unusable) EXPECT_FALSE(usable[i]) << i;
  }
}

TEST(ProgressionEventNames, TheShippedListIsCompleteAndClean) {
  std::vector<std::string> names, problems;
  std::string error;
  // Reads the file from the assets folder, so an edit that drops, repeats or empties a name fails
  // here and not in a running game.
  ASSERT_TRUE(frostrail::LoadProgressionEventNames(scenes::DefaultAssetsDir() / "story" / "progression_events.json",
                                                   &names, &error))
      << error;
  EXPECT_EQ(names.size(), static_cast<std::size_t>(frostrail::kProgressionEventCount));
  EXPECT_EQ(Usable(frostrail::CheckProgressionEventNames(names, &problems)), frostrail::kProgressionEventCount);
  EXPECT_TRUE(problems.empty());
}

TEST(ProgressionEventNames, AFileThatCannotBeReadOrIsNotTheShapeIsRefused) {
  // The list starts with an entry of its own, so a refused file can be seen to leave the caller's
  // names untouched.
  std::vector<std::string> names{"kept"};
  std::string error;
  EXPECT_FALSE(frostrail::LoadProgressionEventNames("/nonexistent/progression_events.json", &names, &error));
  EXPECT_NE(error.find("cannot be read"), std::string::npos) << error;
  // In turn: no text at all, an array where an object is wanted, events that are not a list, and a
  // list cut off before its end.
  for (const char* text : {"", "[1, 2]", R"({"events": "A"})", "{\"events\": ["}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(frostrail::ParseProgressionEventNames(text, &names, &error));
    EXPECT_EQ(names, std::vector<std::string>{"kept"}) << "nothing half-read";
  }
  // A name that is not text keeps its place, as an entry never sent.
  ASSERT_TRUE(frostrail::ParseProgressionEventNames(R"({"events": ["A", 7, "C"]})", &names, &error));
  // The position of a name is its event index. Dropping the 7 would move C from index 2 to index 1
  // and report it for the wrong event.
  EXPECT_EQ(names, (std::vector<std::string>{"A", "", "C"}));
}

// The progression calls the stand-ins recorded, as "service:name:status".
std::vector<std::string> Sent() {
  std::vector<std::string> out;
  for (const auto& r : sdk::analytics::AnalyticsService::Get()->record()) {
    // Other kinds of analytics calls share this record and are left out, so lists can be compared
    // exactly.
    if (r.value("call", "") != "Progression") continue;
    std::string line = r.value("service", "") + ":" + r.value("name", "") + ":" + r.value("status", "");
    // The environment is added where a call carries one, which makes a ByteBrew line four parts
    // long and a GameAnalytics line three.
    if (r.contains("environment")) line += ":" + r["environment"].get<std::string>();
    out.push_back(line);
  }
  return out;
}

class ProgressionSend : public ::testing::Test {
 protected:

  // Puts the names into the director while the world is being built, then runs one frame, in which
  // a fresh game reports index 0. The stored preferences are given beforehand, so they are in
  // place for that first report.
  std::unique_ptr<World> Start(std::vector<std::string> names, std::map<std::string, int> prefs = {}) {
    WorldOptions o;
    o.navMesh = false;
    o.prefs = std::move(prefs);
    o.extra = [names](engine::Scene&, World& w) { w.director->_analyticsEventsNames = names; };
    auto w = std::make_unique<World>(o);
    w->eng.RunFrames(1);
    return w;
  }
  // The order is part of the expectation, GameAnalytics before ByteBrew, and so is the wording of
  // the status, which differs between the two.
  static std::vector<std::string> Calls(const std::string& name) {
    return {"GameAnalytics:" + name + ":Complete", "ByteBrew:" + name + ":Completed:Gameplay"};
  }
};

TEST_F(ProgressionSend, EachIndexIsSentOnceToBothServicesAndMarkedFirst) {
  auto w = Start(GoodNames());
  // The fresh game reported index 0 on its first frame.
  EXPECT_EQ(Sent(), Calls("Step_0"));
  EXPECT_EQ(w->eng.prefs().GetInt("Step_0"), 99);
  GameplayManager& gm = *w->director;
  // What the store held for the event at each of its two calls.
  std::vector<int> storedAtCall;
  // Runs as each call is recorded and reads the store at that moment. The default of -1 would
  // appear in the result if a service were told before the key was written.
  sdk::analytics::AnalyticsService::Get()->onRecord = [&](const nlohmann::json& call) {
    if (call.value("name", "") == "Step_17") storedAtCall.push_back(w->eng.prefs().GetInt("Step_17", -1));
  };
  gm.SendOneTimeProgressionEvent(17);
  EXPECT_EQ(storedAtCall, (std::vector<int>{99, 99})) << "stored before either service is told";
  // The hook refers to local variables while the service is reached through a global accessor, so
  // it is removed before they go out of scope.
  sdk::analytics::AnalyticsService::Get()->onRecord = nullptr;
  gm._oneTimeProgressionEvent.Invoke(17);  // a site's report reaches the same send
  // Index 0 went out on the first frame and 17 just above, so these two reports add nothing and
  // four lines remain in all.
  gm.SendOneTimeProgressionEvent(0);
  auto expected = Calls("Step_0");
  for (auto& c : Calls("Step_17")) expected.push_back(c);
  EXPECT_EQ(Sent(), expected);
  EXPECT_EQ(w->eng.prefs().GetInt("Step_17"), 99);
  EXPECT_FALSE(w->eng.prefs().HasKey("Step_8"));
}

TEST_F(ProgressionSend, AKeyAlreadyThereOfAnyValueBlocksItsEvent) {
  for (int value : {99, 0, -5, 1}) {
    SCOPED_TRACE(value);
    // Step_0 is stored as well, which silences the first frame's report and lets the case expect
    // an empty record.
    auto w = Start(GoodNames(), {{"Step_0", value}, {"Step_12", value}});
    w->director->SendOneTimeProgressionEvent(12);
    EXPECT_TRUE(Sent().empty());
    // The presence of the key decides, not its value: 0 and -5 block the event just as 99 does,
    // and the value is not overwritten.
    EXPECT_EQ(w->eng.prefs().GetInt("Step_12"), value) << "left as it was";
  }
}

TEST_F(ProgressionSend, ADamagedListSendsAndStoresNothingForItsFaultyEntriesAndLogsThem) {
  auto names = GoodNames();
  // Entries 3 and 4 now both read Step_4, and neither may be sent, as it could not be told which
  // event the key stands for.
  names[3] = names[4];                                // two share a name
  names[17] = GameplayManager::PREF_PROGRESS_SAVING;  // a game key
  names.resize(20);                                   // short
  auto w = Start(names, {{GameplayManager::PREF_PROGRESS_SAVING, 1}});
  EXPECT_EQ(w->logs.size(), 3u) << "the short list, the shared name, the game key";
  // Index 0 is still sound and was sent on the first frame, so the later comparisons start from
  // this record and not from an empty one.
  const auto atStart = Sent();
  for (int i : {3, 4, 17, 22}) w->director->SendOneTimeProgressionEvent(i);
  EXPECT_EQ(Sent(), atStart);
  EXPECT_FALSE(w->eng.prefs().HasKey("Step_3"));
  EXPECT_FALSE(w->eng.prefs().HasKey("Step_4"));
  EXPECT_FALSE(w->eng.prefs().HasKey(GameplayManager::PREF_PROGRESS_SAVING))
      << "the fresh game deleted the checkpoint; the event never wrote it";
  // The three faulty entries were logged when the list was checked, and sending them adds no line;
  // an index outside the list is logged when it is used.
  EXPECT_EQ(w->logs.size(), 4u) << "and index 22, past the list";
  w->director->SendOneTimeProgressionEvent(5);
  auto expected = atStart;
  for (auto& c : Calls("Step_5")) expected.push_back(c);
  EXPECT_EQ(Sent(), expected) << "the sound entries still go";
}

TEST(ProgressionSceneNames, AnUnreadableFileIsLoggedOnceAndNothingIsSentOrStored) {
  std::vector<std::string> errors;
  // Keeps error lines that mention progression, so unrelated messages from loading the whole scene
  // do not disturb the count.
  engine::Log::SetSink([&](engine::LogLevel l, std::string_view m) {
    if (l == engine::LogLevel::Error && m.find("progression") != std::string_view::npos) errors.emplace_back(m);
  });
  {
    testsupport::TestEngine eng;
    ASSERT_TRUE(testsupport::LoadSnowScene(eng, {.progressionEventsFile = "/nonexistent/progression_events.json"}));
    eng.RunSeconds(2);
    auto* gm = GameplayManager::instance.get();
    ASSERT_NE(gm, nullptr);
    EXPECT_EQ(gm->CurrentGameplayMilestone(), 1) << "the game plays on";
    // Tries each index with no list loaded. The single error expected at the end also shows that
    // these calls add no further error about progression.
    for (int i = 0; i < frostrail::kProgressionEventCount; ++i) gm->SendOneTimeProgressionEvent(i);
    for (const std::string& line : Sent()) EXPECT_EQ(line.find("Progress_"), std::string::npos) << line;
  }
  // Reset after the engine has been destroyed, so errors logged during its teardown are still
  // counted, and before the list the sink writes to is gone.
  engine::Log::SetSink(nullptr);
  EXPECT_EQ(errors.size(), 1u);
}

}  // namespace
