# Builds the Debian package of the build tree and checks it as Debian's own tools do: lintian
# shows no error, the binary is stripped, the manual page, the copyright, the changelog and the
# AppStream file are in their places. Skipped where lintian is not installed.
# Arguments: -DBUILD_DIR=... -DWORK_DIR=...
find_program(LINTIAN lintian)
if(NOT LINTIAN)
  message(FATAL_ERROR "lintian is not installed (scripts/setup installs it); skipped")
endif()
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
execute_process(COMMAND cpack -G DEB -B ${WORK_DIR} --config ${BUILD_DIR}/CPackConfig.cmake
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
file(GLOB debs ${WORK_DIR}/*.deb)
if(NOT rc EQUAL 0 OR NOT debs)
  message(FATAL_ERROR "cpack made no package (${rc}): ${out}")
endif()
list(GET debs 0 deb)

execute_process(COMMAND dpkg-deb -c ${deb} OUTPUT_VARIABLE listing)
foreach(f ./usr/games/vantrel ./usr/share/man/man6/vantrel.6.gz ./usr/share/doc/vantrel/copyright
    ./usr/share/doc/vantrel/changelog.gz ./usr/share/metainfo/invalid.vantrel.Vantrel.metainfo.xml
    ./usr/share/applications/vantrel.desktop)
  string(FIND "${listing}" " ${f}\n" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "not in the package: ${f}")
  endif()
endforeach()

# The libraries the game loads when first needed are not in the binary's list: the package names them.
execute_process(COMMAND dpkg-deb -f ${deb} Depends OUTPUT_VARIABLE depends)
foreach(d libcurl4 libsdl2-mixer-2.0-0 libsdl2-2.0-0)
  string(FIND "${depends}" "${d}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the package does not depend on ${d}: ${depends}")
  endif()
endforeach()

execute_process(COMMAND dpkg-deb -x ${deb} ${WORK_DIR}/root)
execute_process(COMMAND readelf -S ${WORK_DIR}/root/usr/games/vantrel OUTPUT_VARIABLE sections)
if(NOT sections MATCHES "\\.text" OR sections MATCHES "\\.symtab|\\.debug_")
  message(FATAL_ERROR "the packaged binary is not stripped")
endif()

execute_process(COMMAND ${LINTIAN} --fail-on error --tag-display-limit 0 ${deb}
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("${out}")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "lintian found errors in ${deb} (${rc}):\n${out}${err}")
endif()
file(REMOVE_RECURSE ${WORK_DIR})
