# Snow map: loading and baking the layout, building the scene, drawing the map picture.
if(TARGET scenes)
  add_executable(map_bench ${CMAKE_CURRENT_LIST_DIR}/map_bench.cpp)
  target_link_libraries(map_bench PRIVATE scenes benchmark::benchmark benchmark::benchmark_main)
endif()
