# Run by "cmake --install": writes relayo's configuration for the installed
# tarnwick and installs it beside relayo's other documents. The engine's path
# depends on the prefix given at install time, so the file is made then.
# Set by the install code before this script: TARNWICK_BINDIR (absolute or
# below the prefix), TARNWICK_SUFFIX (the executable suffix), RELAYO_DOCDIR,
# TARNWICK_ENG_TEMPLATE and TARNWICK_ENG_OUTPUT.
if(IS_ABSOLUTE "${TARNWICK_BINDIR}")
  set(bindir "${TARNWICK_BINDIR}")
else()
  set(bindir "${CMAKE_INSTALL_PREFIX}/${TARNWICK_BINDIR}")
endif()
if(IS_ABSOLUTE "${RELAYO_DOCDIR}")
  set(docdir "${RELAYO_DOCDIR}")
else()
  set(docdir "${CMAKE_INSTALL_PREFIX}/${RELAYO_DOCDIR}")
endif()
set(TARNWICK_PROGRAM "${bindir}/tarnwick${TARNWICK_SUFFIX}")
set(RELAYO_EXAMPLE "${docdir}/tarnwick.eng")
configure_file("${TARNWICK_ENG_TEMPLATE}" "${TARNWICK_ENG_OUTPUT}" @ONLY)
file(INSTALL "${TARNWICK_ENG_OUTPUT}" DESTINATION "${docdir}")
