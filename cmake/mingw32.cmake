# Cross build for 32-bit Windows with Debian's mingw-w64 (package
# g++-mingw-w64-i686-posix): the POSIX thread model, whose C++ runtime has
# std::thread and std::mutex, with the C, C++ and thread runtimes linked
# statically so that the program needs no DLL that Windows does not ship.
#
#   cmake -S . -B build-win32 -DCMAKE_TOOLCHAIN_FILE=cmake/mingw32.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(VELTRANE_MINGW i686-w64-mingw32)
set(CMAKE_C_COMPILER ${VELTRANE_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VELTRANE_MINGW}-g++-posix)
set(CMAKE_ASM_COMPILER ${VELTRANE_MINGW}-gcc-posix)
set(CMAKE_RC_COMPILER ${VELTRANE_MINGW}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${VELTRANE_MINGW})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# SSE2 arithmetic: floats and doubles round to their own precision after
# every operation, as on x86-64, instead of carrying the x87's 80 bits.
set(CMAKE_C_FLAGS_INIT "-msse2 -mfpmath=sse")
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
