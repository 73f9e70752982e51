/*
 * Checks how analytics events travel: the start-up code records them, a writer appends them to a
 * log of one JSON object per line, and an uploader posts those lines to a collector and keeps the
 * offset it has reached beside the log. Damaged lines are dropped both on reading and on sending.
 * The second subject is outgoing links, which are either resolved to an https address or refused,
 * and then handed to an opener program as a single argument. The tests flush the writer before
 * they look at its file.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Files.h"
#include "engine/core/Prefs.h"
#include "game/services/analytics/AnalyticsStartUp.h"
#include "game/services/config/ContextScreenManager.h"
#include "sdk/analytics/Analytics.h"
#include "tests/services/ServicesTestWorld.h"

using services_test::LoopbackReply;
using services_test::World;
using services_test::WorldOptions;

namespace {

// Adding the component is what sets the start-up going; two frames carry it through, and the names
// recorded so far come back in call order.
std::vector<std::string> StartUp(World& w) {
  w.eng.scenes().activeScene()->CreateObject("ContextScreenManager")->AddComponent<frostrail::ContextScreenManager>();
  w.eng.RunFrames(2);
  return sdk::analytics::AnalyticsService::Get()->eventNames();
}

}  // namespace

TEST(AnalyticsStartUp, TheFirstRunRecordsTheUserOnceAfterTheStartsAndStartsTheDocumentCheck) {
  World w;
  w.server.SetRoute(services_test::DocumentPath(), services_test::LoopbackReply::Ok(services_test::GoodDocument()));
  const std::string id = frostrail::ServicesSettings::Current().applicationIdentifier;
  // Whether the user was already stored when each call went out.
  std::vector<bool> recordedBefore;
  // Runs at the moment a call is recorded, so the order of storing and sending can be seen;
  // looking at the preferences afterwards would show only the end state.
  sdk::analytics::AnalyticsService::Get()->onRecord = [&](const nlohmann::json&) {
    recordedBefore.push_back(engine::Prefs::HasKey(frostrail::kUniqueUserRecordedKey));
  };
  EXPECT_EQ(StartUp(w), (std::vector<std::string>{
                            "GameAnalytics.Initialize", "ByteBrew.Initialize", "ByteBrew.StartPushNotifications",
                            "GameAnalytics.Progression:1_Unique_User:Complete",
                            "GameAnalytics.Progression:" + id + ":Start",
                            "ByteBrew.CustomEvent:AppIdentifier=Key=" + id + ";"}));
  EXPECT_EQ(engine::Prefs::GetInt(frostrail::kUniqueUserRecordedKey), 1);
  EXPECT_EQ(recordedBefore, (std::vector<bool>{false, false, false, true, true, true}))
      << "stored after the starts and before the three first-run events";
  // Detached because it fills a local vector and more events are recorded below.
  sdk::analytics::AnalyticsService::Get()->onRecord = nullptr;
  EXPECT_TRUE(w.RunUntil([&] { return w.events->metaDataGrabbed(); }));
  // What the log holds on disk is the same, in the same order.
  auto* a = sdk::analytics::AnalyticsService::Get();
  a->writer().Flush();
  auto lines = sdk::analytics::ReadJsonLines(a->writer().file());
  ASSERT_EQ(lines.size(), a->record().size());
  for (std::size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i], a->record()[i]);
  // A later run: the starts only.
  frostrail::StartAnalyticsServices();
  // Six from the first run plus the three starts again, with no first-run event repeated.
  EXPECT_EQ(a->eventNames().size(), 9u);
  EXPECT_EQ(a->eventNames().back(), "ByteBrew.StartPushNotifications");
}

TEST(AnalyticsLog, TornAndDamagedLinesAreSkippedOnRead) {
  const auto dir = services_test::FreshTempDir();
  const auto file = dir / "log.jsonl";
  // Two objects survive. The plain text, the array (valid JSON but not an object) and the last
  // line, cut off before its value, are the three skipped.
  std::ofstream(file) << "{\"a\":1}\nnot json\n[1,2]\n{\"b\":2}\n{\"c\":";
  int skipped = 0;
  auto lines = sdk::analytics::ReadJsonLines(file, &skipped);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1]["b"], 2);
  EXPECT_EQ(skipped, 3);
  std::filesystem::remove_all(dir);
}

TEST(AnalyticsLog, KilledMidBurstEveryCompleteLineParses) {
  const auto dir = services_test::FreshTempDir();
  const auto file = dir / "log.jsonl";
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The child never leaves the loop below, so none of the test code after this block runs twice.
    sdk::analytics::JsonLinesWriter writer(file);
    for (long i = 0;; ++i) {
      writer.Append(R"({"service":"ByteBrew","call":"CustomEvent","name":"burst","value":")" + std::string(200, 'x') +
                    "\",\"i\":" + std::to_string(i) + "}");
      if (i % 64 == 0) std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
  }
  // Killed once a good part is on disk, whatever it is doing then.
  std::error_code ec;
  while (std::filesystem::file_size(file, ec) < 512 * 1024 || ec) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  kill(child, SIGKILL);
  int status = 0;
  // Waiting makes sure the child is gone and the file has stopped growing before it is read.
  waitpid(child, &status, 0);
  int skipped = 0;
  auto lines = sdk::analytics::ReadJsonLines(file, &skipped);
  EXPECT_LE(skipped, 1) << "at most the torn last line";
  // A line takes about 279 bytes, so the 524288 bytes waited for hold some 1880 of them.
  ASSERT_GT(lines.size(), 1000u);
  // Each number equals its position, so no line is missing, doubled or out of order.
  for (std::size_t i = 0; i < lines.size(); ++i) ASSERT_EQ(lines[i]["i"], static_cast<long>(i));
  std::filesystem::remove_all(dir);
}

TEST(Links, OnlyHttpsLeavesAndStoreLinksBecomeTheStorePage) {
  const std::string base = "https://play.google.com/store/apps/details?id=";
  struct Case {
    std::string link;
    std::string opened;  // empty: refused
  };
  // A store link's id is joined to the base only if it is plain: the one with ;rm behind it is
  // refused whole, not cut down to its good part. Of the https links, those without a host, with a
  // user name, with a space or control character, or too long (20 + 2100 = 2120 characters here)
  // are refused.
  const std::vector<Case> cases = {
      {"https://example.com/page?x=1", "https://example.com/page?x=1"},
      {"market://details?id=com.maker.game", base + "com.maker.game"},
      {"market://details?id=com.maker.game;rm", ""},
      {"market://details?id=", ""},
      {"", ""},
      {"http://example.com/", ""},
      {"javascript:alert(1)", ""},
      {"file:///etc/passwd", ""},
      {"https://", ""},
      {"https://user@example.com/", ""},
      {"https://example.com/a\nb", ""},
      {"https://example.com/a b", ""},
      {std::string("https://example.com/\x7f"), ""},
      {"https://example.com/" + std::string(2100, 'a'), ""},
  };
  for (const Case& c : cases) {
    auto got = sdk::links::ResolveLink(c.link, base);
    EXPECT_EQ(got.value_or(""), c.opened) << c.link.substr(0, 60);
  }
}

TEST(Links, TheOpenerGetsAShellLadenLinkAsOneArgumentAndNoShellRunsIt) {
  const auto dir = services_test::FreshTempDir();
  const auto opener = dir / "xdg-open";
  const auto out = dir / "args.txt";
  {
    std::ofstream s(opener);
    // Writes the argument count and the first argument to a temporary name, then renames it, so
    // the file the test waits for is complete once it exists.
    s << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > '" << out.string() << ".tmp'\nmv '" << out.string() << ".tmp' '"
      << out.string() << "'\n";
  }
  std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
  World w;
  // Without a launcher the link goes to openerProgram as a real process.
  w.links->launcher = nullptr;
  w.links->openerProgram = opener.string();
  // ${IFS} gives a shell its blank without a literal space, which would get the link refused. A
  // shell expanding this text would create the file pwned.
  const std::string link = "https://example.com/$(touch${IFS}" + (dir / "pwned").string() + ")';|&`id`";
  ASSERT_TRUE(w.links->Open(link));
  for (int i = 0; i < 500 && !std::filesystem::exists(out); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  std::ifstream in(out);
  std::string count, arg;
  std::getline(in, count);
  std::getline(in, arg);
  EXPECT_EQ(count, "1");
  EXPECT_EQ(arg, link);
  EXPECT_FALSE(std::filesystem::exists(dir / "pwned"));
  // A refused link starts nothing.
  EXPECT_FALSE(w.links->Open("file:///etc/passwd"));
  EXPECT_EQ(w.links->opened().size(), 1u);
  std::filesystem::remove_all(dir);
}

namespace {

// Splits a posted batch into lines without their newlines; each line, the last included, is taken
// to end in one. An empty body gives no lines.
std::vector<std::string> Lines(const std::string& body) {
  std::vector<std::string> out;
  std::size_t at = 0;
  while (at < body.size()) {
    const std::size_t nl = body.find('\n', at);
    out.push_back(body.substr(at, nl - at));
    at = nl + 1;
  }
  return out;
}

}  // namespace

TEST(AnalyticsCollector, BatchesGoOutInOrderAFailureBacksOffAndTheOffsetIsKept) {
  World w(services_test::NoServer());
  w.server.SetRoute("/collect", {LoopbackReply::Status(500), LoopbackReply::Status(503), LoopbackReply::Ok("{}")});
  auto* a = sdk::analytics::AnalyticsService::Get();
  a->NewCustomEvent("first", "1");
  // Not JSON: it must stay out of the batch, yet the offset has to move past it.
  a->writer().Append("a damaged line");
  a->NewCustomEvent("second", "2");
  a->writer().Flush();
  w.eng.RunFrames(5);
  EXPECT_TRUE(w.server.posts().empty()) << "no collector: nothing leaves";
  a->collector = w.server.baseUrl() + "collect";
  // The clock creeps while a batch is on its way: the loopback answers in real time.
  auto busy = [a] { return a->uploader().busy(); };
  auto until = [&](const std::function<bool()>& done, double s) { return w.RunUntilCreeping(busy, done, s); };
  ASSERT_TRUE(until([&] { return w.server.posts().size() == 1; }, 5));
  ASSERT_TRUE(until([&] { return a->uploader().batchesFailed() == 1; }, 5));
  EXPECT_EQ(a->uploader().backOff(), 10);
  // One second short of the 10 s wait, so there is still only the first request.
  w.RunCreeping(busy, 9);
  EXPECT_EQ(w.server.posts().size(), 1u);
  ASSERT_TRUE(until([&] { return a->uploader().batchesFailed() == 2; }, 5));
  EXPECT_EQ(a->uploader().backOff(), 20);
  // 25 s leaves room for the doubled wait of 20 s.
  ASSERT_TRUE(until([&] { return a->uploader().batchesAccepted() == 1; }, 25));
  const auto posts = w.server.posts();
  ASSERT_EQ(posts.size(), 3u);
  for (const auto& p : posts) EXPECT_EQ(p.second, posts[0].second) << "the same batch again";
  const auto lines = Lines(posts.back().second);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(nlohmann::json::parse(lines[0])["name"], "first");
  EXPECT_EQ(nlohmann::json::parse(lines[1])["name"], "second");
  // The offset reaches the end of the file, damaged line included, so that line is not met again.
  EXPECT_EQ(a->uploader().offset(), static_cast<long long>(std::filesystem::file_size(a->writer().file())));
  EXPECT_EQ(*engine::ReadWholeFile(a->writer().file().parent_path() / sdk::analytics::kOffsetFileName, 64),
            std::to_string(a->uploader().offset()));

  // Later lines go in the next batch, and only they.
  a->NewCustomEvent("third", "3");
  ASSERT_TRUE(until([&] { return a->uploader().batchesAccepted() == 2; }, 15));
  EXPECT_EQ(Lines(w.server.posts().back().second).size(), 1u);
  // A restart reads the kept offset: nothing is sent twice.
  sdk::analytics::Uploader restarted;
  // This uploader is ticked by hand, 20 times with 0.05 s between, on the same log and collector,
  // so it has every chance to send what was already accepted.
  for (int i = 0; i < 20; ++i) {
    restarted.Tick(a->collector, a->writer().file(), engine::Time::realtimeSinceStartup());
    w.RunCreeping([&] { return restarted.busy(); }, 0.05);
  }
  EXPECT_EQ(restarted.offset(), a->uploader().offset());
  // Three tries of the first batch and one for the second.
  EXPECT_EQ(w.server.posts().size(), 4u);
}
