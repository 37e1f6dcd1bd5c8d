# vantrel_target_flags(TARGET...): the warnings every target of ours compiles with (errors with
# VANTREL_WERROR). Set per target so that third-party code built here and the fuzz build can differ.
function(vantrel_target_flags)
  foreach(t IN LISTS ARGN)
    # Clang (fuzz and web builds) flags RapidJSON 1.1's member iterators, which predate C++20's
    # reversed comparisons, at every == and != of ours on them; the comparison is the intended one.
    target_compile_options(${t} PRIVATE -Wall -Wextra $<$<BOOL:${VANTREL_WERROR}>:-Werror>
      $<$<CXX_COMPILER_ID:Clang>:-Wno-ambiguous-reversed-operator>)
  endforeach()
endfunction()

# vantrel_directory_flags(): vantrel_target_flags for every target the calling folder defined.
function(vantrel_directory_flags)
  get_property(_targets DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(t IN LISTS _targets)
    get_target_property(_type ${t} TYPE)
    if(_type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$")
      vantrel_target_flags(${t})
    endif()
  endforeach()
endfunction()
