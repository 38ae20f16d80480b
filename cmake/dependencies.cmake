# Third-party libraries. All come from the system: Debian packages here, and
# on Windows the libraries that vcpkg.json names, which vcpkg installs into
# the build folder (the msvc preset); the build itself downloads nothing.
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

# The version "3.3.0" of the toml++ headers in `root`, from the library's own
# version header; empty when there is none.
function(pinwright_tomlplusplus_version root out)
  file(GLOB_RECURSE headers ${root}/toml++/version.h* ${root}/toml++/impl/version.h*)
  set(parts "")
  foreach(part MAJOR MINOR PATCH)
    set(number "")
    foreach(header IN LISTS headers)
      file(STRINGS ${header} line REGEX "^#define TOML_LIB_${part} +[0-9]+")
      if(line MATCHES "TOML_LIB_${part} +([0-9]+)")
        set(number ${CMAKE_MATCH_1})
      endif()
    endforeach()
    list(APPEND parts "${number}")
  endforeach()
  list(JOIN parts "." version)
  set(${out} "${version}" PARENT_SCOPE)
endfunction()

pinwright_header_library(pinwright_cli11 CLI/CLI.hpp CLI)
# toml++ 3.3.0, the release Debian ships, takes five things for impossible
# that a file can do (see the patch), and the build fixes them. The fixes are
# made for that release's files: another release (vcpkg's, on Windows) is
# used as it is, and configuring says so; the configuration decoder's unit
# tests feed it the inputs that break 3.3.0.
set(tomlplusplus_patch ${CMAKE_CURRENT_LIST_DIR}/patches/tomlplusplus-3.3.0.patch)
find_path(pinwright_tomlplusplus_ROOT toml++/toml.h PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH)
set(tomlplusplus_version "")
if(pinwright_tomlplusplus_ROOT)
  pinwright_tomlplusplus_version(${pinwright_tomlplusplus_ROOT} tomlplusplus_version)
endif()
if(NOT tomlplusplus_version MATCHES "^[0-9]+\\.[0-9]+\\.[0-9]+$")
  set(tomlplusplus_version "of an unknown release")
endif()
if(tomlplusplus_version STREQUAL "3.3.0" OR NOT pinwright_tomlplusplus_ROOT)
  pinwright_header_library(pinwright_tomlplusplus toml++/toml.h toml++ ${tomlplusplus_patch})
else()
  message(WARNING "toml++ ${tomlplusplus_version} in ${pinwright_tomlplusplus_ROOT} is used without the build's "
                  "fixes, which are made for toml++ 3.3.0 (${tomlplusplus_patch}). The unit tests ConfigDecode.* "
                  "show whether this release still has the faults they fix.")
  pinwright_header_library(pinwright_tomlplusplus toml++/toml.h toml++)
endif()
pinwright_header_library(pinwright_nlohmann_json nlohmann/json.hpp nlohmann)
