// The layout solver's cost as it grows: building a row of views from scratch
// with 100 and with 1,000 constraints, and one edit re-solve (a new suggested
// value, then reading every variable back) on the 1,000-constraint system.
// Prints the medians and the ratios build(1000) / build(100) and
// edit(1000) / build(1000).
//
//   ui_solver_benchmark [--runs=N]   (N from 1 to 1000, 51 by default)

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/ui/solver/Solver.h"

namespace {

using namespace platform::ui::solver;
using Clock = std::chrono::steady_clock;

// Views side by side, each with a left edge and a width: four constraints a
// view (required minimum width, preferred width, required spacing to the next
// view, preferred position), plus an edit on the first view's left edge.
struct Layout {
  std::vector<Variable> lefts;
  std::vector<Variable> widths;
  Solver solver;
};

void check(Status status) {
  if (status != Status::ok) {
    std::fprintf(stderr, "solver refused a benchmark constraint: %s\n", toString(status));
    std::exit(1);
  }
}

void build(Layout& layout, int constraints) {
  const int views = constraints / 4;
  layout.lefts.reserve(views);
  layout.widths.reserve(views);
  for (int i = 0; i < views; ++i) {
    layout.lefts.emplace_back("left");
    layout.widths.emplace_back("width");
  }
  check(layout.solver.addEditVariable(layout.lefts[0], 900));
  for (int i = 0; i < views; ++i) {
    const Variable& left = layout.lefts[i];
    const Variable& width = layout.widths[i];
    check(layout.solver.addConstraint(width >= 10));
    check(layout.solver.addConstraint((width == 40 + i % 7).withPriority(500)));
    check(layout.solver.addConstraint((left == i * 60.0).withPriority(250)));
    if (i + 1 < views) {
      check(layout.solver.addConstraint(layout.lefts[i + 1] >= left + width + 8));
    } else {
      check(layout.solver.addConstraint(left + width <= views * 60.0));
    }
  }
  layout.solver.updateVariables();
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

double secondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 51;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--runs=", 7) == 0) runs = std::atoi(argv[i] + 7);
  }
  if (runs < 1 || runs > 1000) {
    std::fprintf(stderr, "usage: ui_solver_benchmark [--runs=N]  (N from 1 to 1000)\n");
    return 2;
  }

  std::vector<double> small, large, edit;
  for (int run = 0; run < runs; ++run) {
    {
      Layout layout;
      auto start = Clock::now();
      build(layout, 100);
      small.push_back(secondsSince(start));
    }
    Layout layout;
    auto start = Clock::now();
    build(layout, 1000);
    large.push_back(secondsSince(start));

    // Drag the first view: alternate targets so every run really moves it.
    start = Clock::now();
    check(layout.solver.suggestValue(layout.lefts[0], run % 2 ? 35.0 : -25.0));
    layout.solver.updateVariables();
    edit.push_back(secondsSince(start));
  }

  const double smallMedian = median(small), largeMedian = median(large), editMedian = median(edit);
  std::printf("runs: %d\n", runs);
  std::printf("build 100 constraints:   %10.1f us (median)\n", smallMedian * 1e6);
  std::printf("build 1000 constraints:  %10.1f us (median)\n", largeMedian * 1e6);
  std::printf("edit re-solve (1000):    %10.1f us (median)\n", editMedian * 1e6);
  std::printf("build 1000 / build 100:  %10.2f x (aim <= 15)\n", largeMedian / smallMedian);
  std::printf("edit / build 1000:       %10.2f %% (aim <= 5)\n", 100 * editMedian / largeMedian);
  return 0;
}
