# One headless frame of the real snow scene (bench/headless_speed.sh times whole runs).
if(TARGET scenes)
  add_executable(headless_bench ${CMAKE_CURRENT_LIST_DIR}/headless_bench.cpp)
  target_link_libraries(headless_bench PRIVATE scenes engine_audio engine_input benchmark::benchmark
    benchmark::benchmark_main)
endif()
