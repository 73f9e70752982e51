add_executable(ui_bench ${CMAKE_CURRENT_LIST_DIR}/ui_bench.cpp)
target_link_libraries(ui_bench PRIVATE engine_ui game benchmark::benchmark benchmark::benchmark_main)
