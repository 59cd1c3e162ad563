# One step of the install test, chosen by STEP (see CMakeLists.txt for the
# variables passed in). Every step fails with the command and its output.
cmake_minimum_required(VERSION 3.25)

set(LIB "${PREFIX}/${LIBDIR}")
set(ENV{PKG_CONFIG_LIBDIR} "${LIB}/pkgconfig")  # this prefix's files only
set(ENV{PKG_CONFIG_PATH} "")
set(ENV{LD_LIBRARY_PATH} "${LIB}")
set(ENV{CMAKE_PREFIX_PATH} "${PREFIX}")
set(ENV{CMAKE_GENERATOR} "${GENERATOR}")
set(ENV{CC} "${C_COMPILER}")
set(ENV{CXX} "${CXX_COMPILER}")
set(TEXT "Hello, world.")

# run(COMMAND...) - runs a command in WORKING_DIRECTORY (default WORK) and
# stops the step unless it exits 0; its standard output lands in run_output.
function(run)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "WORKING_DIRECTORY" "COMMAND")
  if(NOT arg_WORKING_DIRECTORY)
    set(arg_WORKING_DIRECTORY "${WORK}")
  endif()
  foreach(word IN LISTS arg_COMMAND)
    if(word MATCHES "NOTFOUND$")
      message(FATAL_ERROR "a program this step needs was not found: ${arg_COMMAND}")
    endif()
  endforeach()
  execute_process(COMMAND ${arg_COMMAND} WORKING_DIRECTORY "${arg_WORKING_DIRECTORY}"
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "failed (${status}): ${arg_COMMAND}\n${out}\n${err}")
  endif()
  set(run_output "${out}" PARENT_SCOPE)
endfunction()

function(expect condition message)
  if(NOT (${condition}))
    message(FATAL_ERROR "${message}")
  endif()
endfunction()

# The 8 hex digits of a 32-bit value in little-endian byte order.
function(le32_hex value out)
  math(EXPR value "${value}" OUTPUT_FORMAT HEXADECIMAL)
  string(SUBSTRING "${value}" 2 -1 digits)
  string(LENGTH "${digits}" n)
  while(n LESS 8)
    string(PREPEND digits "0")
    string(LENGTH "${digits}" n)
  endwhile()
  string(TOLOWER "${digits}" digits)
  string(REGEX REPLACE "(..)(..)(..)(..)" "\\4\\3\\2\\1" digits "${digits}")
  set(${out} "${digits}" PARENT_SCOPE)
endfunction()

# Every file a host needs, and the shared library's link chain
# libparlanox.so -> libparlanox.so.MAJOR -> libparlanox.so.VERSION.
function(step_tree)
  file(REMOVE_RECURSE "${PREFIX}" "${WORK}")
  file(MAKE_DIRECTORY "${WORK}")
  run(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}")
  foreach(path IN ITEMS
          "${INCLUDEDIR}/parlanox.h" "${LIBDIR}/libparlanox.so.${VERSION}" "${LIBDIR}/libparlanox.a"
          "${INCLUDEDIR}/parlanox_reader.h" "${LIBDIR}/libparlanox_reader.so.${VERSION}"
          "${LIBDIR}/libparlanox_reader.a" "${LIBDIR}/pkgconfig/parlanox_reader.pc"
          "${LIBDIR}/pkgconfig/parlanox.pc" "${LIBDIR}/cmake/Parlanox/ParlanoxConfig.cmake"
          "${LIBDIR}/cmake/Parlanox/ParlanoxConfigVersion.cmake"
          "${LIBDIR}/cmake/Parlanox/ParlanoxTargets.cmake" "${DOCDIR}/LICENSE"
          "${DOCDIR}/pron_dict_LICENSE.txt")
    expect("EXISTS;${PREFIX}/${path};AND;NOT;IS_SYMLINK;${PREFIX}/${path}" "missing: ${path}")
  endforeach()
  foreach(link IN ITEMS "libparlanox.so|libparlanox.so.${SOVERSION}"
                        "libparlanox.so.${SOVERSION}|libparlanox.so.${VERSION}")
    string(REPLACE "|" ";" link "${link}")
    list(GET link 0 name)
    list(GET link 1 target)
    expect("IS_SYMLINK;${LIB}/${name}" "${name} is not a link")
    file(READ_SYMLINK "${LIB}/${name}" found)
    expect("found;STREQUAL;${target}" "${name} points to ${found}, not ${target}")
  endforeach()
  if(TOOL)
    # It must find the library of its own prefix with no help.
    set(ENV{LD_LIBRARY_PATH} "")
    run(COMMAND "${PREFIX}/${BINDIR}/${TOOL}" --version)
    expect("run_output;MATCHES;PARLANOX 2\\.0" "the installed tool printed: ${run_output}")
  else()
    message(STATUS "no command-line tool target in this build")
  endif()
