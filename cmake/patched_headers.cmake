# Copies of third-party header folders with a fix of ours applied. The build
# compiles against its own copy; the system's files are never changed.

# On Windows, Git for Windows brings one.
find_program(PINWRIGHT_PATCH_PROGRAM patch HINTS "$ENV{ProgramFiles}/Git/usr/bin" NO_CMAKE_FIND_ROOT_PATH)

# Copies the header folder `source` to `destination` and applies
# `patch_file` (paths relative to the folder, as `patch -p1` takes them) to
# the copy. The copy is remade only when the patch or one of the library's
# files changed since it was made, so that configuring again does not
# rebuild everything that includes the library. A patch that does not apply
# to a library without the fix fails the configure: that library is not the
# version the fix was made for.
function(pinwright_copy_patched_headers source destination patch_file)
  if(NOT PINWRIGHT_PATCH_PROGRAM)
    message(FATAL_ERROR "patch not found; install it (Debian: see scripts/setup-debian.sh)")
  endif()

  # What the copy is made of: the patch and every file of the library.
  file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE ${source} ${source}/*)
  list(SORT files)
  file(SHA256 ${patch_file} stamp)
  foreach(file IN LISTS files)
    file(SHA256 ${source}/${file} hash)
    string(APPEND stamp "\n${hash} ${file}")
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source}/${file})
  endforeach()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${patch_file})

  set(stamp_file ${destination}.stamp)
  if(IS_DIRECTORY ${destination} AND NOT IS_SYMLINK ${destination} AND EXISTS ${stamp_file})
    file(READ ${stamp_file} made_from)
    if(made_from STREQUAL stamp)
      return()
    endif()
  endif()

  # Should a link stand here, remove the link only, never what it points to.
  if(IS_SYMLINK ${destination})
    file(REMOVE ${destination})
  else()
    file(REMOVE_RECURSE ${destination})
  endif()
  file(REMOVE ${stamp_file})
  file(COPY ${source}/ DESTINATION ${destination})

  # A dry run first, so that a patch of several parts never half applies.
  set(patch ${PINWRIGHT_PATCH_PROGRAM} --batch --strip=1 --directory=${destination} --input=${patch_file})
  execute_process(COMMAND ${patch} --forward --dry-run RESULT_VARIABLE failed OUTPUT_VARIABLE output
                  ERROR_VARIABLE output)
  if(NOT failed)
    execute_process(COMMAND ${patch} --forward --quiet --no-backup-if-mismatch RESULT_VARIABLE failed
                    OUTPUT_VARIABLE output ERROR_VARIABLE output)
  else()
    # A later release of the library that carries the same fix needs none.
    execute_process(COMMAND ${patch} --reverse --dry-run RESULT_VARIABLE not_in OUTPUT_QUIET ERROR_QUIET)
    if(NOT not_in)
      message(STATUS "${source} already has the fix of ${patch_file}")
      set(failed FALSE)
    endif()
  endif()
  if(failed)
    file(REMOVE_RECURSE ${destination})
    message(FATAL_ERROR "The patch ${patch_file} does not apply to the headers in ${source}; they are not "
                        "the version it was made for. Update the patch, or drop it once the library has the "
                        "fix.\n${output}")
  endif()
  file(WRITE ${stamp_file} "${stamp}")
endfunction()
