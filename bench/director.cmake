# The director, the monster and the music in a hunt: a headless frame of a
# small world with the monster hunting the player aboard or on foot, against
# the same frame with the monster hidden.
if(TARGET game AND TARGET scenes)
  add_executable(director_bench ${CMAKE_CURRENT_LIST_DIR}/director_bench.cpp)
  target_link_libraries(director_bench PRIVATE scenes game benchmark::benchmark benchmark::benchmark_main)
endif()