endfunction()

# The installed manual page, as `man -l` shows it, names every option that
# --help names, and the notation it points to is installed beside it.
function(step_man_page)
  set(page "${PREFIX}/${MANDIR}/man1/parlanox.1")
  expect("EXISTS;${page}" "missing: ${MANDIR}/man1/parlanox.1")
  expect("EXISTS;${PREFIX}/${DOCDIR}/phonemes.md" "missing: ${DOCDIR}/phonemes.md")
  expect("EXISTS;${PREFIX}/${DOCDIR}/ssml.md" "missing: ${DOCDIR}/ssml.md")
  run(COMMAND "${PREFIX}/${BINDIR}/${TOOL}" --help)
  string(REGEX MATCHALL "[ ,(]--?[a-z][a-z-]*" options "${run_output}")
  list(TRANSFORM options REPLACE "^[ ,(]" "")
  list(REMOVE_DUPLICATES options)
  list(LENGTH options count)
  expect("count;GREATER;20" "only ${count} options found in --help: ${options}")
  # Plain ASCII at a fixed width, so nothing depends on the terminal.
  set(ENV{LC_ALL} C)
  set(ENV{MANWIDTH} 80)
  set(ENV{MANPAGER} cat)
  set(ENV{PAGER} cat)
  run(COMMAND "${MAN}" -l "${page}")
  # Every section a manual page is expected to have, and where the
  # notation it points to is installed.
  foreach(section NAME SYNOPSIS DESCRIPTION OPTIONS "EXIT STATUS" ENVIRONMENT FILES EXAMPLES
          "SEE ALSO")
    string(FIND "${run_output}" "\n${section}\n" at)
    expect("NOT;at;EQUAL;-1" "man -l ${page} has no section ${section}")
  endforeach()
  string(FIND "${run_output}" "${DOCDIR}/phonemes.md" at)
  expect("NOT;at;EQUAL;-1" "man -l ${page} does not name ${DOCDIR}/phonemes.md")
  set(manual " ${run_output}")
  string(REGEX REPLACE "[\n\t]" " " manual "${manual}")
  foreach(option IN LISTS options)
    string(REGEX MATCH "[ ,(\"]${option}[ ,).;:\"]" found "${manual}")
    expect("found" "man -l ${page} does not show ${option}, which --help shows")
  endforeach()
  message(STATUS "man -l shows all ${count} options that --help shows")
endfunction()

function(step_pkg_config)
  run(COMMAND "${PKG_CONFIG}" --modversion parlanox)
  string(STRIP "${run_output}" found)
  expect("found;STREQUAL;${VERSION}" "pkg-config reports version ${found}")
  run(COMMAND "${PKG_CONFIG}" --cflags --libs parlanox)
  separate_arguments(flags UNIX_COMMAND "${run_output}")
  set(seen "")
  foreach(flag IN LISTS flags)
    if(flag MATCHES "^-I(.+)")
      file(REAL_PATH "${CMAKE_MATCH_1}" dir)
      file(REAL_PATH "${PREFIX}/${INCLUDEDIR}" want)
      expect("dir;STREQUAL;want" "-I names ${dir}, not ${want}")
      list(APPEND seen include)
    elseif(flag MATCHES "^-L(.+)")
      file(REAL_PATH "${CMAKE_MATCH_1}" dir)
      file(REAL_PATH "${LIB}" want)
      expect("dir;STREQUAL;want" "-L names ${dir}, not ${want}")
      list(APPEND seen libdir)
    elseif(flag STREQUAL "-lparlanox")
      list(APPEND seen lib)
    endif()
  endforeach()
  list(SORT seen)
  expect("seen;STREQUAL;include\\;lib\\;libdir" "pkg-config gave: ${run_output}")
  run(COMMAND "${PKG_CONFIG}" --static --libs parlanox)
  expect("run_output;MATCHES;-lstdc\\+\\+" "a static link does not name the C++ runtime")
endfunction()

