# Toolchain file for a 32-bit x86 (i386) build on an x86-64 Linux host with
# the host's GNU compiler in -m32 mode (Debian: g++-multilib).
#
#   cmake -S . -B build/i386-engine -DCMAKE_TOOLCHAIN_FILE=cmake/i386.cmake \
#         -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF
#   cmake --build build/i386-engine --target tarnwick
#
# The compiler is the one named by CXX (default g++); only the target width
# changes. 32-bit libraries are searched in the multilib locations.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i686)

if(NOT CMAKE_CXX_COMPILER)
  if(DEFINED ENV{CXX} AND NOT "$ENV{CXX}" STREQUAL "")
    set(CMAKE_CXX_COMPILER "$ENV{CXX}")
  else()
    set(CMAKE_CXX_COMPILER g++)
  endif()
endif()

set(CMAKE_CXX_FLAGS_INIT "-m32")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-m32")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-m32")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-m32")

# Prefer the 32-bit library directories (lib32) when find_library looks for
# something; the engine itself needs only the C++ runtime and threads.
set_property(GLOBAL PROPERTY FIND_LIBRARY_USE_LIB32_PATHS TRUE)
set_property(GLOBAL PROPERTY FIND_LIBRARY_USE_LIB64_PATHS FALSE)
