add_executable(host_bench ${CMAKE_CURRENT_LIST_DIR}/host_bench.cpp)
target_include_directories(host_bench PRIVATE ${CMAKE_SOURCE_DIR}/tests/net)
target_link_libraries(host_bench PRIVATE vantrel_game benchmark::benchmark benchmark::benchmark_main)
