add_executable(particle_bench ${CMAKE_CURRENT_LIST_DIR}/particle_bench.cpp)
target_link_libraries(particle_bench PRIVATE vantrel_platform benchmark::benchmark benchmark::benchmark_main)
