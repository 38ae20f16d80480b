// The programs a run met but could not settle, and the folders it could not
// read. A program still on the disk is no uninstall: pruning keeps the
// shortcut of every program named here, because the run cannot prove that
// the program is gone, only that it could not finish with it.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "utils/path_prefix_table.h"

namespace pinwright {

class UnsettledPrograms {
 public:
  // Notes that the run could not settle the program at `path`, or anything
  // inside the folder at `path`, because of `reason` (a text for the user;
  // empty when the user has been told already, as for a folder the walk
  // could not read). The first reason given for a path stays.
  void add(const std::filesystem::path& path, std::string_view reason);

  // The reason noted for `program` or for a folder it lies in, or null when
  // the run settled it. Paths compare as Windows compares them, both made
  // absolute first.
  const std::string* reason_for(const std::filesystem::path& program) const;

 private:
  PathPrefixTable<std::string> reasons_;  // by absolute path
};

}  // namespace pinwright
