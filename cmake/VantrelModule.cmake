# vantrel_test_dir(NAME DIR LIBS...): one GoogleTest executable from every *_test.cpp in DIR.
# Globbing keeps adding a test a one-file change.
find_package(GTest REQUIRED)
include(GoogleTest)

function(vantrel_test_dir name dir)
  file(GLOB _srcs CONFIGURE_DEPENDS "${dir}/*_test.cpp")
  if(NOT _srcs)
    return()
  endif()
  add_executable(${name} ${_srcs})
  target_link_libraries(${name} PRIVATE ${ARGN} GTest::gtest GTest::gtest_main GTest::gmock)
  vantrel_target_flags(${name})
  target_compile_definitions(${name} PRIVATE
    VANTREL_CONTENT_DIR="${VANTREL_CONTENT_DIR}"
    VANTREL_TEST_DATA_DIR="${CMAKE_SOURCE_DIR}/tests/data")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "SDL_AUDIODRIVER=dummy;SDL_VIDEODRIVER=offscreen")
endfunction()
