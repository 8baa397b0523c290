# Shared part of the Windows cross toolchains (included by mingw-i686.cmake
# and mingw-x86_64.cmake, which set MINGW_TRIPLET first).
#
# Debian's MinGW-w64 compilers come in two thread models; the programs use
# the C++ thread library, so the "posix" compilers (on winpthreads) are
# taken when they are installed. (The top CMakeLists.txt links every MinGW
# build statically.)
set(CMAKE_SYSTEM_NAME Windows)

find_program(MINGW_CXX NAMES ${MINGW_TRIPLET}-g++-posix ${MINGW_TRIPLET}-g++ REQUIRED)
set(CMAKE_CXX_COMPILER ${MINGW_CXX})

set(CMAKE_FIND_ROOT_PATH /usr/${MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
