# vantrel_test_dir(NAME DIR LIBS...): one GoogleTest executable from every *_test.cpp in DIR.
# Globbing keeps adding a test a one-file change.
if(EMSCRIPTEN)
  if(VANTREL_TESTS)
    # No wasm GoogleTest package: Debian's source of it, built with the game.
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    # (It names its targets GTest::gtest, GTest::gtest_main and GTest::gmock itself.)
    add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  endif()
else()
  find_package(GTest REQUIRED)
endif()
include(GoogleTest)

function(vantrel_test_dir name dir)
  file(GLOB _srcs CONFIGURE_DEPENDS "${dir}/*_test.cpp")
  if(EMSCRIPTEN AND VANTREL_WASM_SKIPPED_TESTS)
    list(FILTER _srcs EXCLUDE REGEX "${VANTREL_WASM_SKIPPED_TESTS}")
  endif()
  if(NOT _srcs)
    return()
  endif()
  add_executable(${name} ${_srcs})
  target_link_libraries(${name} PRIVATE ${ARGN} GTest::gtest GTest::gtest_main GTest::gmock)
  vantrel_target_flags(${name})
  target_compile_definitions(${name} PRIVATE
    VANTREL_CONTENT_DIR="${VANTREL_CONTENT_DIR}"
    VANTREL_TEST_DATA_DIR="${CMAKE_SOURCE_DIR}/tests/data")
  if(VANTREL_SANITIZE)
    target_sources(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests/SanitizerOptions.cpp)
  endif()
  if(EMSCRIPTEN)
    # Run by node (the toolchain's emulator) on the host's files.
    target_sources(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests/WasmProcessId.cpp)
    target_link_options(${name} PRIVATE -sNODERAWFS=1 -sENVIRONMENT=node -sALLOW_MEMORY_GROWTH=1
      -sTOTAL_STACK=1048576 -sEXIT_RUNTIME=1)
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "SDL_AUDIODRIVER=dummy;SDL_VIDEODRIVER=offscreen")
endfunction()
