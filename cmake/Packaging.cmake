# A Debian package of what `cmake --install` installs (desktop/CMakeLists.txt): build it with
#   cmake --build <dir> --target package      (or: cd <dir> && cpack -G DEB)
# The icons in desktop/icons come from content/res/images/splash_blocks.png:
#   convert splash_blocks.png -resize NxN -strip desktop/icons/hicolor/NxN/apps/vantrel.png
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vantrel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Vantrel")
set(CPACK_PACKAGE_CONTACT "Vantrel maintainers <maintainers@vantrel.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Block-placement puzzle: drag pieces onto an 8x8 board, clear rows and columns")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "Drag pieces from a tray of three onto the board; every full row and column\n clears and scores. Clear several lines at once to fill the power meter.\n The game saves continually.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://vantrel.invalid/")
# The library dependencies (SDL2, GL ES, pugixml) are read from the binary; libcurl and
# SDL2_mixer are loaded when first needed, so the binary does not name them: they are listed here
# (CURLOPT_PROTOCOLS_STR came with curl 7.85, Mix_MasterVolume with SDL2_mixer 2.6).
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libcurl4 (>= 7.85), libsdl2-mixer-2.0-0 (>= 2.6)")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
include(CPack)

# The install tree works on its own: install into a temporary prefix and play from there.
if(VANTREL_TESTS AND TARGET vantrel)
  add_test(NAME install_tree
    COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${CMAKE_BINARY_DIR} -DWORK_DIR=${CMAKE_BINARY_DIR}/install-tree-test
      -P ${CMAKE_CURRENT_LIST_DIR}/InstallTreeTest.cmake)
  set_tests_properties(install_tree PROPERTIES TIMEOUT 120 LABELS packaging)
endif()

# The package passes Debian's checks (lintian: no error); the package is made from a plain build.
if(VANTREL_TESTS AND TARGET vantrel AND NOT VANTREL_SANITIZE)
  add_test(NAME package_lintian
    COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${CMAKE_BINARY_DIR} -DWORK_DIR=${CMAKE_BINARY_DIR}/package-lint-test
      -P ${CMAKE_CURRENT_LIST_DIR}/PackageLintTest.cmake)
  set_tests_properties(package_lintian PROPERTIES TIMEOUT 300 LABELS packaging
    SKIP_REGULAR_EXPRESSION "lintian is not installed")
endif()
