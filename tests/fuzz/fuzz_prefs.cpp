// Preferences: a damaged prefs.json loads as the last good copy or as
// nothing, and a save over it leaves a file that loads.
#include <cstdint>
#include <cstdlib>
#include <filesystem>

#include "FuzzFolder.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::Log::SetLevel(engine::LogLevel::Off);  // every damaged file is logged
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace fs = std::filesystem;
  const fs::path dir = fuzz::ScratchFolder();
  for (const auto& e : fs::directory_iterator(dir)) fs::remove_all(e.path());
  const fs::path file = dir / "prefs.json";
  fuzz::WriteFile(file, data, size);
  {
    engine::PreferenceStore store(file, false);
    store.Load();
    store.SetString("fuzz", "saved");
    if (!store.Save()) std::abort();
  }
  engine::PreferenceStore again(file, false);
  if (!again.Load() || again.GetString("fuzz") != "saved") std::abort();
  return 0;
}