# The C example, built with make and pkg-config, writes a WAV file whose
# 44-byte header describes exactly the samples that follow.
function(step_c_example)
  file(MAKE_DIRECTORY "${WORK}/c")
  run(COMMAND "${GNU_MAKE}" -f "${SOURCE_DIR}/examples/c/Makefile" "OUT=${WORK}/c" "CC=${C_COMPILER}")
  set(wav "${WORK}/c/speech.wav")
  file(REMOVE "${wav}")
  string(REPLACE " " ";" words "${TEXT}")
  run(COMMAND "${WORK}/c/speak_wav" "${wav}" ${words})
  file(SIZE "${wav}" size)
  math(EXPR data "${size} - 44")
  math(EXPR riff "${size} - 8")
  expect("data;GREATER;0" "the WAV file holds no samples")
  le32_hex(${riff} riff_hex)
  le32_hex(${data} data_hex)
  # RIFF size WAVE "fmt " 16, PCM 1, mono 1, 22050 Hz, 44100 B/s, 2, 16 bits, "data" size
  set(want "52494646${riff_hex}57415645666d7420100000000100010022560000"
           "44ac000002001000" "64617461${data_hex}")
  string(JOIN "" want ${want})
  file(READ "${wav}" header LIMIT 44 HEX)
  expect("header;STREQUAL;want" "WAV header\n  found ${header}\n  want  ${want}")
endfunction()

# The C++ example, built with find_package against the shared and the static
# library, speaks its input lines; both builds give the same bytes.
function(step_cxx_example)
  file(WRITE "${WORK}/lines.txt" "${TEXT}\n\n")
  foreach(kind IN ITEMS shared static)
    set(dir "${WORK}/cpp-${kind}")
    file(REMOVE_RECURSE "${dir}")
    set(static OFF)
    if(kind STREQUAL "static")
      set(static ON)
    endif()
    run(COMMAND "${CMAKE_COMMAND}" -S "${SOURCE_DIR}/examples/cpp" -B "${dir}"
                "-DCMAKE_MAKE_PROGRAM=${MAKE_PROGRAM}" -DCMAKE_BUILD_TYPE=Release
                -DSPEAK_LINES_STATIC=${static})
    file(STRINGS "${dir}/CMakeCache.txt" found REGEX "^Parlanox_DIR:")
    expect("found;STREQUAL;Parlanox_DIR:PATH=${LIB}/cmake/Parlanox" "found another package: ${found}")
    run(COMMAND "${CMAKE_COMMAND}" --build "${dir}")
    run(COMMAND "${OBJDUMP}" -p "${dir}/speak_lines")
    if(static)
      expect("NOT;run_output;MATCHES;NEEDED +libparlanox" "the static build needs the shared library")
    else()
      expect("run_output;MATCHES;NEEDED +libparlanox\\.so\\.${SOVERSION}" "the shared build does not use libparlanox.so.${SOVERSION}")
    endif()
    execute_process(COMMAND "${dir}/speak_lines" INPUT_FILE "${WORK}/lines.txt"
                    OUTPUT_FILE "${WORK}/cpp-${kind}.raw" RESULT_VARIABLE status ERROR_VARIABLE err)
    expect("status;EQUAL;0" "speak_lines (${kind}) failed (${status}): ${err}")
  endforeach()
  file(SIZE "${WORK}/cpp-shared.raw" size)
  expect("size;GREATER;0" "speak_lines wrote nothing")
  file(SHA256 "${WORK}/cpp-shared.raw" shared)
  file(SHA256 "${WORK}/cpp-static.raw" static)
  expect("shared;STREQUAL;static" "the shared and static builds speak differently")
endfunction()

