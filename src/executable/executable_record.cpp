/*
 * Reads the facts of an executable part by part, each on first request, and keeps them. All parts
 * land in one shared record, which every reader returns whole, so a caller may rely only on the
 * parts already asked for.
 */
#include "executable/executable_record.h"

#include "utils/path_text.h"
#include "utils/text.h"

namespace pinwright {

ExecutableRecord::ExecutableRecord(std::filesystem::path path, FileSystem& fs) : path_(std::move(path)), fs_(&fs) {
  if constexpr (path_text_detail::kUtf16Paths) {
    facts_.path = std::u16string(path_text_detail::utf16_of(path_.native()));
  } else {
    facts_.path = utf8_to_utf16(path_text(path_));
  }
}

const ExecutableFacts& ExecutableRecord::headers() {
  if (!headers_read_) fs_->read_headers(path_, facts_);
  // Set whatever the read found, so a file that gave nothing is not read again.
  headers_read_ = true;
  return facts_;
}

const ExecutableFacts& ExecutableRecord::version() {
  if (!version_read_) fs_->read_version(path_, facts_);
  version_read_ = true;
  return facts_;
}

const ExecutableFacts& ExecutableRecord::icons() {
  if (!icons_read_) fs_->read_icons(path_, facts_);
  icons_read_ = true;
  return facts_;
}

const ExecutableFacts& ExecutableRecord::links() {
  if (!links_read_) fs_->read_links(path_, facts_);
  links_read_ = true;
  return facts_;
}

const ExecutableFacts& ExecutableRecord::metadata() {
  if (!metadata_read_) fs_->read_metadata(path_, facts_);
  metadata_read_ = true;
  return facts_;
}

void ExecutableRecord::know_size(std::uint64_t size) {
  if (!facts_.size) facts_.size = size;
}

ExecutableRecord& ExecutableRecords::of(const std::filesystem::path& path) {
  // A new path starts as an empty pointer, filled on the next line; later calls with that path get
  // the same record.
  auto& record = records_[path.native()];
  if (!record) record = std::make_unique<ExecutableRecord>(path, *fs_);
  return *record;
}

}  // namespace pinwright
