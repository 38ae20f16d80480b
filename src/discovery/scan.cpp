#include "discovery/scan.h"

#include "discovery/program_action.h"
#include "discovery/run_names.h"
#include "discovery/scan_tree.h"
#include "executable/cached_listings.h"
#include "executable/executable_record.h"
#include "report/reporter.h"

namespace pinwright {

RunFailures scan(FileSystem& fs, const RunPlan& plan) {
  // The walk, the folder tests and scoring look at the same folders again
  // and again; each is read from the disk once while it is recent.
  CachedListings disk(fs);
  // Scoring, the shortcut names and the reporters read each executable's
  // facts from one record.
  ExecutableRecords records(disk);
  // A program's default name is decided with every program of the run in
  // view: a silent first pass gathers them, sharing what is read of the
  // disk with the pass that acts, so that the console says what it says in
  // the order it always did.
  RunNames names;
  if (run_needs_default_names(plan, reporter())) names = decide_run_names(disk, records, plan);
  ProgramSink sink(disk, records, plan, std::move(names));
  scan_tree({disk, records, plan, reporter(), debug_enabled()}, sink);
  return sink.finish();
}

}  // namespace pinwright
