# Turns the catalogue files messages/<locale>.txt into C++ source: the texts
# (OUTPUT, a .cpp file) and, when KEYS_OUTPUT names a header, the list of
# keys as a constexpr table, against which the compiler checks every key the
# code writes (src/report/message_key.h).
# Run as a script:
#   cmake -DOUTPUT=file.cpp [-DKEYS_OUTPUT=keys.h] -DLOCALES=en,zh-CN -DMESSAGES_DIR=dir -P embed_messages.cmake
# The build fails when a file breaks the format, repeats a key, or when a key
# is missing from any locale.
cmake_minimum_required(VERSION 3.20)
string(REPLACE "," ";" LOCALES "${LOCALES}")  # commas also separate locales

set(all_keys "")
foreach(locale IN LISTS LOCALES)
  # The file is cut into lines by hand rather than as a CMake list, whose
  # separators and brackets would mangle texts holding ";", "[" or "]".
  file(READ "${MESSAGES_DIR}/${locale}.txt" content)
  string(REPLACE "\r" "" content "${content}")
  set(keys_${locale} "")
  set(entries_${locale} "")
  while(NOT content STREQUAL "")
    string(FIND "${content}" "\n" eol)
    if(eol EQUAL -1)
      set(line "${content}")
      set(content "")
    else()
      string(SUBSTRING "${content}" 0 ${eol} line)
      math(EXPR next "${eol} + 1")
      string(SUBSTRING "${content}" ${next} -1 content)
    endif()
    if(line MATCHES "^[ \t]*(#|$)")
      continue()
    endif()
    if(NOT line MATCHES "^([a-z_]+(\\.[a-z_]+)*) = \"(.*)\"$")
      message(FATAL_ERROR "${locale}.txt: a line is not 'key = \"text\"': ${line}")
    endif()
    set(key "${CMAKE_MATCH_1}")
    set(text "${CMAKE_MATCH_3}")
    # Only \n, \" and \\ may appear, and every double quote must be escaped;
    # these mean the same in a C++ string literal, so the text is copied as is.
    string(REGEX REPLACE "\\\\[n\"\\\\]" "" unescaped "${text}")
    if(unescaped MATCHES "[\\\\\"]")
      message(FATAL_ERROR "${locale}.txt: bad escape or bare quote in '${key}'")
    endif()
    if(key IN_LIST keys_${locale})
      message(FATAL_ERROR "${locale}.txt: key '${key}' appears twice")
    endif()
    list(APPEND keys_${locale} "${key}")
    set("text_${locale}_${key}" "${text}")
    if(NOT key IN_LIST all_keys)
      list(APPEND all_keys "${key}")
    endif()
  endwhile()
endforeach()

foreach(locale IN LISTS LOCALES)
  foreach(key IN LISTS all_keys)
    if(NOT key IN_LIST keys_${locale})
      message(FATAL_ERROR "message '${key}' has no text in ${locale}.txt")
    endif()
  endforeach()
endforeach()

# Keys in sorted order, which is also the order of each locale's texts: a
# key's place in the list is where the catalogue finds its text.
list(SORT all_keys)

set(source "// Generated from messages/*.txt by cmake/embed_messages.cmake. Do not edit.\n")
string(APPEND source "#include \"report/catalogue_data.h\"\n\nnamespace pinwright {\n\nnamespace {\n\n")
string(APPEND source "constexpr CatalogueLocale kLocales[] = {\n")
foreach(locale IN LISTS LOCALES)
  string(APPEND source "    {\"${locale}\",\n     {\n")
  foreach(key IN LISTS all_keys)
    string(APPEND source "         \"${text_${locale}_${key}}\",  // ${key}\n")
  endforeach()
  string(APPEND source "     }},\n")
endforeach()
string(APPEND source "};\n\n}  // namespace\n\n")
string(APPEND source "std::span<const CatalogueLocale> catalogue_data() { return kLocales; }\n\n")
string(APPEND source "}  // namespace pinwright\n")

list(LENGTH all_keys key_count)
set(keys "// Generated from messages/*.txt by cmake/embed_messages.cmake. Do not edit.\n")
string(APPEND keys "// The keys of the catalogue's messages, sorted.\n#pragma once\n\n")
string(APPEND keys "#include <array>\n#include <string_view>\n\nnamespace pinwright {\n\n")
string(APPEND keys "inline constexpr std::array<std::string_view, ${key_count}> kMessageKeyNames = {\n")
foreach(key IN LISTS all_keys)
  string(APPEND keys "    \"${key}\",\n")
endforeach()
string(APPEND keys "};\n\n}  // namespace pinwright\n")

# Rewrite only on change, so that an unchanged catalogue does not rebuild,
# and changed texts alone do not rebuild every file that names a key.
function(write_if_changed path content)
  if(EXISTS "${path}")
    file(READ "${path}" old)
    if(old STREQUAL content)
      return()
    endif()
  endif()
  file(WRITE "${path}" "${content}")
endfunction()
write_if_changed("${OUTPUT}" "${source}")
if(DEFINED KEYS_OUTPUT)
  write_if_changed("${KEYS_OUTPUT}" "${keys}")
endif()
