add_executable(event_bench ${CMAKE_CURRENT_LIST_DIR}/event_bench.cpp)
target_link_libraries(event_bench PRIVATE vantrel_platform benchmark::benchmark benchmark::benchmark_main)
