# Third-party libraries. All come from the system (Debian packages here, a
# package manager such as vcpkg on Windows); nothing is downloaded.
#
# The header-only libraries (CLI11, toml++, nlohmann/json) live in
# /usr/include on Debian. A cross build must not see the host's whole
# /usr/include, so each library's own folder is linked into a private include
# folder of the build.

set(PINWRIGHT_DEPS_INCLUDE ${CMAKE_BINARY_DIR}/deps/include)
file(MAKE_DIRECTORY ${PINWRIGHT_DEPS_INCLUDE})

# Makes header folder `dir` (e.g. CLI) found by `header` (e.g. CLI/CLI.hpp)
# available as an INTERFACE library `target`.
function(pinwright_header_library target header dir)
  find_path(${target}_ROOT ${header} PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH)
  if(NOT ${target}_ROOT)
    message(FATAL_ERROR "${header} not found; install it (Debian: see scripts/setup-debian.sh)")
  endif()
  add_library(${target} INTERFACE)
  if(${target}_ROOT STREQUAL "/usr/include")
    if(NOT EXISTS ${PINWRIGHT_DEPS_INCLUDE}/${dir})
      file(CREATE_LINK ${${target}_ROOT}/${dir} ${PINWRIGHT_DEPS_INCLUDE}/${dir} SYMBOLIC)
    endif()
    target_include_directories(${target} SYSTEM INTERFACE ${PINWRIGHT_DEPS_INCLUDE})
  else()
    target_include_directories(${target} SYSTEM INTERFACE ${${target}_ROOT})
  endif()
endfunction()

pinwright_header_library(pinwright_cli11 CLI/CLI.hpp CLI)
pinwright_header_library(pinwright_tomlplusplus toml++/toml.h toml++)
pinwright_header_library(pinwright_nlohmann_json nlohmann/json.hpp nlohmann)
