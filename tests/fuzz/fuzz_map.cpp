// One map file (FROSTRAIL_MAP_FILE) replaced by the input, the other three
// as authored: the map loads or is refused with messages, never crashes.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "FuzzFolder.h"
#include "engine/core/Log.h"
#include "scenes/MapData.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::Log::SetLevel(engine::LogLevel::Off);  // every refused map is logged
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace fs = std::filesystem;
  static const fs::path folder = [] {
    fs::path dir = fuzz::ScratchFolder() / "map";
    fs::create_directories(dir);
    for (const auto& e : fs::directory_iterator(scenes::DefaultMapDir())) {
      if (e.is_regular_file()) fs::copy_file(e.path(), dir / e.path().filename());
    }
    return dir;
  }();
  fuzz::WriteFile(folder / FROSTRAIL_MAP_FILE, data, size);
  std::vector<std::string> errors;
  auto map = scenes::LoadMapData(folder, &errors);
  if (!map && errors.empty()) std::abort();  // refused without saying why
  return 0;
}
