// Relayout of a 500-view tree after a width change: 50 vertical stacks of 10
// labels side by side in a horizontal stack, laid out by constraints, against
// the same frames set by hand-written layout code. Prints both medians and
// their ratio (constraints / hand-written), and the cost of building and
// laying out each tree the first time.
//
//   ui_layout_benchmark [--runs=N]   (N from 1 to 1000, 51 by default)

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/ui/Label.h"
#include "platform/ui/StackView.h"
#include "platform/ui/View.h"

namespace {

using namespace platform::ui;
using Clock = std::chrono::steady_clock;

constexpr int kColumns = 50;
constexpr int kRows = 10;
constexpr double kColumnSpacing = 4;
constexpr double kRowSpacing = 2;
constexpr double kHeight = 800;

std::string title(int column, int row) { return "Item " + std::to_string(column) + "." + std::to_string(row); }

// The tree laid out by constraints: stacks all the way down.
View::Ptr constrainedTree(double width) {
  auto root = View::create(Rect::make(0, 0, width, kHeight));
  auto row = StackView::create();
  row->setFrame(root->bounds());
  row->setAutoresizingMask(AutoresizingMask::FlexibleWidth | AutoresizingMask::FlexibleHeight);
  row->setDistribution(StackViewDistribution::FillEqually);
  row->setAlignment(StackViewAlignment::Top);
  row->setSpacing(kColumnSpacing);
  root->addSubview(row);
  for (int c = 0; c < kColumns; ++c) {
    auto column = StackView::create();
    column->setAxis(LayoutConstraintAxis::Vertical);
    column->setSpacing(kRowSpacing);
    for (int r = 0; r < kRows; ++r) column->addArrangedSubview(std::make_shared<Label>(title(c, r)));
    row->addArrangedSubview(column);
  }
  root->layoutIfNeeded();
  return root;
}

// The same frames by hand: what a layoutSubviews override would compute.
class HandLaidRow : public View {
 public:
  void layoutSubviews() override {
    const double width = bounds().width();
    const double columnWidth = (width - kColumnSpacing * (kColumns - 1)) / kColumns;
    double x = 0;
    for (const auto& column : subviews()) {
      double y = 0;
      for (const auto& label : column->subviews()) {
        const double height = label->intrinsicContentSize().height;
        label->setFrame(Rect::make(0, y, columnWidth, height));
        y += height + kRowSpacing;
      }
      column->setFrame(Rect::make(x, 0, columnWidth, y - kRowSpacing));
      x += columnWidth + kColumnSpacing;
    }
  }
};

View::Ptr handTree(double width) {
  auto root = View::create(Rect::make(0, 0, width, kHeight));
  auto row = std::make_shared<HandLaidRow>();
  row->setFrame(root->bounds());
  row->setAutoresizingMask(AutoresizingMask::FlexibleWidth | AutoresizingMask::FlexibleHeight);
  root->addSubview(row);
  for (int c = 0; c < kColumns; ++c) {
    auto column = View::create();
    for (int r = 0; r < kRows; ++r) column->addSubview(std::make_shared<Label>(title(c, r)));
    row->addSubview(column);
  }
  root->layoutIfNeeded();
  return root;
}

double relayout(const View::Ptr& root, double width) {
  auto start = Clock::now();
  root->setFrame(Rect::make(0, 0, width, kHeight));
  root->layoutIfNeeded();
  return std::chrono::duration<double>(Clock::now() - start).count();
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// Both trees must agree, or the comparison means nothing.
bool sameFrames(const View& a, const View& b) {
  if (a.frame() != b.frame() || a.subviews().size() != b.subviews().size()) return false;
  for (size_t i = 0; i < a.subviews().size(); ++i) {
    if (!sameFrames(*a.subviews()[i], *b.subviews()[i])) return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 51;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--runs=", 7) == 0) runs = std::atoi(argv[i] + 7);
  }
  if (runs < 1 || runs > 1000) {
    std::fprintf(stderr, "usage: ui_layout_benchmark [--runs=N]  (N from 1 to 1000)\n");
    return 2;
  }
  auto start = Clock::now();
  auto constrained = constrainedTree(1000);
  const double constrainedBuild = std::chrono::duration<double>(Clock::now() - start).count();
  start = Clock::now();
  auto hand = handTree(1000);
  const double handBuild = std::chrono::duration<double>(Clock::now() - start).count();
  std::vector<double> byConstraints, byHand;
  for (int run = 0; run < runs; ++run) {
    // Widths that divide evenly into whole pixels, alternating so every run
    // really changes the layout.
    const double width = run % 2 ? 1246 : 1496;
    byConstraints.push_back(relayout(constrained, width));
    byHand.push_back(relayout(hand, width));
    if (!sameFrames(*constrained->subviews()[0], *hand->subviews()[0])) {
      std::fprintf(stderr, "the two layouts disagree at width %g\n", width);
      return 1;
    }
  }
  const double c = median(byConstraints), h = median(byHand);
  std::printf("runs: %d (500 labels in 50 stacks)\n", runs);
  std::printf("relayout by constraints: %10.1f us (median)\n", c * 1e6);
  std::printf("relayout by hand:        %10.1f us (median)\n", h * 1e6);
  std::printf("constraints / hand:      %10.2f x (aim <= 50)\n", c / h);
  std::printf("first layout (once):     %10.1f us by constraints, %.1f us by hand\n", constrainedBuild * 1e6,
              handBuild * 1e6);
  return 0;
}
