add_executable(screens_bench ${CMAKE_CURRENT_LIST_DIR}/screens_bench.cpp)
target_link_libraries(screens_bench PRIVATE vantrel_alloc_counter vantrel_game vantrel_headless benchmark::benchmark benchmark::benchmark_main)
target_compile_definitions(screens_bench PRIVATE VANTREL_CONTENT_DIR="${VANTREL_CONTENT_DIR}")
