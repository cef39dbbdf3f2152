# cmake -DSOURCE=demo.ini -DTARGET=.../OrvekResEdit.ini -P InstallSettings.cmake
#
# Copies SOURCE to TARGET only when TARGET does not exist. A settings file that
# is already there is the user's (options, filters added by hand) and must
# survive every build untouched. A dangling link counts as existing too, so
# the copy never writes through it.
if(NOT DEFINED SOURCE OR NOT DEFINED TARGET)
  message(FATAL_ERROR "InstallSettings.cmake needs -DSOURCE=... and -DTARGET=...")
endif()
if(EXISTS "${TARGET}" OR IS_SYMLINK "${TARGET}")
  return()
endif()
if(NOT EXISTS "${SOURCE}")
  message(FATAL_ERROR "No demo settings file at ${SOURCE}")
endif()
file(COPY_FILE "${SOURCE}" "${TARGET}")
message(STATUS "Placed the demo settings file at ${TARGET}")
