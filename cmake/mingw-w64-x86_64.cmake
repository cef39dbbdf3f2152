# Cross-compiles the plain C++ libraries and their tests for 64-bit Windows
# with Debian's MinGW-w64 (package g++-mingw-w64-x86-64). The POSIX-threads
# variant of the compiler is taken when present, since GoogleTest and the
# C++ library's threads need it; everything is linked statically so that the
# executables run on Windows, or under Wine, without DLLs beside them.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(ORVEK_MINGW_PREFIX x86_64-w64-mingw32)

find_program(ORVEK_MINGW_CXX NAMES ${ORVEK_MINGW_PREFIX}-g++-posix ${ORVEK_MINGW_PREFIX}-g++ REQUIRED)
find_program(ORVEK_MINGW_CC NAMES ${ORVEK_MINGW_PREFIX}-gcc-posix ${ORVEK_MINGW_PREFIX}-gcc REQUIRED)
set(CMAKE_C_COMPILER ${ORVEK_MINGW_CC})
set(CMAKE_CXX_COMPILER ${ORVEK_MINGW_CXX})
set(CMAKE_RC_COMPILER ${ORVEK_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${ORVEK_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
