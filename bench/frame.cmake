add_executable(frame_bench ${CMAKE_CURRENT_LIST_DIR}/frame_bench.cpp)
target_link_libraries(frame_bench PRIVATE vantrel_alloc_counter vantrel_platform benchmark::benchmark benchmark::benchmark_main)
