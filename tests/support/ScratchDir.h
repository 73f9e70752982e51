#pragma once
// Throw-away folders for tests and benchmarks. ctest runs every test as its
// own process, several at once, so a folder is named after what runs (the
// test, when the test framework is there; see TestEngine.h), a tag, the
// process and a counter: no two runs share one, and none is left behind.
// Nothing here needs the test framework, so benchmarks use it too.
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

namespace testsupport {

// What the folders are named after; empty: "run".
inline std::function<std::string()>& ScratchLabel() {
  static std::function<std::string()> label;
  return label;
}

// A fresh empty folder under the system's temporary folder, removed with it.
class ScratchDir {
 public:
  explicit ScratchDir(const std::string& tag = "data") {
    static std::atomic<unsigned> counter{0};
    const std::string test = ScratchLabel() ? ScratchLabel()() : "run";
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

// A scratch folder that lives until the process ends, for helpers that hand
// out a path (one test a process under ctest; a benchmark's whole run).
inline std::filesystem::path KeptScratchDir(const std::string& tag) {
  static std::vector<std::unique_ptr<ScratchDir>> kept;
  kept.push_back(std::make_unique<ScratchDir>(tag));
  return kept.back()->path();
}

}  // namespace testsupport
