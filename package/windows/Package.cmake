# The Windows packages (cpack in the Windows cross build, scripts/windows-build.sh):
# OrvekResEdit-<version>-win64.zip, the portable folder, and
# OrvekResEdit-<version>-win64-setup.exe, an NSIS installer. Both hold one
# folder: the two programs, Qt's and the compiler's DLLs, Qt's plugins, the
# demo files, the README as text and the shipped settings file beside the
# executable. Unpacked from the zip, that settings file can be written and is
# the one the editor uses; installed under Program Files it cannot, and the
# editor keeps the user's own copy under %APPDATA% (platform/SettingsPlaces).
set(ORVEK_WINDOWS_RUNTIME_DLLS "" CACHE STRING "The compiler's runtime DLLs the programs need (libstdc++, libgcc, winpthread)")

install(TARGETS OrvekResEdit orvekres RUNTIME DESTINATION .)
install(FILES ${ORVEK_DEMO_DIR}/demo.ini DESTINATION . RENAME OrvekResEdit.ini)
install(FILES ${ORVEK_DEMO_DIR}/demo.bin ${ORVEK_DEMO_DIR}/demo-image.bin ${ORVEK_DEMO_DIR}/demo-next.bin
  ${ORVEK_DEMO_DIR}/demo.ini ${ORVEK_DEMO_DIR}/demo-ru.bin ${ORVEK_DEMO_DIR}/demo-ru.po DESTINATION demo)
# The README with Windows' line ends, readable in Notepad.
file(READ ${CMAKE_SOURCE_DIR}/README.md _readme)
string(REPLACE "\n" "\r\n" _readme "${_readme}")
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/README.txt "${_readme}")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/README.md)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/README.txt DESTINATION .)

# Qt: the libraries the programs link and the plugins the window loads from
# the folders beside the executable.
get_target_property(_qt_core_dll Qt6::Core IMPORTED_LOCATION_RELEASE)
get_filename_component(_qt_bin ${_qt_core_dll} DIRECTORY)
get_filename_component(_qt_plugins ${_qt_bin}/../plugins ABSOLUTE)
install(FILES ${_qt_bin}/Qt6Core.dll ${_qt_bin}/Qt6Gui.dll ${_qt_bin}/Qt6Widgets.dll DESTINATION .)
install(FILES ${_qt_plugins}/platforms/qwindows.dll DESTINATION platforms)
install(FILES ${_qt_plugins}/styles/qwindowsvistastyle.dll DESTINATION styles)
install(FILES ${_qt_plugins}/imageformats/qgif.dll ${_qt_plugins}/imageformats/qjpeg.dll
  ${_qt_plugins}/imageformats/qico.dll DESTINATION imageformats)
install(FILES ${ORVEK_WINDOWS_RUNTIME_DLLS} DESTINATION .)

# The values reach the installer script as written (backslashes of registry keys).
set(CPACK_VERBATIM_VARIABLES ON)
set(CPACK_PACKAGE_NAME OrvekResEdit)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Orvek Resource Editor developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Editor for the resource file of an Orvek music player")
set(CPACK_PACKAGE_FILE_NAME OrvekResEdit-${PROJECT_VERSION}-win64)
set(CPACK_PACKAGE_INSTALL_DIRECTORY OrvekResEdit)
set(CPACK_PACKAGE_EXECUTABLES OrvekResEdit "Orvek Resource Editor")
set(CPACK_STRIP_FILES ON)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
# The installer's own name and the zip's differ (windows/CPackOptions.cmake).
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_SOURCE_DIR}/windows/CPackOptions.cmake)

set(CPACK_NSIS_PACKAGE_NAME "Orvek Resource Editor ${PROJECT_VERSION}")
set(CPACK_NSIS_DISPLAY_NAME "Orvek Resource Editor ${PROJECT_VERSION}")
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
set(CPACK_NSIS_MUI_ICON ${CMAKE_CURRENT_SOURCE_DIR}/windows/OrvekResEdit.ico)
set(CPACK_NSIS_MUI_UNIICON ${CMAKE_CURRENT_SOURCE_DIR}/windows/OrvekResEdit.ico)
set(CPACK_NSIS_INSTALLED_ICON_NAME OrvekResEdit.exe)
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
set(CPACK_NSIS_MODIFY_PATH OFF)
# A 64-bit installer, like the programs it installs (and one that Wine for
# 64-bit Windows alone runs).
set(CPACK_NSIS_DEFINES "Unicode true\nTarget amd64-unicode")
# "Open with" for *.bin, without taking the type over: the program is one
# more choice for the extension and never its default.
set(CPACK_NSIS_EXTRA_INSTALL_COMMANDS [[
  WriteRegStr HKLM "Software\Classes\Applications\OrvekResEdit.exe" "FriendlyAppName" "Orvek Resource Editor"
  WriteRegStr HKLM "Software\Classes\Applications\OrvekResEdit.exe\SupportedTypes" ".bin" ""
  WriteRegStr HKLM "Software\Classes\Applications\OrvekResEdit.exe\shell\open\command" "" '"$INSTDIR\OrvekResEdit.exe" "%1"'
  WriteRegStr HKLM "Software\Classes\.bin\OpenWithList\OrvekResEdit.exe" "" ""
]])
set(CPACK_NSIS_EXTRA_UNINSTALL_COMMANDS [[
  DeleteRegKey HKLM "Software\Classes\Applications\OrvekResEdit.exe"
  DeleteRegKey HKLM "Software\Classes\.bin\OpenWithList\OrvekResEdit.exe"
  DeleteRegKey /ifempty HKLM "Software\Classes\.bin\OpenWithList"
  DeleteRegKey /ifempty HKLM "Software\Classes\.bin"
]])
set(CPACK_GENERATOR "ZIP;NSIS64")
include(CPack)
