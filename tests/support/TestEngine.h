#pragma once
// The one engine fixture of the test suites: an engine on the manual clock
// with a throw-away data folder (tests/support/ScratchDir.h, named after the
// test) and preferences kept in memory.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/core/Engine.h"
#include "tests/support/ScratchDir.h"

namespace testsupport {

namespace detail {
// Scratch folders are named after the running test.
inline const bool kScratchNamedAfterTheTest = [] {
  ScratchLabel() = [] {
    std::string test = "none";
    if (const auto* info = ::testing::UnitTest::GetInstance()->current_test_info()) {
      test = std::string(info->test_suite_name()) + "." + info->name();
    }
    for (char& c : test) {
      if (c == '/') c = '_';  // parameterised names
    }
    return test;
  };
  return true;
}();
}  // namespace detail

// Options for an engine on `dir` with preferences in memory only.
inline engine::EngineOptions MemoryOptions(const std::filesystem::path& dir) {
  engine::EngineOptions o;
  o.dataDir = dir;
  o.persistPrefs = false;
  return o;
}

namespace detail {
// Built before the engine and removed after it.
struct EngineFolder {
  explicit EngineFolder(const std::string& tag) : folder(tag) {}
  ScratchDir folder;
};
}  // namespace detail

// An engine that is its own fixture: `testsupport::TestEngine eng;` and use it
// wherever an engine::Engine& is wanted.
class TestEngine : private detail::EngineFolder, public engine::Engine {
 public:
  TestEngine() : TestEngine(engine::EngineOptions{}) {}
  // `options` as given, except the data folder (always a scratch one) and
  // preferences (in memory).
  explicit TestEngine(engine::EngineOptions options)
      : detail::EngineFolder("engine"),
        engine::Engine(WithFolder(std::move(options), folder.path())),
        _dataDir(folder.path()) {}
  // On `dir`, a folder the caller keeps, with the preferences saved there: a
  // later engine on it is the player's next run.
  struct KeptFolder {
    std::filesystem::path dir;
  };
  explicit TestEngine(const KeptFolder& kept)
      : detail::EngineFolder("engine"), engine::Engine(OnDisk(kept.dir)), _dataDir(kept.dir) {}

  const std::filesystem::path& dataDir() const { return _dataDir; }

 private:
  static engine::EngineOptions OnDisk(const std::filesystem::path& dir) {
    engine::EngineOptions o;
    o.dataDir = dir;
    o.fsyncPrefs = false;
    return o;
  }
  static engine::EngineOptions WithFolder(engine::EngineOptions o, const std::filesystem::path& dir) {
    o.dataDir = dir;
    o.persistPrefs = false;
    return o;
  }
  std::filesystem::path _dataDir;
};

}  // namespace testsupport
