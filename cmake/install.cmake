# Install rules: the libraries, the header, the command-line tool, a
# pkg-config file and a CMake package, laid out by GNUInstallDirs so that
# `cmake --install build --prefix DIR` gives a tree any host build can use.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(PARLANOX_CMAKE_DIR "${CMAKE_INSTALL_LIBDIR}/cmake/Parlanox")

# The shared libraries with their SONAME chains (libparlanox.so -> .so.2 ->
# .so.2.0.0): the engine, and the reader, its companion, which carries the
# engine inside. Hosts that link them through the CMake package see the
# installed header directory.
# Each rule names its component, the package it goes into (packaging.cmake):
# the libraries a program runs with, and what building against them needs.
install(TARGETS parlanox parlanox_reader EXPORT ParlanoxTargets
  RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}" COMPONENT libraries
  LIBRARY DESTINATION "${CMAKE_INSTALL_LIBDIR}" COMPONENT libraries
    NAMELINK_COMPONENT development
  ARCHIVE DESTINATION "${CMAKE_INSTALL_LIBDIR}" COMPONENT development
  INCLUDES DESTINATION "${CMAKE_INSTALL_INCLUDEDIR}")
install(FILES "${PROJECT_SOURCE_DIR}/include/parlanox.h"
              "${PROJECT_SOURCE_DIR}/include/parlanox_reader.h"
  DESTINATION "${CMAKE_INSTALL_INCLUDEDIR}" COMPONENT development)

# The static libraries are built as NAME_static so they cannot clash with
# the shared libraries' import libraries; installed, they take the usual
# names libparlanox.a and libparlanox_reader.a beside the shared ones, so
# `-lparlanox` with -static (or pkg-config --static) picks them. Only MSVC
# names both NAME.lib, and there they keep their build names. The static
# reader needs the static engine.
foreach(_plx_lib IN ITEMS parlanox parlanox_reader)
  string(TOUPPER "${_plx_lib}" _plx_upper)
  if(MSVC)
    set(${_plx_upper}_STATIC_NAME "${_plx_lib}_static${CMAKE_STATIC_LIBRARY_SUFFIX}")
  else()
    set(${_plx_upper}_STATIC_NAME "${CMAKE_STATIC_LIBRARY_PREFIX}${_plx_lib}${CMAKE_STATIC_LIBRARY_SUFFIX}")
  endif()
  install(FILES "$<TARGET_FILE:${_plx_lib}_static>"
    DESTINATION "${CMAKE_INSTALL_LIBDIR}" RENAME "${${_plx_upper}_STATIC_NAME}"
    COMPONENT development)
endforeach()

# The command-line tool, when it is built. It links the shared library; an
# RPATH relative to the tool lets it run from any prefix without
# LD_LIBRARY_PATH (on Windows the DLL sits beside it in bin).
if(IS_ABSOLUTE "${CMAKE_INSTALL_LIBDIR}")
  set(_plx_tool_rpath "${CMAKE_INSTALL_LIBDIR}")
else()
  file(RELATIVE_PATH _plx_bin_to_lib "/${CMAKE_INSTALL_BINDIR}" "/${CMAKE_INSTALL_LIBDIR}")
  if(APPLE)
    set(_plx_tool_rpath "@loader_path/${_plx_bin_to_lib}")
  else()
    set(_plx_tool_rpath "$ORIGIN/${_plx_bin_to_lib}")
  endif()
endif()
# The server, a program beside the tool, finds them the same way.
if(TARGET parlanox_server)
  set_target_properties(parlanox_server PROPERTIES INSTALL_RPATH "${_plx_tool_rpath}")
endif()
if(PARLANOX_BUILD_TOOL)
  set_target_properties(parlanox_tool PROPERTIES INSTALL_RPATH "${_plx_tool_rpath}")
  install(TARGETS parlanox_tool RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}" COMPONENT tool)
endif()

# The tool's manual page, written from its option table at build time, and
# the phoneme notation it reads and prints.
if(PARLANOX_MAN_PAGE)
  install(FILES "${PARLANOX_MAN_PAGE}" DESTINATION "${CMAKE_INSTALL_MANDIR}/man1" COMPONENT tool)
endif()
install(FILES "${PROJECT_SOURCE_DIR}/docs/phonemes.md" "${PROJECT_SOURCE_DIR}/docs/ssml.md"
  DESTINATION "${CMAKE_INSTALL_DOCDIR}" COMPONENT tool)
# The licences go with the libraries: the project's, and the dictionary's
# that every copy of the engine carries.
install(FILES "${PROJECT_SOURCE_DIR}/LICENSE" "${PROJECT_SOURCE_DIR}/engine/data/pron_dict_LICENSE.txt"
        DESTINATION "${CMAKE_INSTALL_DOCDIR}" COMPONENT libraries)

# pkg-config: the file finds its prefix from its own place, so one tree works
# wherever `cmake --install --prefix` puts it. An absolute libdir or
# includedir is written as it stands.
foreach(_plx_dir IN ITEMS LIBDIR INCLUDEDIR)
  if(IS_ABSOLUTE "${CMAKE_INSTALL_${_plx_dir}}")
    set(PARLANOX_PC_${_plx_dir} "${CMAKE_INSTALL_${_plx_dir}}")
  else()
    set(PARLANOX_PC_${_plx_dir} "\${prefix}/${CMAKE_INSTALL_${_plx_dir}}")
  endif()
endforeach()
if(IS_ABSOLUTE "${CMAKE_INSTALL_LIBDIR}")
  set(PARLANOX_PC_PREFIX "${CMAKE_INSTALL_PREFIX}")
else()
  # One ".." for each part of LIBDIR/pkgconfig.
  string(REGEX MATCHALL "[^/]+" _plx_parts "${CMAKE_INSTALL_LIBDIR}/pkgconfig")
  set(PARLANOX_PC_PREFIX "\${pcfiledir}")
  foreach(_plx_part IN LISTS _plx_parts)
    string(APPEND PARLANOX_PC_PREFIX "/..")
  endforeach()
endif()
foreach(_plx_pc IN ITEMS parlanox parlanox_reader)
  configure_file("${CMAKE_CURRENT_LIST_DIR}/${_plx_pc}.pc.in"
                 "${PROJECT_BINARY_DIR}/${_plx_pc}.pc" @ONLY)
  install(FILES "${PROJECT_BINARY_DIR}/${_plx_pc}.pc"
    DESTINATION "${CMAKE_INSTALL_LIBDIR}/pkgconfig" COMPONENT development)
endforeach()

# CMake package: find_package(Parlanox) gives Parlanox::parlanox and
# Parlanox::parlanox_reader (shared) and their static forms.
install(EXPORT ParlanoxTargets NAMESPACE Parlanox::
  DESTINATION "${PARLANOX_CMAKE_DIR}" COMPONENT development)
configure_package_config_file("${CMAKE_CURRENT_LIST_DIR}/ParlanoxConfig.cmake.in"
  "${PROJECT_BINARY_DIR}/ParlanoxConfig.cmake"
  INSTALL_DESTINATION "${PARLANOX_CMAKE_DIR}"
  PATH_VARS CMAKE_INSTALL_INCLUDEDIR CMAKE_INSTALL_LIBDIR)
write_basic_package_version_file("${PROJECT_BINARY_DIR}/ParlanoxConfigVersion.cmake"
  COMPATIBILITY SameMajorVersion)
install(FILES "${PROJECT_BINARY_DIR}/ParlanoxConfig.cmake"
              "${PROJECT_BINARY_DIR}/ParlanoxConfigVersion.cmake"
  DESTINATION "${PARLANOX_CMAKE_DIR}" COMPONENT development)

# The Python binding, as Debian's own Python finds packages (the binding
# finds the libraries on the system's search path).
if(UNIX AND NOT APPLE AND NOT EMSCRIPTEN)
  set(PARLANOX_PYTHON_DIR "lib/python3/dist-packages" CACHE STRING
      "Where the Python binding is installed, under the prefix")
  install(DIRECTORY "${PROJECT_SOURCE_DIR}/python/parlanox" DESTINATION "${PARLANOX_PYTHON_DIR}"
    COMPONENT python EXCLUDE_FROM_ALL
    PATTERN "__pycache__" EXCLUDE)
endif()
