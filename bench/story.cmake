# The whole story from NEW GAME to the victory, played by the walkthrough of
# tests/play: how many game seconds one wall second plays.
if(TARGET scenes AND TARGET GTest::gtest)
  add_executable(story_bench ${CMAKE_CURRENT_LIST_DIR}/story_bench.cpp ${CMAKE_SOURCE_DIR}/tests/support/test_env.cpp)
  target_link_libraries(story_bench PRIVATE scenes game GTest::gtest Threads::Threads)
endif()
