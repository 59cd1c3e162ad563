# Cross build for Windows x64 with Debian's mingw-w64 (x86_64-w64-mingw32).
#
#   cmake --preset windows && cmake --build --preset windows
#
# The engine links libgcc and libstdc++ statically (engine/CMakeLists.txt), so
# parlanox.dll needs only DLLs that every Windows x64 system has.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(PARLANOX_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${PARLANOX_MINGW_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${PARLANOX_MINGW_TRIPLE}-g++)
set(CMAKE_RC_COMPILER ${PARLANOX_MINGW_TRIPLE}-windres)

# Headers and libraries come from the mingw sysroot only, never from the
# build machine; programs (cmake, ninja) still come from the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${PARLANOX_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
