// One executable's facts, each part read from the file when first asked for
// and never again, and the records of one run, one per path.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <unordered_map>

#include "executable/executable_facts.h"
#include "executable/file_system.h"

namespace pinwright {

class ExecutableRecord {
 public:
  // The record of the executable at `path`, read through `fs`, which must
  // outlive it.
  ExecutableRecord(std::filesystem::path path, FileSystem& fs);

  const std::filesystem::path& path() const { return path_; }

  // The facts with at least the named part read. The PE headers are cheap;
  // the version resource, the icons and the links are the dear reads; the
  // metadata gives the size (unless already known) and the times.
  const ExecutableFacts& headers();
  const ExecutableFacts& version();
  const ExecutableFacts& icons();
  const ExecutableFacts& links();
  const ExecutableFacts& metadata();

  // The file's size as a folder listing gave it, which spares reading the
  // metadata for it. A size already known is kept.
  void know_size(std::uint64_t size);
  std::optional<std::uint64_t> size() const { return facts_.size; }

 private:
  std::filesystem::path path_;
  FileSystem* fs_;
  ExecutableFacts facts_;
  bool headers_read_ = false;
  bool version_read_ = false;
  bool icons_read_ = false;
  bool links_read_ = false;
  bool metadata_read_ = false;
};

// The records of one run, keyed by the path exactly as given: whoever reads
// an executable's facts in the run (scoring, the template variables, the
// reporters) is handed the records and reads its record there.
class ExecutableRecords {
 public:
  explicit ExecutableRecords(FileSystem& fs) : fs_(&fs) {}
  ExecutableRecords(const ExecutableRecords&) = delete;
  ExecutableRecords& operator=(const ExecutableRecords&) = delete;

  // The record of `path`, made on first use.
  ExecutableRecord& of(const std::filesystem::path& path);

 private:
  FileSystem* fs_;
  std::unordered_map<std::filesystem::path::string_type, std::unique_ptr<ExecutableRecord>> records_;
};

}  // namespace pinwright
