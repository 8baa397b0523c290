# Toolchain file for 64-bit Windows programs, cross-built on Linux with
# Debian's g++-mingw-w64-x86-64:
#
#   cmake -S . -B build/win64 -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-x86_64.cmake \
#         -DBUILD_TESTING=OFF
#   cmake --build build/win64 --target tarnwick relayo
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(MINGW_TRIPLET x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
