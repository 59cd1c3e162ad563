# parlanox_add_shared_library(NAME DEF_FILE OBJECTS <object libraries...>)
#
# A shared library that exports exactly the names listed in DEF_FILE (the
# one place they are written) and nothing else: the Windows linker reads the
# .def file directly; on ELF platforms a version script made from it hides
# every other symbol, including any that a statically linked runtime would
# bring. Sets <NAME>_EXPORTS in the caller's scope to the list of names.
function(parlanox_add_shared_library name def_file)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "OBJECTS")
  file(STRINGS "${def_file}" _def_lines REGEX "^[ \t]+parlanox_")
  set(_exports "")
  foreach(_line IN LISTS _def_lines)
    string(STRIP "${_line}" _name)
    list(APPEND _exports "${_name}")
  endforeach()
  set(${name}_EXPORTS "${_exports}" PARENT_SCOPE)
  list(JOIN _exports ";\n    " _globals)
  set(_script "${CMAKE_CURRENT_BINARY_DIR}/${name}.map")
  file(CONFIGURE OUTPUT "${_script}" CONTENT "{\n  global:\n    ${_globals};\n  local: *;\n};\n")

  set(_objects "")
  foreach(_lib IN LISTS arg_OBJECTS)
    list(APPEND _objects "$<TARGET_OBJECTS:${_lib}>")
  endforeach()
  get_property(_shared_ok GLOBAL PROPERTY TARGET_SUPPORTS_SHARED_LIBS)
  if(NOT _shared_ok)
    # WebAssembly has no shared libraries: the target keeps its name and
    # holds the same objects, linked into whichever module uses it.
    add_library(${name} STATIC ${_objects})
    return()
  endif()
  add_library(${name} SHARED ${_objects})
  set_target_properties(${name} PROPERTIES
    VERSION ${PROJECT_VERSION}
    SOVERSION ${PROJECT_VERSION_MAJOR}
    C_VISIBILITY_PRESET hidden
    CXX_VISIBILITY_PRESET hidden)
  if(WIN32)
    target_sources(${name} PRIVATE "${def_file}")
    set_target_properties(${name} PROPERTIES PREFIX "")
    if(MINGW)
      # Hosts must need nothing beyond the system DLLs. The linker also
      # writes the export list beside the DLL, from which MSVC hosts make an
      # import library (lib /def:NAME.def).
      get_filename_component(_def_name "${def_file}" NAME)
      target_link_options(${name} PRIVATE -static -static-libgcc -static-libstdc++
        "LINKER:--output-def,${CMAKE_CURRENT_BINARY_DIR}/${_def_name}")
    endif()
  else()
    target_link_options(${name} PRIVATE
      "LINKER:--version-script=${_script}"
      "LINKER:--no-undefined")
    set_property(TARGET ${name} APPEND PROPERTY LINK_DEPENDS "${_script}")
  endif()
endfunction()
