// Every test binary runs headless by default, however it is started (ctest,
// by hand, a debugger); settings already in the environment win.
#include <cstdlib>

namespace {
struct HeadlessDefaults {
  HeadlessDefaults() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("ALSOFT_DRIVERS", "null", 0);
    setenv("FROSTRAIL_TEST", "1", 0);
  }
} const g_headlessDefaults;
}  // namespace
