/*
 * Pins down with tables which names a file may be given, which ones Windows opens as a device, and
 * how System32 in a path becomes SysNative.
 */
#include "shortcut/file_name.h"

#include <gtest/gtest.h>

#include "platform/windows_path.h"

namespace pinwright {
namespace {

TEST(IsValidFileName, Cases) {
  // The part before the first dot decides whether a name is reserved, so nul.tar.gz is refused. A
  // trailing space or dot spoils a name, but a leading space is accepted.
  const std::pair<std::string_view, bool> cases[] = {
      {"Tool", true},      {"Tool (beta)", true}, {"绿色工具", true},    {"CONSOLE", true}, {"COM0", true},
      {" CON", true},      {"a.b.c", true},       {".hidden", true},     {"", false},       {"   ", false},
      {"\u3000", false},   {"Tool: Pro", false},  {"Tool Pro.", false},  {"Tool ", false},  {"aux", false},
      {"con.txt", false},  {"Lpt3", false},       {"nul.tar.gz", false}, {"COM9", false},   {"a/b", false},
      {"..\\evil", false}, {"..", false},         {"a\tb", false},       {"a\x7f", false},  {"a\u0085b", false},
      {"what?", false},    {"a*", false},         {"\"q\"", false},      {"a|b", false},    {"<x>", false},
  };
  for (const auto& [name, valid] : cases) EXPECT_EQ(is_valid_file_name(name), valid) << name;
}

TEST(IsDeviceName, WhatWindowsOpensAsADevice) {
  // The bytes C2 B9 are a superscript one, which Windows takes as a port digit; C2 B4 further down
  // is an accent, not a digit.
  for (const char* device : {"COM1.exe", "com9.tar.gz", "LPT1", "nul", "CON .txt", "AUX  ", "COM\xC2\xB9.exe"}) {
    EXPECT_TRUE(is_device_name(device)) << device;
  }
  for (const char* file : {"COM10.exe", "COM0.exe", "COM.exe", "CONSOLE.exe", " CON.exe", "xCOM1.exe", "COM1x.exe",
                           "LPT\xC2\xB4.exe", ""}) {
    EXPECT_FALSE(is_device_name(file)) << file;
  }
}

TEST(ToSysnativePath, ReplacesEveryOccurrenceInAnyCase) {
  EXPECT_EQ(to_sysnative_path("C:\\Windows\\System32\\notepad.exe"), "C:\\Windows\\SysNative\\notepad.exe");
  EXPECT_EQ(to_sysnative_path("c:\\windows\\SYSTEM32\\a\\system32"), "c:\\windows\\SysNative\\a\\SysNative");
  // The match needs a backslash before the name but nothing after it, so System32x changes too
  // while forward slashes are left alone.
  EXPECT_EQ(to_sysnative_path("C:\\System32x\\y"), "C:\\SysNativex\\y");
  EXPECT_EQ(to_sysnative_path("C:/Windows/System32"), "C:/Windows/System32");
  EXPECT_EQ(to_sysnative_path(""), "");
}

}  // namespace
}  // namespace pinwright
