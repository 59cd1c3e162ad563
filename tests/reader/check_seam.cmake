# Holds the front ends to the seam: the reader (with its text preparation)
# includes of the engine only api/stages.h, and the tool, the Python
# binding's and the web module's C sources none of the engine or of the
# reader's internals, only the public headers of include/ and the helpers
# of platform/. Every quoted include of every C and C++ source and header
# under the folders (short of installed packages and build trees) is read;
# a file that breaks the rule is named with what it includes.
#
#   cmake -DSOURCE_DIR=TOP [-DREADERS=DIR;...] [-DHOSTS=DIR;...] -P check_seam.cmake
#
# READERS and HOSTS are folders under TOP (by default reader and platform,
# and cli, python, server, speechd and web).
if(NOT DEFINED READERS)
  set(READERS reader platform)
endif()
if(NOT DEFINED HOSTS)
  set(HOSTS cli python server speechd web)
endif()

set(faults "")
# Checks every source under TOP/folder: an include is a fault when it
# names a file of one of the folders in `forbidden` (engine, reader), other
# than `allowed`, or reaches out of the source folders by path.
function(check_folder folder forbidden allowed)
  file(GLOB_RECURSE files "${SOURCE_DIR}/${folder}/*.h" "${SOURCE_DIR}/${folder}/*.c"
       "${SOURCE_DIR}/${folder}/*.cpp" "${SOURCE_DIR}/${folder}/*.in")
  foreach(file IN LISTS files)
    # Packages installed beside the sources (web/node_modules) and build
    # trees are not the project's.
    file(RELATIVE_PATH shown "${SOURCE_DIR}" "${file}")
    if(shown MATCHES "(^|/)(node_modules|build)/")
      continue()
    endif()
    file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line IN LISTS lines)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" name "${line}")
      if(name STREQUAL allowed)
        continue()
      endif()
      set(bad FALSE)
      if(name MATCHES "(^|/)\\.\\./" OR name MATCHES "^(engine|reader)/")
        set(bad TRUE)
      endif()
      get_filename_component(own_dir "${file}" DIRECTORY)
      if(NOT EXISTS "${own_dir}/${name}")
        foreach(other IN LISTS forbidden)
          if(EXISTS "${SOURCE_DIR}/${other}/${name}")
            set(bad TRUE)
          endif()
          # Reached through an include folder of its own, such as the
          # engine's api/ or the reader's prepare/.
          file(GLOB_RECURSE found "${SOURCE_DIR}/${other}/*/${name}")
          if(found)
            set(bad TRUE)
          endif()
        endforeach()
      endif()
      if(bad)
        list(APPEND faults "${shown} includes ${name}")
      endif()
    endforeach()
  endforeach()
  set(faults "${faults}" PARENT_SCOPE)
endfunction()

foreach(folder IN LISTS READERS)
  check_folder("${folder}" "engine" "api/stages.h")
endforeach()
foreach(folder IN LISTS HOSTS)
  check_folder("${folder}" "engine;reader" "")
endforeach()

if(faults)
  list(JOIN faults "\n  " shown)
  message(FATAL_ERROR "past the seam between the engine and its front ends:\n  ${shown}")
endif()
