# Debian packages, made by CPack from the install rules' components:
#   cmake --preset release && cmake --build --preset release --target package
# gives, in the build folder,
#   libparlanox2       the engine's and the reader's shared libraries
#   libparlanox-dev    headers, static libraries, pkg-config files, CMake package
#   parlanox           the command-line tool, its manual page and docs
#   python3-parlanox   the Python binding
#   parlanox-server    parlanox-server, Wyoming and HTTP (where built)
#   parlanox-speechd   sd_parlanox, the Speech Dispatcher module (where built)
# installed with `apt install ./*parlanox*_VERSION_ARCH.deb`. What the
# libraries load only when asked (libsndfile, libsoxr, ICU, PulseAudio,
# ALSA) is recommended, not required: they run without it.
if(NOT UNIX OR APPLE OR EMSCRIPTEN)
  return()
endif()

set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "parlanox")
set(CPACK_PACKAGE_VENDOR "The Parlanox developers")
set(CPACK_PACKAGE_CONTACT "The Parlanox developers <parlanox@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
# Installed into the package's root with DESTDIR, so that the module's
# configuration reaches /etc as the prefix /usr asks (speechd/CMakeLists.txt).
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX "/usr")
if(EXISTS "${PROJECT_SOURCE_DIR}/LICENSE")
  set(CPACK_RESOURCE_FILE_LICENSE "${PROJECT_SOURCE_DIR}/LICENSE")
endif()
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME "DEB-DEFAULT")
set(CPACK_DEBIAN_PACKAGE_SECTION "sound")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The tool needs the libraries of its sibling package, which it names itself.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS "${PROJECT_BINARY_DIR}/engine" "${PROJECT_BINARY_DIR}/reader")
# The packages of one build go together: each names the others at its version.
set(_plx_same "(= ${PROJECT_VERSION})")

set(CPACK_COMPONENTS_ALL libraries development tool python)
set(CPACK_DEBIAN_LIBRARIES_PACKAGE_NAME "libparlanox${PROJECT_VERSION_MAJOR}")
set(CPACK_DEBIAN_LIBRARIES_PACKAGE_SECTION "libs")
# A shlibs file and the ldconfig trigger, as Debian's own library packages have.
set(CPACK_DEBIAN_LIBRARIES_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY "=")
set(CPACK_COMPONENT_LIBRARIES_DESCRIPTION
    "Parlanox text-to-speech engine and its reader (shared libraries)\n The engine turns English text into 16-bit mono speech at 22050 Hz; the\n reader speaks text of any length with sentence, word and phoneme events.")
set(CPACK_DEBIAN_LIBRARIES_PACKAGE_RECOMMENDS "libicu72, libsoxr0")

set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME "libparlanox-dev")
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION "libdevel")
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_DEPENDS "libparlanox${PROJECT_VERSION_MAJOR} ${_plx_same}")
set(CPACK_COMPONENT_DEVELOPMENT_DESCRIPTION
    "Parlanox text-to-speech engine (development files)\n Headers, static libraries, pkg-config files and the CMake package.")

set(CPACK_DEBIAN_TOOL_PACKAGE_NAME "parlanox")
set(CPACK_DEBIAN_TOOL_PACKAGE_DEPENDS "libparlanox${PROJECT_VERSION_MAJOR} ${_plx_same}")
set(CPACK_DEBIAN_TOOL_PACKAGE_RECOMMENDS "libpulse0 | libasound2, libsndfile1, libsoxr0, libicu72")
set(CPACK_COMPONENT_TOOL_DESCRIPTION
    "Parlanox text-to-speech engine (command-line tool)\n Speaks text aloud or into WAV, FLAC, Ogg, Opus or MP3 files.")

set(CPACK_DEBIAN_PYTHON_PACKAGE_NAME "python3-parlanox")
set(CPACK_DEBIAN_PYTHON_PACKAGE_SECTION "python")
set(CPACK_DEBIAN_PYTHON_PACKAGE_ARCHITECTURE "all")
set(CPACK_DEBIAN_PYTHON_PACKAGE_DEPENDS "python3, libparlanox${PROJECT_VERSION_MAJOR} ${_plx_same}")
set(CPACK_COMPONENT_PYTHON_DESCRIPTION
    "Parlanox text-to-speech engine (Python binding)\n The engine and the reader from Python, with a batch runner.")

if(TARGET parlanox_server)
  list(APPEND CPACK_COMPONENTS_ALL server)
  set(CPACK_DEBIAN_SERVER_PACKAGE_NAME "parlanox-server")
  set(CPACK_DEBIAN_SERVER_PACKAGE_DEPENDS "libparlanox${PROJECT_VERSION_MAJOR} ${_plx_same}")
  set(CPACK_COMPONENT_SERVER_DESCRIPTION
      "Parlanox text-to-speech engine (network server)\n parlanox-server: Wyoming for Home Assistant and an OpenAI-style HTTP API.")
endif()

if(TARGET sd_parlanox)
  list(APPEND CPACK_COMPONENTS_ALL speechd)
  set(CPACK_DEBIAN_SPEECHD_PACKAGE_NAME "parlanox-speechd")
  set(CPACK_DEBIAN_SPEECHD_PACKAGE_DEPENDS "speech-dispatcher")
  # The module's configuration is the user's to edit: an upgrade keeps it.
  file(WRITE "${PROJECT_BINARY_DIR}/packaging/speechd/conffiles" "/etc/speech-dispatcher/modules/parlanox.conf\n")
  set(CPACK_DEBIAN_SPEECHD_PACKAGE_CONTROL_EXTRA "${PROJECT_BINARY_DIR}/packaging/speechd/conffiles")
  set(CPACK_COMPONENT_SPEECHD_DESCRIPTION
      "Parlanox text-to-speech engine (Speech Dispatcher module)\n sd_parlanox: Parlanox for Orca and every other Speech Dispatcher client.")
endif()

include(CPack)
