// What a run does with a shortcut file that is already there.
#include "shortcut/decisions.h"

#include <gtest/gtest.h>

namespace pinwright {
namespace {

// Starts from one set of facts that allows taking the name over and shows that changing any of
// listed, as_made or recorded_target_exists turns the answer to Number. The other rows vary the
// occupant, and facts left out of their braces keep their defaults.
TEST(DecidePlainName, OnlyThisToolsOwnShortcutAsMadeIsWrittenOver) {
  // Another program's shortcut that this tool made, still as made, whose
  // program is gone: its tree moved.
  const PlainNameFacts moved{Occupant::OtherProgram, true, true, false};
  struct Case {
    const char* what;
    PlainNameFacts facts;
    PlainNameDecision decision;
  };
  // Changes a copy, so moved stays as it is for the next row. A row built this way differs from
  // TakeOver only by what its lambda sets.
  const auto with = [&](auto change) {
    PlainNameFacts facts = moved;
    change(facts);
    return facts;
  };
  // For SameProgram the ledger decides: listed and as made gives Write, while unlisted or edited
  // gives Serve, which leaves the user's version alone.
  const Case cases[] = {
      {"tree moved", moved, PlainNameDecision::TakeOver},
      {"tree copied: the old program is there", with([](PlainNameFacts& f) { f.recorded_target_exists = true; }),
       PlainNameDecision::Number},
      {"not in the ledger", with([](PlainNameFacts& f) { f.listed = false; }), PlainNameDecision::Number},
      {"changed since it was made", with([](PlainNameFacts& f) { f.as_made = false; }), PlainNameDecision::Number},
      {"no file", {Occupant::None}, PlainNameDecision::Write},
      {"this program's own", {Occupant::SameProgram, true, true, true}, PlainNameDecision::Write},
      {"the user's own, to this program", {Occupant::SameProgram}, PlainNameDecision::Serve},
      {"this tool's, edited by the user", {Occupant::SameProgram, true, false, true}, PlainNameDecision::Serve},
      {"not a readable shortcut, not listed", {Occupant::Unreadable}, PlainNameDecision::Number},
      {"not a readable shortcut, changed", {Occupant::Unreadable, true, false, true}, PlainNameDecision::Number},
  };
  for (const Case& c : cases) EXPECT_EQ(decide_plain_name(c.facts), c.decision) << c.what;
  // A listed file no longer as made leaves the ledger, whatever it points to.
  EXPECT_TRUE(becomes_users({Occupant::SameProgram, true, false, true}));
  // The occupant differs from the check above and the recorded program is gone, yet the answer
  // stays true: being listed and no longer as made is enough.
  EXPECT_TRUE(becomes_users({Occupant::OtherProgram, true, false, false}));
  EXPECT_FALSE(becomes_users({Occupant::SameProgram, true, true, true}));
  // A file that was never listed has no ledger entry to leave.
  EXPECT_FALSE(becomes_users({Occupant::SameProgram}));
}

// Deleting needs several facts to agree, so the rows start from a case that ends in Delete and
// change one to three facts each.
TEST(DecidePrune, OnlyWhatIsProvablyOursAsMadeAndProvablyGoneGoes) {
  // The shortcut of a program of this run's tree that the run did not
  // settle on, still as it was made, on a drive that is there.
  const PruneFacts gone{true, false, true, true, false, true, false, false};
  struct Case {
    const char* what;
    PruneFacts facts;
    PruneDecision decision;
  };
  // As in the test above, each row changes its own copy of the baseline.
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
      {"program there, the run could not settle it", with([](PruneFacts& f) {
         // With target_exists alone the row above ends in Delete; adding unsettled must turn that
         // into KeepUnsettled.
         f.target_exists = true;
         f.unsettled = true;
       }),
       PruneDecision::KeepUnsettled},
      {"program there, not settled, changed", with([](PruneFacts& f) {
         // An edited file alone gives Untrack, so this row shows that unsettled is weighed before
         // as_made.
         f.unsettled = true;
         f.as_made = false;
       }),
       PruneDecision::KeepUnsettled},
      {"another tree's, program gone", with([](PruneFacts& f) { f.belongs_to_run = false; }), PruneDecision::Delete},
      {"another tree's, program there", with([](PruneFacts& f) {
         // For another tree's shortcut the program's presence decides: gone gives Delete in the
         // row above, present gives Keep here.
         f.belongs_to_run = false;
         f.target_exists = true;
       }),
       PruneDecision::Keep},
      {"another tree's, changed, program there", with([](PruneFacts& f) {
         // The edit does not lead to Untrack here, since a shortcut of another tree whose program
         // exists is kept with its entry.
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
