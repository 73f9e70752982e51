// One map file (FROSTRAIL_MAP_FILE) replaced by the input, the other three
// as authored: the map loads or is refused with messages, never crashes.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "scenes/map/MapData.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::Log::SetLevel(engine::LogLevel::Off);  // every refused map is logged
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const scenes::MapTexts authored = [] {
    scenes::MapTexts t;
    std::vector<std::string> errors;
    if (!scenes::ReadMapTexts(scenes::DefaultMapDir(), &t, &errors)) std::abort();
    return t;
  }();
  scenes::MapTexts texts = authored;
  std::string* text = texts.Text(FROSTRAIL_MAP_FILE);
  if (!text) std::abort();
  text->assign(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> errors;
  auto map = scenes::LoadMapFromTexts(texts, &errors);
  if (!map && errors.empty()) std::abort();  // refused without saying why
  return 0;
}
