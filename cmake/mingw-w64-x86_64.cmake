# Cross build for 64-bit Windows with mingw-w64 (posix thread model, which
# has std::thread and std::mutex). Usage:
#   cmake -S . -B build-win -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(triple x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${triple}-g++-posix)
set(CMAKE_RC_COMPILER ${triple}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# g++ on Linux always defines _GNU_SOURCE, so M_PI and its kin are there
# even in strict C++17; mingw's math.h shows them only on request.
set(CMAKE_C_FLAGS_INIT "-D_USE_MATH_DEFINES")
set(CMAKE_CXX_FLAGS_INIT "-D_USE_MATH_DEFINES")

# The C++ runtime and winpthreads go into every binary, so the DLL and the
# test programs import system DLLs only and run without any mingw DLL beside
# them.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Test programs built here run under wine.
find_program(PELQA_WINE NAMES wine)
if(PELQA_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${PELQA_WINE})
endif()

# Google Benchmark exists for the build machine only: the benchmarks are off
# for this target unless asked for (a cache entry, so option() keeps it).
set(PELQA_BENCH OFF CACHE BOOL "Build the benchmarks (never run by the tests)")
# The tests build GoogleTest from the sources Debian ships (package
# googletest); without them the tests are off for this target.
if(NOT EXISTS /usr/src/googletest/CMakeLists.txt)
  set(PELQA_TESTS OFF CACHE BOOL "Build the tests")
endif()
