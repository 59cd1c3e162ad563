# Settings that every target of the project shares.
#
# The engine is bit-exact: the same input gives the same samples on every
# build. Floating-point contraction (fused multiply-add) would change the
# renderer's rounding, so it is switched off everywhere, and fast-math is
# never used.
add_library(parlanox_build_settings INTERFACE)
if(MSVC)
  target_compile_options(parlanox_build_settings INTERFACE /W4 /fp:precise)
else()
  target_compile_options(parlanox_build_settings INTERFACE
    -Wall -Wextra -ffp-contract=off -fno-fast-math)
endif()

if(NOT CMAKE_BUILD_TYPE AND NOT CMAKE_CONFIGURATION_TYPES)
  set(CMAKE_BUILD_TYPE Release CACHE STRING "Build type" FORCE)
endif()
