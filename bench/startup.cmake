# startup_bench: each step from process start to the first drawn frame (window, offscreen GL,
# headless) and the memory floor of a bare window; scripts/bench prints its rows.
if(TARGET vantrel_sdl)
  add_executable(startup_bench ${CMAKE_CURRENT_LIST_DIR}/startup_bench.cpp)
  target_link_libraries(startup_bench PRIVATE vantrel_driver vantrel_headless vantrel_sdl)
  target_compile_definitions(startup_bench PRIVATE VANTREL_CONTENT_DIR="${VANTREL_CONTENT_DIR}")
endif()
