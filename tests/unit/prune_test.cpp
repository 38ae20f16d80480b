// When a shortcut that a ledger lists goes.
#include "shortcut/prune.h"

#include <gtest/gtest.h>

namespace pinwright {
namespace {

TEST(DecidePrune, OnlyWhatIsProvablyOursAndAsMadeGoes) {
  // The shortcut of a program of this run's tree that the run did not
  // settle on, still as it was made, on a drive that is there.
  const PruneFacts gone{true, false, true, true, false, true, false};
  struct Case {
    const char* what;
    PruneFacts facts;
    PruneDecision decision;
  };
  const auto with = [&](auto change) {
    PruneFacts facts = gone;
    change(facts);
    return facts;
  };
  const Case cases[] = {
      {"program deleted", gone, PruneDecision::Delete},
      {"still there but no longer recognised or now ignored", with([](PruneFacts& f) { f.target_exists = true; }),
       PruneDecision::Delete},
      {"settled by this run", with([](PruneFacts& f) { f.settled = true; }), PruneDecision::Keep},
      {"file already gone", with([](PruneFacts& f) { f.file_exists = false; }), PruneDecision::Forget},
      {"changed by the user", with([](PruneFacts& f) { f.as_made = false; }), PruneDecision::Untrack},
      {"drive unplugged", with([](PruneFacts& f) { f.target_volume_present = false; }), PruneDecision::Keep},
      {"in a folder the run could not read", with([](PruneFacts& f) { f.unknown = true; }), PruneDecision::Keep},
      {"another tree's, program gone", with([](PruneFacts& f) { f.belongs_to_run = false; }), PruneDecision::Delete},
      {"another tree's, program there", with([](PruneFacts& f) {
         f.belongs_to_run = false;
         f.target_exists = true;
       }),
       PruneDecision::Keep},
      {"another tree's, changed, program there", with([](PruneFacts& f) {
         f.belongs_to_run = false;
         f.target_exists = true;
         f.as_made = false;
       }),
       PruneDecision::Keep},
  };
  for (const Case& c : cases) EXPECT_EQ(decide_prune(c.facts), c.decision) << c.what;
}

}  // namespace
}  // namespace pinwright
