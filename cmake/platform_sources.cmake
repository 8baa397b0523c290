# Each platform layer keeps a Linux and a Windows side of the same
# interfaces in files ending in _posix.cpp and _windows.cpp; the build takes
# the side of the target system and drops the other. Included by engine/ and
# adapter/ themselves, since other projects (the fuzz build) add them too.
function(select_platform_sources sources_var)
  set(sources ${${sources_var}})
  if(WIN32)
    list(FILTER sources EXCLUDE REGEX "_posix\\.cpp$")
  else()
    list(FILTER sources EXCLUDE REGEX "_windows\\.cpp$")
  endif()
  set(${sources_var} ${sources} PARENT_SCOPE)
endfunction()
