# Frame time of the demo scene at 1280x720 with a 1 km terrain, 300 props and
# a full HUD, offscreen on Mesa llvmpipe (LP_NUM_THREADS=8 unless set).
if(TARGET frostrail_demo)
  pkg_check_modules(FR_BENCH_EPOXY REQUIRED IMPORTED_TARGET epoxy)
  add_executable(render_bench ${CMAKE_CURRENT_LIST_DIR}/render_bench.cpp)
  target_link_libraries(render_bench PRIVATE frostrail_demo engine_ui_window game benchmark::benchmark PkgConfig::FR_BENCH_EPOXY)
endif()
