# summary_bench: the real game measured frame by frame (headless and offscreen GL), start-up,
# saves and peak memory; scripts/bench prints its rows as one table.
add_executable(summary_bench ${CMAKE_CURRENT_LIST_DIR}/summary_bench.cpp ${CMAKE_CURRENT_LIST_DIR}/TallyRenderer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BlockRatio.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PlannerTiming.cpp)
target_include_directories(summary_bench PRIVATE ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(summary_bench PRIVATE vantrel_alloc_counter vantrel_driver vantrel_headless)
if(TARGET vantrel_sdl)
  target_link_libraries(summary_bench PRIVATE vantrel_sdl)
  target_compile_definitions(summary_bench PRIVATE VANTREL_HAVE_SDL=1)
endif()
if(TARGET vantrel_phone)
  # The phone runtime in a host-made context, made as the phone tests make it.
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(VANTREL_BENCH_EGL IMPORTED_TARGET egl)
  if(VANTREL_BENCH_EGL_FOUND)
    target_sources(summary_bench PRIVATE ${CMAKE_SOURCE_DIR}/tests/phone/EglPbuffer.cpp)
    target_include_directories(summary_bench PRIVATE ${CMAKE_SOURCE_DIR}/tests/phone)
    target_link_libraries(summary_bench PRIVATE vantrel_phone PkgConfig::VANTREL_BENCH_EGL)
    target_compile_definitions(summary_bench PRIVATE VANTREL_HAVE_PHONE=1)
  endif()
endif()
# The near-limit reference draws with GL ES 2 into the context the GL rows drew into.
if(TARGET vantrel_sdl OR TARGET vantrel_phone)
  target_sources(summary_bench PRIVATE ${CMAKE_CURRENT_LIST_DIR}/NearLimitReference.cpp)
endif()
if(TARGET vantrel)
  add_dependencies(summary_bench vantrel)
  target_compile_definitions(summary_bench PRIVATE VANTREL_EXECUTABLE="$<TARGET_FILE:vantrel>")
endif()
