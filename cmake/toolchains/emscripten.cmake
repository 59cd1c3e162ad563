# WebAssembly with Emscripten (Debian's emscripten package):
#
#   cmake --preset wasm && cmake --build --preset wasm
#
# Emscripten ships its own CMake platform file; it is found through the
# compiler's reported root so that no install path is written here.
find_program(PARLANOX_EM_CONFIG em-config)
if(NOT PARLANOX_EM_CONFIG)
  message(FATAL_ERROR "em-config not found: install the Debian package emscripten")
endif()
execute_process(COMMAND "${PARLANOX_EM_CONFIG}" EMSCRIPTEN_ROOT
                OUTPUT_VARIABLE PARLANOX_EMSCRIPTEN_ROOT OUTPUT_STRIP_TRAILING_WHITESPACE
                RESULT_VARIABLE _plx_em_status)
if(NOT _plx_em_status EQUAL 0 OR NOT EXISTS "${PARLANOX_EMSCRIPTEN_ROOT}/cmake/Modules/Platform/Emscripten.cmake")
  message(FATAL_ERROR "em-config gave no usable Emscripten root (${PARLANOX_EMSCRIPTEN_ROOT})")
endif()
include("${PARLANOX_EMSCRIPTEN_ROOT}/cmake/Modules/Platform/Emscripten.cmake")
