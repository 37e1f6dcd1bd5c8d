add_executable(net_bench ${CMAKE_CURRENT_LIST_DIR}/net_bench.cpp)
target_include_directories(net_bench PRIVATE ${CMAKE_SOURCE_DIR}/tests/net)
target_link_libraries(net_bench PRIVATE vantrel_platform benchmark::benchmark benchmark::benchmark_main)
