# summary_bench: the real game measured frame by frame (headless and offscreen GL), start-up,
# saves and peak memory; scripts/bench prints its rows as one table.
add_executable(summary_bench ${CMAKE_CURRENT_LIST_DIR}/summary_bench.cpp)
target_link_libraries(summary_bench PRIVATE vantrel_driver)
if(TARGET vantrel_sdl)
  target_link_libraries(summary_bench PRIVATE vantrel_sdl)
  target_compile_definitions(summary_bench PRIVATE VANTREL_HAVE_SDL=1)
endif()
if(TARGET vantrel)
  add_dependencies(summary_bench vantrel)
  target_compile_definitions(summary_bench PRIVATE VANTREL_EXECUTABLE="$<TARGET_FILE:vantrel>")
endif()
