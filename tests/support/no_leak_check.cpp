// Linked into tests that load GL drivers or fontconfig: those keep allocations
// until the process ends, which the leak checker would report as ours.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }
