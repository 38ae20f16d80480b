// Compiled, not run, by the tests of tests/CMakeLists.txt: a call that names
// a message of the catalogue compiles, and the same call with a key that no
// message has does not.
#include "report/reporter.h"

namespace pinwright {

void report_pruned_folder() {
#ifdef PINWRIGHT_UNKNOWN_KEY
  report(Level::Debug, "scan.prunes", {{"path", "D:\\Green"}});
#else
  report(Level::Debug, "scan.prune", {{"path", "D:\\Green"}});
#endif
}

}  // namespace pinwright
