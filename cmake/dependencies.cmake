# Third-party libraries. All come from the system (Debian packages here, a
# package manager such as vcpkg on Windows); nothing is downloaded.
#
# The header-only libraries (CLI11, toml++, nlohmann/json) live in
# /usr/include on Debian. A cross build must not see the host's whole
# /usr/include, so each library's own folder is linked into a private include
# folder of the build, or copied there when the build carries a fix of the
# library (cmake/patches).

include(${CMAKE_CURRENT_LIST_DIR}/patched_headers.cmake)

set(PINWRIGHT_DEPS_INCLUDE ${CMAKE_BINARY_DIR}/deps/include)
set(PINWRIGHT_PATCHED_INCLUDE ${CMAKE_BINARY_DIR}/deps/patched)
file(MAKE_DIRECTORY ${PINWRIGHT_DEPS_INCLUDE})

# Makes header folder `dir` (e.g. CLI) found by `header` (e.g. CLI/CLI.hpp)
# available as an INTERFACE library `target`. With a `patch` file as a
# further argument, the library is a patched copy of the folder.
function(pinwright_header_library target header dir)
  find_path(${target}_ROOT ${header} PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH)
  if(NOT ${target}_ROOT)
    message(FATAL_ERROR "${header} not found; install it (Debian: see scripts/setup-debian.sh)")
  endif()
  add_library(${target} INTERFACE)
  if(ARGC GREATER 3)
    # A folder of its own, so that no include path can reach the unpatched
    # files; a link that earlier builds made to them goes.
    if(IS_SYMLINK ${PINWRIGHT_DEPS_INCLUDE}/${dir})
      file(REMOVE ${PINWRIGHT_DEPS_INCLUDE}/${dir})
    endif()
    pinwright_copy_patched_headers(${${target}_ROOT}/${dir} ${PINWRIGHT_PATCHED_INCLUDE}/${dir} ${ARGV3})
    target_include_directories(${target} SYSTEM INTERFACE ${PINWRIGHT_PATCHED_INCLUDE})
  elseif(${target}_ROOT STREQUAL "/usr/include")
    if(NOT EXISTS ${PINWRIGHT_DEPS_INCLUDE}/${dir})
      file(CREATE_LINK ${${target}_ROOT}/${dir} ${PINWRIGHT_DEPS_INCLUDE}/${dir} SYMBOLIC)
    endif()
    target_include_directories(${target} SYSTEM INTERFACE ${PINWRIGHT_DEPS_INCLUDE})
  else()
    target_include_directories(${target} SYSTEM INTERFACE ${${target}_ROOT})
  endif()
endfunction()

pinwright_header_library(pinwright_cli11 CLI/CLI.hpp CLI)
# toml++ 3.3.0 takes two things for impossible that a file can do (see the patch).
pinwright_header_library(pinwright_tomlplusplus toml++/toml.h toml++
                         ${CMAKE_CURRENT_LIST_DIR}/patches/tomlplusplus-3.3.0.patch)
pinwright_header_library(pinwright_nlohmann_json nlohmann/json.hpp nlohmann)
