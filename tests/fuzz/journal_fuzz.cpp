// Fuzz target for the journal reader: the input is the text of the journal
// a killed run left beside a shortcut folder's ledger, or whatever an edit
// or another program put under its name. Beyond not crashing, reading must
// keep its promises: each record read is an intent whose paths could stand
// in the folder's ledger, numbered once; what it says was made is its own
// temporary file or one of its own folders; and the records, written again
// as lines, read back to the same records.
//
// With clang and -fsanitize=fuzzer this is a libFuzzer target; otherwise
// replay_main.cpp runs it once on each file named on its command line.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "shortcut/journal.h"
#include "shortcut/ledger.h"

namespace {

using pinwright::fuzz::check;

void run_one(std::string_view input) {
  using namespace pinwright;
  const std::vector<JournalRecord> records = parse_journal(input);
  std::set<std::uint64_t> numbers;
  std::string again;
  for (const JournalRecord& record : records) {
    const JournalIntent& intent = record.intent;
    check(numbers.insert(intent.id).second, "an intent number read twice");
    check(check_ledger_entry(intent.entry).ok(), "an intent whose entry could not stand in a ledger");
    const std::size_t separator = intent.temporary.rfind('\\');
    check(is_temporary_shortcut_name(separator == std::string::npos ? intent.temporary
                                                                    : intent.temporary.substr(separator + 1)),
          "a temporary file that is not named as one");
    for (const auto& [path, identity] : record.made) {
      const bool named = path == intent.temporary || std::find(intent.made_folders.begin(), intent.made_folders.end(),
                                                               path) != intent.made_folders.end();
      check(named, "a made file its intent does not name");
      check(journal_proves_made(records, path, identity), "a made file its own record does not prove");
    }
    again += journal_intent_line(intent);
    if (record.written) again += journal_written_line(intent.id, *record.written);
    for (const auto& [path, identity] : record.made) again += journal_made_line(intent.id, path, identity);
  }
  check(parse_journal(again) == records, "records written again read back to other records");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  run_one(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
