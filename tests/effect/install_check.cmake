# Installs the build under a fresh prefix and checks that the plug-in binary is where
# OpenFX hosts look for it: <prefix>/OFX/Plugins/<name>.ofx.bundle/Contents/Linux-x86-64.
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${status}")
endif()
set(binary ${PREFIX}/OFX/Plugins/Stereoscopic3DAdjust.ofx.bundle/Contents/Linux-x86-64/Stereoscopic3DAdjust.ofx)
if(NOT EXISTS ${binary})
  message(FATAL_ERROR "not installed: ${binary}")
endif()
file(REMOVE_RECURSE ${PREFIX})
