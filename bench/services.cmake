# Frames of the publishing services while the network is busy: a request that
# hangs and a slow huge body streaming, against a quiet run.
if(TARGET game)
  pkg_check_modules(FR_SERVICES_BENCH_DEPS REQUIRED IMPORTED_TARGET cpp-httplib openssl)
  add_executable(services_bench ${CMAKE_CURRENT_LIST_DIR}/services_bench.cpp
                 ${CMAKE_SOURCE_DIR}/tests/support/LoopbackHttps.cpp)
  target_link_libraries(services_bench PRIVATE game PkgConfig::FR_SERVICES_BENCH_DEPS
                        benchmark::benchmark benchmark::benchmark_main)
endif()
