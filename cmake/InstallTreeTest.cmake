# Installs the build into a fresh prefix and checks that the installed game runs on its own:
# the files are in their places, --version answers, a headless run reaches the play scene, and
# it reads the installed content (a layout removed from there is reported missing).
# Arguments: -DBUILD_DIR=... -DWORK_DIR=...
file(REMOVE_RECURSE ${WORK_DIR})
set(prefix ${WORK_DIR}/prefix)
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix}
  RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${rc})")
endif()
foreach(f games/vantrel share/vantrel/content/res/ccbi/loadingLayer.ccbi share/applications/vantrel.desktop
    share/icons/hicolor/256x256/apps/vantrel.png)
  if(NOT EXISTS ${prefix}/${f})
    message(FATAL_ERROR "not installed: ${f}")
  endif()
endforeach()

execute_process(COMMAND ${prefix}/games/vantrel --version OUTPUT_VARIABLE out RESULT_VARIABLE rc)
if(NOT rc EQUAL 0 OR NOT out MATCHES "^vantrel [0-9]+\\.[0-9]+")
  message(FATAL_ERROR "vantrel --version answered ${rc}: ${out}")
endif()

function(run_installed trace)
  execute_process(COMMAND ${prefix}/games/vantrel --headless --frames 200 --data-dir ${WORK_DIR}/data
      --trace ${trace} --check-invariants
    RESULT_VARIABLE rc ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "the installed vantrel ended with ${rc}: ${err}")
  endif()
endfunction()

run_installed(${WORK_DIR}/trace.jsonl)
file(READ ${WORK_DIR}/trace.jsonl trace)
if(NOT trace MATCHES "\"name\":\"PlayScene\"")
  message(FATAL_ERROR "the installed game never reached the play scene")
endif()

# Proof that the installed content is what it reads, not the source tree's.
file(REMOVE ${prefix}/share/vantrel/content/res/ccbi/loadingLayer.ccbi)
run_installed(${WORK_DIR}/trace-missing.jsonl)
file(READ ${WORK_DIR}/trace-missing.jsonl trace)
if(NOT trace MATCHES "loadingLayer")
  message(FATAL_ERROR "a layout removed from the installed content was not missed: the installed game reads other content")
endif()
file(REMOVE_RECURSE ${WORK_DIR})
