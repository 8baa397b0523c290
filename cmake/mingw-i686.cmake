# Toolchain file for 32-bit Windows programs, cross-built on Linux with
# Debian's g++-mingw-w64-i686:
#
#   cmake -S . -B build/win32 -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake \
#         -DBUILD_TESTING=OFF
#   cmake --build build/win32 --target tarnwick relayo
set(CMAKE_SYSTEM_PROCESSOR i686)
set(MINGW_TRIPLET i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
