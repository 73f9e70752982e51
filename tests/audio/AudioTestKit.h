#pragma once
// Fixtures for the audio tests: an engine with a chosen audio output, a scene
// built from a lambda, test tones and a log catcher.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Log.h"
#include "tests/support/TestEngine.h"

namespace audiotest {

inline engine::AudioClipPtr Tone(double seconds, double hz = 440, int rate = 22050, std::string name = "tone");

// A sound library as a game would install: short tones under a few names,
// each clip named after its sound.
inline void InstallTestSounds() {
  static const std::vector<std::string> names = {"ClickBip2D", "itemPick2D", "DoorOPEN", "DoorCLOSE"};
  static std::map<std::string, engine::AudioClipPtr, std::less<>> clips;
  engine::AudioSystem::SetSoundLibrary(
      {[](std::string_view n) { return std::find(names.begin(), names.end(), n) != names.end(); },
       [](std::string_view n) -> engine::AudioClipPtr {
         if (std::find(names.begin(), names.end(), n) == names.end()) return nullptr;
         auto it = clips.find(n);
         if (it == clips.end()) it = clips.emplace(std::string(n), Tone(0.3, 660, 22050, std::string(n))).first;
         return it->second;
       }});
}

// An engine whose audio system has the given output.
struct Rig {
  testsupport::TestEngine eng;
  engine::AudioSystem& audio;
  explicit Rig(engine::AudioOutput out = engine::AudioOutput::None)
      : audio(eng.AddSystem<engine::AudioSystem>(engine::AudioOptions{out, "", 44100})) {
    InstallTestSounds();
  }

  engine::Scene& Load(std::function<void(engine::Scene&)> build, const std::string& name = "T") {
    eng.scenes().Register(name, [build](engine::Scene& s) {
      build(s);
      return true;
    });
    EXPECT_TRUE(eng.scenes().LoadNow(name));
    return *eng.scenes().activeScene();
  }
};

inline engine::AudioClipPtr Tone(double seconds, double hz, int rate, std::string name) {
  std::vector<float> s(static_cast<std::size_t>(seconds * rate));
  for (std::size_t i = 0; i < s.size(); ++i) s[i] = 0.5f * static_cast<float>(std::sin(2 * 3.14159265358979 * hz * i / rate));
  return engine::AudioClip::Create(std::move(name), std::move(s), rate);
}

struct LogCatcher {
  std::vector<std::string> lines;
  LogCatcher() {
    engine::Log::SetSink([this](engine::LogLevel l, std::string_view m) {
      if (l >= engine::LogLevel::Warning) lines.emplace_back(m);
    });
  }
  ~LogCatcher() { engine::Log::SetSink({}); }
  int Count(const std::string& part) const {
    int n = 0;
    for (auto& l : lines) n += l.find(part) != std::string::npos;
    return n;
  }
};

}  // namespace audiotest
