add_executable(action_bench ${CMAKE_CURRENT_LIST_DIR}/action_bench.cpp)
target_link_libraries(action_bench PRIVATE vantrel_platform benchmark::benchmark benchmark::benchmark_main)
