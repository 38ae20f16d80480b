// How long do the slowest templates the fuzzer found take to render? A
// value grown by 20 replace filters to near kMaxValueSize, then passed
// through a chain of upper and lower filters; the time should grow with the
// chain's length, not faster.
//
// Usage: wine build/windows/bench/template_chain.exe [RUNS], or
// build/host/bench/template_chain [RUNS] (default 5): the median of RUNS
// renders, in milliseconds, for each chain length. The host build has
// sanitizers: its times are for comparing with each other.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "template/template.h"

namespace {

std::string chain(int case_filters) {
  std::string text = "{stem";
  for (int i = 0; i < 20; ++i) text += " | replace:,ab";
  for (int i = 0; i < case_filters; ++i) text += i % 2 == 0 ? " | upper" : " | lower";
  return text + "}";
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  const pinwright::TemplateContext context = {{"stem", "tool"}};
  std::printf("%14s %10s %10s\n", "case filters", "bytes", "ms");
  for (const int case_filters : {250, 500, 1000, 2000}) {
    const std::string text = chain(case_filters);
    std::vector<double> times;
    std::size_t size = 0;
    for (int run = 0; run < runs; ++run) {
      const auto started = std::chrono::steady_clock::now();
      const pinwright::Result<std::string> rendered = pinwright::render_with_context(text, context);
      times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count());
      if (!rendered) return 1;
      size = rendered->size();
    }
    std::nth_element(times.begin(), times.begin() + runs / 2, times.end());
    std::printf("%14d %10zu %10.1f\n", case_filters, size, times[runs / 2]);
  }
  return 0;
}
