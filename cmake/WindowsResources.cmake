# The Windows resources of the programs (package/windows): the UTF-8 manifest,
# with which the narrow calls (fopen, getenv, argv, libgettextpo, FreeType)
# take file names in any script, the icon and the version resource.
set(ORVEK_RC_DIR ${CMAKE_SOURCE_DIR}/package/windows)

# orvek_windows_resources(TARGET DESCRIPTION): manifest, icon and version.
function(orvek_windows_resources target description)
  if(NOT WIN32)
    return()
  endif()
  set(ORVEK_RC_NAME ${target})
  set(ORVEK_RC_FILE ${target}.exe)
  set(ORVEK_RC_DESCRIPTION "${description}")
  set(rc ${CMAKE_BINARY_DIR}/rc/${target}.rc)
  configure_file(${ORVEK_RC_DIR}/Program.rc.in ${rc} @ONLY)
  target_sources(${target} PRIVATE ${rc})
  set_property(SOURCE ${rc} APPEND PROPERTY OBJECT_DEPENDS
    ${ORVEK_RC_DIR}/OrvekResEdit.manifest ${ORVEK_RC_DIR}/OrvekResEdit.ico)
endfunction()

# orvek_utf8_manifest(TARGET): the manifest alone (test programs).
function(orvek_utf8_manifest target)
  if(NOT WIN32)
    return()
  endif()
  set(rc ${CMAKE_BINARY_DIR}/rc/Utf8.rc)
  configure_file(${ORVEK_RC_DIR}/Utf8.rc.in ${rc} @ONLY)
  target_sources(${target} PRIVATE ${rc})
  set_property(SOURCE ${rc} APPEND PROPERTY OBJECT_DEPENDS ${ORVEK_RC_DIR}/OrvekResEdit.manifest)
endfunction()
