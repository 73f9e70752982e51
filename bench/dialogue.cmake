# Frames of "Snow_Scene" while Chinese subtitles change every half second:
# headless, and drawn offscreen at 1280x720 (Mesa llvmpipe). Each reports the
# 99th percentile and the longest frame; the budget is 25 ms at p99. A drawn
# run without subtitle changes shows what the scene itself costs.
if(TARGET game AND TARGET scenes AND TARGET engine_ui_window)
  pkg_check_modules(FR_DIALOGUE_BENCH_EPOXY REQUIRED IMPORTED_TARGET epoxy)
  add_executable(dialogue_bench ${CMAKE_CURRENT_LIST_DIR}/dialogue_bench.cpp)
  target_link_libraries(dialogue_bench PRIVATE scenes game engine_ui_window benchmark::benchmark
                        benchmark::benchmark_main PkgConfig::FR_DIALOGUE_BENCH_EPOXY)
endif()
