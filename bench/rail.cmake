# Route sampling, a train's fixed step and the tween pass.
add_executable(rail_bench ${CMAKE_CURRENT_LIST_DIR}/rail_bench.cpp)
target_link_libraries(rail_bench PRIVATE engine_rail engine_tween benchmark::benchmark)
