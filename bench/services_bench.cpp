// Frame times of the publishing services (configuration check, ads and the
// services that take the document) while the network is busy: the
// configuration download hangs and a 64 MiB body streams slowly on the same
// HTTP worker, against the same frames with the network quiet. The frame only
// posts requests and polls whether they are done, so the p99 and max of a
// busy frame should stay within 0.2 ms of a quiet one. Reported as counters
// (p99_ms, max_ms, and the same of the main thread's CPU time), over every frame.
#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

#include <time.h>

#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include "sdk/analytics/Analytics.h"
#include "tests/services/ServicesTestWorld.h"

namespace {

using services_test::LoopbackReply;
using services_test::World;

double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

void Frames(benchmark::State& state, bool busy) {
  World w;
  const std::string doc = services_test::DocumentPath();
  w.server.SetRoute(doc, busy ? LoopbackReply::Hang() : LoopbackReply::Status(404));
  w.server.SetRoute("/huge", LoopbackReply::Slow(std::string(4096, 'x'), 16 * 1024, 10, 16 * 1024));
  auto& st = frostrail::ServicesSettings::Current();
  st.totalTimeoutSeconds = st.lowSpeedWindowSeconds = st.connectTimeoutSeconds = 3600;
  engine::net::Network::Get()->Configure(st.httpOptions());
  w.adsState->AfterMetadataGrabbing(true, true, true, true, 30, false, "");
  engine::net::HttpRequest huge;
  if (busy) {
    w.events->StartCheckingForMetaData();
    huge = engine::net::Network::Get()->http().Get(w.server.baseUrl() + "huge", std::size_t(1) << 30);
  }
  w.eng.RunFrames(10);
  // Wall time, and the main thread's own CPU time: on a shared machine the
  // wall time's max is the scheduler's, the CPU time's is the frame's.
  std::vector<double> ms, cpu;
  ms.reserve(1 << 16);
  cpu.reserve(1 << 16);
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    const double c0 = ThreadCpuMs();
    w.eng.RunFrames(1, 1.0 / 60.0);
    cpu.push_back(ThreadCpuMs() - c0);
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  }
  if (busy && (huge.done() || w.Gets() != 1 || w.events->downloadsStarted() != 1)) {
    state.SkipWithError(huge.done() ? "the huge body ended early" : "the configuration request did not hang");
  }
  auto report = [&](std::vector<double>& v, const std::string& prefix) {
    std::sort(v.begin(), v.end());
    auto at = [&](double q) { return v[std::min(v.size() - 1, static_cast<std::size_t>(q * v.size()))]; };
    state.counters[prefix + "p99_ms"] = at(0.99);
    state.counters[prefix + "max_ms"] = v.back();
  };
  report(ms, "");
  report(cpu, "cpu_");
}

// The promotions at work: the more-games list with 24 pictures of 1024 x 1024
// and the one-game icon download, are checked, decoded, re-encoded and cached
// on the workers, while 1,000 analytics events a second (17 a frame) are
// logged; against the same frames with nothing to fetch and nothing logged.
void PromotionFrames(benchmark::State& state, bool busy) {
  World w(services_test::NoServer());
  auto& st = frostrail::ServicesSettings::Current();
  st.moreGamesHost = "127.0.0.1:" + std::to_string(w.server.port());
  const std::string picture = services_test::PngBytes(1024, 1024, 90);
  nlohmann::json all = nlohmann::json::array();
  for (int i = 0; i < 24; ++i) {
    std::string id = std::to_string(i);
    id.insert(id.begin(), 'g');
    w.server.SetRoute("/img/" + id + ".png", LoopbackReply::Ok(picture));
    all.push_back({{"gameIdentifier", id}, {"gameState", true}, {"textureFullName", id + ".png"},
                   {"advertisingImageLink", w.server.baseUrl() + "img/" + id + ".png"},
                   {"destinationLink", "https://store.example/" + id}});
  }
  w.server.SetRoute("/MoreGames/list.json", LoopbackReply::Ok(nlohmann::json{{"allData", all}}.dump()));
  w.server.SetRoute("/icon.png", LoopbackReply::Ok(picture));
  w.eng.RunFrames(10);
  if (busy) {
    w.moreGames->AfterMetadataGrabbing(true, "list.json");
    w.oneGame->AfterMetadataGrabbing(true, w.server.baseUrl() + "icon.png", "https://store.example/x", "X");
  }
  auto* analytics = sdk::analytics::AnalyticsService::Get();
  std::vector<double> ms, cpu;
  ms.reserve(1 << 16);
  cpu.reserve(1 << 16);
  int frame = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    const double c0 = ThreadCpuMs();
    if (busy) {
      for (int i = 0; i < 17; ++i) analytics->NewCustomEvent("Bench", std::to_string(frame));
    }
    w.eng.RunFrames(1, 1.0 / 60.0);
    cpu.push_back(ThreadCpuMs() - c0);
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    ++frame;
    // Paced as a window's frames are: the workers get the real time a game gives them.
    std::this_thread::sleep_until(t0 + std::chrono::microseconds(16667));
  }
  if (busy && w.moreGames->grabbedTextures() == 0) state.SkipWithError("no picture was cached while measuring");
  state.counters["pictures_cached"] = w.moreGames->grabbedTextures();
  auto report = [&](std::vector<double>& v, const std::string& prefix) {
    std::sort(v.begin(), v.end());
    auto at = [&](double q) { return v[std::min(v.size() - 1, static_cast<std::size_t>(q * v.size()))]; };
    state.counters[prefix + "p99_ms"] = at(0.99);
    state.counters[prefix + "max_ms"] = v.back();
  };
  report(ms, "");
  report(cpu, "cpu_");
}

void BM_ServicesFrameQuiet(benchmark::State& state) { Frames(state, false); }
void BM_ServicesFrameBusyNetwork(benchmark::State& state) { Frames(state, true); }

// 30000 frames: eight minutes of play at 60 frames a second.
BENCHMARK(BM_ServicesFrameQuiet)->Iterations(30000);
BENCHMARK(BM_ServicesFrameBusyNetwork)->Iterations(30000);

void BM_PromotionsFrameQuiet(benchmark::State& state) { PromotionFrames(state, false); }
void BM_PromotionsFrameDownloadingAndLogging(benchmark::State& state) { PromotionFrames(state, true); }
// 900 frames: 15 s at 60 frames a second, in real time.
BENCHMARK(BM_PromotionsFrameQuiet)->Iterations(900);
BENCHMARK(BM_PromotionsFrameDownloadingAndLogging)->Iterations(900);

}  // namespace
