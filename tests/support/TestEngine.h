#pragma once
// The one engine fixture of the test suites: an engine on the manual clock
// with a throw-away data folder and preferences kept in memory.
//
// ctest runs every test as its own process, several at once, so a folder is
// named after the test, the process and a counter: no two runs share one.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <system_error>

#include "engine/core/Engine.h"

namespace testsupport {

// A fresh empty folder under the system's temporary folder, removed with it.
class ScratchDir {
 public:
  explicit ScratchDir(const std::string& tag = "data") {
    static std::atomic<unsigned> counter{0};
    std::string test = "none";
    if (const auto* info = ::testing::UnitTest::GetInstance()->current_test_info()) {
      test = std::string(info->test_suite_name()) + "." + info->name();
    }
    for (char& c : test) {
      if (c == '/') c = '_';  // parameterised names
    }
    _path = std::filesystem::temp_directory_path() /
            ("frostrail-" + test + "-" + tag + "-" + std::to_string(::getpid()) + "-" +
             std::to_string(counter++));
    std::error_code ec;
    std::filesystem::remove_all(_path, ec);
    std::filesystem::create_directories(_path);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  ~ScratchDir() {
    std::error_code ec;
    // A test may leave it read-only; give the owner its rights back first.
    std::filesystem::permissions(_path, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(_path, ec);
  }

  const std::filesystem::path& path() const { return _path; }
  std::filesystem::path operator/(const std::string& name) const { return _path / name; }

 private:
  std::filesystem::path _path;
};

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
