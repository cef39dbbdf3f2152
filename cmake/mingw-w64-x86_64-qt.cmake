# Cross-compiles the whole program (window, orvekres, demo, every test) for
# 64-bit Windows with Debian's MinGW-w64 against the shared Qt runtime that
# scripts/windows-deps.sh builds. The programs link Qt's DLLs and the
# compiler's runtime DLLs (libstdc++, libgcc, winpthread) as Qt itself does,
# so that one C++ runtime is shared by all of them.
#
#   -DORVEK_WINDOWS_DEPS=<folder of windows-deps.sh>  (Qt, FreeType, libgettextpo)
#   -DCMAKE_CROSSCOMPILING_EMULATOR=<wine wrapper>     to run the demo generator
#                                                      and the tests (windows-build.sh)
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(ORVEK_MINGW_PREFIX x86_64-w64-mingw32)

# The POSIX-threads variant: Qt was built with it, and std::thread needs it.
find_program(ORVEK_MINGW_CXX NAMES ${ORVEK_MINGW_PREFIX}-g++-posix REQUIRED)
find_program(ORVEK_MINGW_CC NAMES ${ORVEK_MINGW_PREFIX}-gcc-posix REQUIRED)
set(CMAKE_C_COMPILER ${ORVEK_MINGW_CC})
set(CMAKE_CXX_COMPILER ${ORVEK_MINGW_CXX})
set(CMAKE_RC_COMPILER ${ORVEK_MINGW_PREFIX}-windres)

# The toolchain file is read again in try_compile projects: the folder comes
# through the environment there.
if(ORVEK_WINDOWS_DEPS)
  set(ENV{ORVEK_WINDOWS_DEPS} "${ORVEK_WINDOWS_DEPS}")
else()
  set(ORVEK_WINDOWS_DEPS "$ENV{ORVEK_WINDOWS_DEPS}")
endif()
if(NOT ORVEK_WINDOWS_DEPS OR NOT EXISTS "${ORVEK_WINDOWS_DEPS}/lib/cmake/Qt6")
  message(FATAL_ERROR "ORVEK_WINDOWS_DEPS must name the folder scripts/windows-deps.sh built")
endif()
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES ORVEK_WINDOWS_DEPS)

set(CMAKE_FIND_ROOT_PATH /usr/${ORVEK_MINGW_PREFIX} ${ORVEK_WINDOWS_DEPS})
set(CMAKE_PREFIX_PATH ${ORVEK_WINDOWS_DEPS})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)

# moc, rcc and uic are those of the Linux Qt of the same version.
set(QT_HOST_PATH /usr)
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake)

# The libgettextpo of windows-deps.sh is a static library.
set(ORVEK_GETTEXTPO_STATIC ON)
