// What failed in a run that went to its end: shortcuts that could not be
// made, install scripts and programs that could not be started. A run with
// failures ends with exit code 3, so that scripts and scheduled tasks learn
// of them.
#pragma once

namespace pinwright {

struct RunFailures {
  int shortcuts = 0;
  int scripts = 0;
  int starts = 0;

  bool any() const { return shortcuts + scripts + starts > 0; }
  bool operator==(const RunFailures&) const = default;
};

}  // namespace pinwright
