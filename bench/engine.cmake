add_executable(engine_bench ${CMAKE_CURRENT_LIST_DIR}/engine_bench.cpp)
target_link_libraries(engine_bench PRIVATE vantrel_game vantrel_headless benchmark::benchmark benchmark::benchmark_main)
target_compile_definitions(engine_bench PRIVATE VANTREL_CONTENT_DIR="${VANTREL_CONTENT_DIR}")
