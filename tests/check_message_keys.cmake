# Fails when the code names a message that some catalogue file lacks: the
# user would see the bare key instead of a text. The build only checks that
# the catalogue files agree with each other; this checks them against the
# code.
# Run as a script:
#   cmake -DSOURCE_DIR=src -DMESSAGES_DIR=messages -DLOCALES=en,zh-CN -P check_message_keys.cmake
#
# A key is a string literal shaped like a key ("scan.prune") whose first
# segment is one of the catalogue's groups, or any literal handed straight to
# report, report_debug, info, debug, warn or text. That finds every key the
# code spells out; a key put together at run time would escape it.
cmake_minimum_required(VERSION 3.20)
string(REPLACE "," ";" LOCALES "${LOCALES}")

set(key_pattern "[a-z_]+(\\.[a-z_]+)*")
set(groups "")
foreach(locale IN LISTS LOCALES)
  file(READ "${MESSAGES_DIR}/${locale}.txt" content)
  string(REPLACE "\r" "" content "\n${content}")
  string(REGEX MATCHALL "\n${key_pattern} = " lines "${content}")
  set(keys_${locale} "")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^\n(.*) = $" "\\1" key "${line}")
    list(APPEND keys_${locale} "${key}")
    if(key MATCHES "^([a-z_]+)\\.")
      list(APPEND groups "${CMAKE_MATCH_1}")
    endif()
  endforeach()
endforeach()
list(REMOVE_DUPLICATES groups)
list(JOIN groups "|" group_pattern)

set(used "")
file(GLOB_RECURSE sources "${SOURCE_DIR}/*.cpp" "${SOURCE_DIR}/*.h")
foreach(source IN LISTS sources)
  file(READ "${source}" text)
  string(REGEX MATCHALL "\"(${group_pattern})\\.[a-z_]+(\\.[a-z_]+)*\"" grouped "${text}")
  string(REGEX MATCHALL "(report|report_debug|info|debug|warn|text)\\((Level::[A-Za-z]+,[ \t\r\n]*)?\"${key_pattern}\""
         handed "${text}")
  foreach(literal IN LISTS grouped handed)
    string(REGEX REPLACE "^.*\"(.*)\"$" "\\1" key "${literal}")
    list(APPEND used "${key}")
  endforeach()
endforeach()
list(REMOVE_DUPLICATES used)
if(used STREQUAL "")
  message(FATAL_ERROR "found no message keys under ${SOURCE_DIR}: the patterns here no longer match the code")
endif()

set(missing "")
foreach(locale IN LISTS LOCALES)
  foreach(key IN LISTS used)
    if(NOT key IN_LIST keys_${locale})
      list(APPEND missing "  ${key} (${locale}.txt)")
    endif()
  endforeach()
endforeach()
if(NOT missing STREQUAL "")
  list(SORT missing)
  list(JOIN missing "\n" missing)
  message(FATAL_ERROR "the code uses messages without a text:\n${missing}")
endif()
