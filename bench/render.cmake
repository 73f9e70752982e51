# Frame time of the demo scene at 1280x720 with a 1 km terrain, 300 props and
# a full HUD, offscreen on Mesa llvmpipe (LP_NUM_THREADS=8 unless set).
if(TARGET frostrail_demo)
  pkg_check_modules(FR_BENCH_EPOXY REQUIRED IMPORTED_TARGET epoxy)
  add_executable(render_bench ${CMAKE_CURRENT_LIST_DIR}/render_bench.cpp)
  target_link_libraries(render_bench PRIVATE frostrail_demo engine_ui_window game benchmark::benchmark PkgConfig::FR_BENCH_EPOXY)
endif()
# The real snow scene's frame in the game window: median and p99.
if(TARGET app_window AND TARGET scenes)
  add_executable(snow_frame_bench ${CMAKE_CURRENT_LIST_DIR}/snow_frame_bench.cpp)
  target_link_libraries(snow_frame_bench PRIVATE app_window scenes PkgConfig::FR_BENCH_EPOXY)
endif()