# A C host linked with the installed static reader as pkg-config --static
# names it: once as a dynamic executable with the reader and the engine
# taken from their archives, which loads ICU and libsoxr as a shared reader
# does, and once fully static (-static), which has no dynamic loader and so
# loads neither: it prepares other scripts without ICU, leaving them out,
# and refuses other rates. Both read the text and exit 0.
function(step_reader_static)
  run(COMMAND "${PKG_CONFIG}" --static --libs parlanox_reader)
  string(STRIP "${run_output}" static_libs)
  string(REPLACE "-lparlanox_reader -lparlanox" "-Wl,-Bstatic -lparlanox_reader -lparlanox -Wl,-Bdynamic"
         libs "${static_libs}")
  separate_arguments(libs UNIX_COMMAND "${libs}")
  separate_arguments(static_libs UNIX_COMMAND "${static_libs}")
  expect("libs;MATCHES;-Bstatic" "pkg-config --static gave: ${run_output}")
  run(COMMAND "${PKG_CONFIG}" --cflags parlanox_reader)
  separate_arguments(cflags UNIX_COMMAND "${run_output}")
  set(dir "${WORK}/reader-static")
  file(MAKE_DIRECTORY "${dir}")
  set(source "${SOURCE_DIR}/tests/install/reader_static_host.c")
  run(COMMAND "${C_COMPILER}" ${cflags} "${source}" -o "${dir}/dynamic" ${libs})
  run(COMMAND "${C_COMPILER}" ${cflags} "${source}" -o "${dir}/static" -static ${static_libs})
  run(COMMAND "${OBJDUMP}" -p "${dir}/dynamic")
  expect("NOT;run_output;MATCHES;NEEDED +libparlanox" "the static host needs a shared library of ours")
  expect("run_output;MATCHES;INTERP" "the dynamic host has no dynamic loader")
  run(COMMAND "${OBJDUMP}" -p "${dir}/static")
  expect("NOT;run_output;MATCHES;NEEDED|INTERP" "the -static host is not fully static")
  # The rate a reader set to 16000 Hz reports where libsoxr is loaded.
  set(soxr_rate -1)
  if(SOXR)
    set(soxr_rate 0)
  endif()
  # kind|text|prepared|rate
  foreach(row IN ITEMS
          "dynamic||It costs five dollars on the third of May.|${soxr_rate}"
          "static||It costs five dollars on the third of May.|-1"
          "dynamic|Café à Łódź, Привет.|Cafe a Lodz, Privet.|${soxr_rate}"
          "static|Café à Łódź, Привет.|Cafe a Lodz, .|-1")
    string(REPLACE "|" ";" row "${row}")
    list(GET row 0 kind)
    list(GET row 1 text)
    list(GET row 2 want)
    list(GET row 3 want_rate)
    run(COMMAND "${dir}/${kind}" ${text})  # no text: the host's own
    string(REPLACE "\n" ";" lines "${run_output}")
    list(GET lines 0 prepared)
    list(GET lines 1 samples)
    list(GET lines 2 rate)
    expect("prepared;STREQUAL;want" "the ${kind} host prepared \"${text}\" as: ${prepared}")
    expect("samples;GREATER;0" "the ${kind} host gave no samples for \"${text}\"")
    expect("rate;EQUAL;want_rate" "the ${kind} host set to 16000 Hz returned ${rate}")
  endforeach()
endfunction()

# The same text through both examples: the WAV's samples are the raw stream.
function(step_examples_agree)
  file(READ "${WORK}/c/speech.wav" wav OFFSET 44 HEX)
  file(READ "${WORK}/cpp-shared.raw" raw HEX)
  string(LENGTH "${raw}" n)
  expect("n;GREATER;0" "no speech to compare")
  expect("wav;STREQUAL;raw" "speak_wav and speak_lines give different samples for \"${TEXT}\"")
endfunction()

# Every "<!-- file: DIR/NAME -->" block of the README is written out, then
# every "<!-- run: DIR -->" block runs with sh in that folder, in order.
function(step_readme_snippets)
  set(root "${WORK}/readme")
  file(REMOVE_RECURSE "${root}")
  file(READ "${SOURCE_DIR}/README.md" text)
  set(ENV{PYTHONPATH} "${SOURCE_DIR}/python")
  set(ENV{PARLANOX_LIBRARY} "${LIB}/libparlanox.so.${SOVERSION}")
  set(ENV{PARLANOX_READER_LIBRARY} "${LIB}/libparlanox_reader.so.${SOVERSION}")
  get_filename_component(python_dir "${PYTHON}" DIRECTORY)
  # The README says python3 and parlanox.
  set(ENV{PATH} "${python_dir}:${PREFIX}/${BINDIR}:$ENV{PATH}")
  set(ran 0)
  while(TRUE)
    string(REGEX MATCH "<!-- (file|run): ([^ ]+) -->\n```[^\n]*\n" marker "${text}")
    if(NOT marker)
      break()
    endif()
    set(kind "${CMAKE_MATCH_1}")
    set(target "${CMAKE_MATCH_2}")
    string(FIND "${text}" "${marker}" at)
    string(LENGTH "${marker}" n)
    math(EXPR at "${at} + ${n}")
    string(SUBSTRING "${text}" ${at} -1 text)
    string(FIND "${text}" "\n```" end)
    expect("end;GREATER_EQUAL;0" "unclosed block after ${marker}")
    math(EXPR end "${end} + 1")
    string(SUBSTRING "${text}" 0 ${end} body)
    string(SUBSTRING "${text}" ${end} -1 text)
    if(kind STREQUAL "file")
      file(WRITE "${root}/${target}" "${body}")
    else()
      run(COMMAND sh -e -c "${body}" WORKING_DIRECTORY "${root}/${target}")
      message(STATUS "${target}: ${run_output}")
      math(EXPR ran "${ran} + 1")
    endif()
  endwhile()
  expect("ran;EQUAL;6" "expected 6 runnable README snippets, found ${ran}")
endfunction()

cmake_language(CALL step_${STEP})
