// Fuzz target for the ledger reader: the input is the text of a shortcut
// folder's ledger file, which the user owns and may have edited. Beyond not
// crashing, reading must keep its promises: a ledger read holds only entries
// that could stand in a ledger, each shortcut path once and findable, and
// its text, written again, reads back to the same ledger and is written the
// same way a second time.
//
// With clang and -fsanitize=fuzzer this is a libFuzzer target; otherwise
// replay_main.cpp runs it once on each file named on its command line.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "shortcut/ledger.h"
#include "utils/result.h"

namespace {

using pinwright::fuzz::check;

void run_one(std::string_view input) {
  using namespace pinwright;
  const Result<Ledger> ledger = parse_ledger(input);
  if (!ledger) {
    check(!ledger.error().message.empty(), "a refusal without a reason");
    return;
  }
  for (const LedgerEntry& entry : ledger->entries()) {
    check(check_ledger_entry(entry).ok(), "an entry read that could not stand in a ledger");
    check(ledger->find(entry.shortcut) == &entry, "an entry not found by its own shortcut path");
  }
  const std::string text = serialize_ledger(*ledger);
  const Result<Ledger> again = parse_ledger(text);
  check(again.ok(), "a ledger's own text not read back");
  check(*again == *ledger, "a ledger's own text read back to another ledger");
  check(serialize_ledger(*again) == text, "a ledger written two ways");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  run_one(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
