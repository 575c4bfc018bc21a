#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Diagnostics.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutConstraint.h"
#include "platform/ui/LayoutTestSupport.h"
#include "platform/ui/StackView.h"
#include "platform/ui/text/FixedMeasurer.h"

namespace platform::ui {
namespace {

// Fixed measuring: a line of a 20-point font is 24 high with its baseline
// 19 below its top (ascender 0.95 em).
class BaselineTest : public ::testing::Test {
 protected:
  static std::shared_ptr<Label> label(const std::string& text, double size, int lines = 1) {
    auto l = std::make_shared<Label>(text);
    l->setFont(Font::systemFont(size));
    l->setNumberOfLines(lines);
    l->setTranslatesAutoresizingMaskIntoConstraints(false);
    return l;
  }
  // A view without text, placed by constraints.
  static View::Ptr box(double width, double height) {
    auto v = View::create();
    v->setTranslatesAutoresizingMaskIntoConstraints(false);
    LayoutConstraint::activate({v->widthAnchor().constraintEqualToConstant(width),
                                v->heightAnchor().constraintEqualToConstant(height)});
    return v;
  }

  text::ScopedFixedMeasurer measurer;
  std::vector<std::string> warnings;
  ScopedWarningHandler handler{[this](const std::string& m) { warnings.push_back(m); }};
  View::Ptr root = View::create(Rect::make(0, 0, 400, 400));
};

TEST_F(BaselineTest, ALabelsBaselinesComeFromItsTextAndOtherViewsUseTheirBottom) {
  struct Case {
    const char* name;
    std::string text;
    int lines;
    double height;  // forced label height; 0: its natural height
    bool first;
    double markerBottom;  // the marker's last baseline (its bottom) on the label's baseline
  };
  const Case cases[] = {
      {"one line", "Hi", 1, 0, true, 100 + 19},
      {"one line, last baseline", "Hi", 1, 0, false, 100 + 19},
      {"first of two lines", "a\nb", 0, 0, true, 100 + 19},
      {"last of two lines", "a\nb", 0, 0, false, 100 + 24 + 19},
      {"text centred in a taller label", "Hi", 1, 64, true, 100 + 20 + 19},
      {"an empty label keeps a line's baseline", "", 1, 24, true, 100 + 19},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto text = label(c.text, 20, c.lines);
    auto marker = box(10, 10);
    root->addSubview(text);
    root->addSubview(marker);
    std::vector<LayoutConstraint::Ptr> constraints{
        text->topAnchor().constraintEqualTo(root->topAnchor(), 100),
        text->leadingAnchor().constraintEqualTo(root->leadingAnchor()),
        marker->leadingAnchor().constraintEqualTo(root->leadingAnchor(), 200),
        marker->lastBaselineAnchor().constraintEqualTo(c.first ? text->firstBaselineAnchor()
                                                               : text->lastBaselineAnchor())};
    if (c.height > 0) constraints.push_back(text->heightAnchor().constraintEqualToConstant(c.height));
    LayoutConstraint::activate(constraints);
    root->layoutIfNeeded();
    EXPECT_EQ(marker->frame().maxY(), c.markerBottom);
    text->removeFromSuperview();
    marker->removeFromSuperview();
  }
  EXPECT_TRUE(warnings.empty());
}

TEST_F(BaselineTest, ABaselineConstraintFollowsTheTextWhenItChanges) {
  auto title = label("Title", 20);
  auto marker = box(10, 10);
  root->addSubview(title);
  root->addSubview(marker);
  LayoutConstraint::activate({title->topAnchor().constraintEqualTo(root->topAnchor()),
                              title->leadingAnchor().constraintEqualTo(root->leadingAnchor()),
                              marker->leadingAnchor().constraintEqualTo(root->leadingAnchor()),
                              marker->topAnchor().constraintEqualTo(title->firstBaselineAnchor())});
  root->layoutIfNeeded();
  EXPECT_EQ(marker->frame().minY(), 19);
  title->setFont(Font::systemFont(40));
  root->layoutIfNeeded();
  EXPECT_EQ(marker->frame().minY(), 38) << "the baseline moved with the larger font";
  title->setNumberOfLines(0);
  title->setText("Two\nlines");
  auto below = box(10, 10);
  root->addSubview(below);
  LayoutConstraint::activate({below->leadingAnchor().constraintEqualTo(root->leadingAnchor()),
                              below->topAnchor().constraintEqualTo(title->lastBaselineAnchor())});
  root->layoutIfNeeded();
  EXPECT_EQ(below->frame().minY(), 48 + 38);
  EXPECT_EQ(marker->frame().minY(), 38);
}

TEST_F(BaselineTest, AHorizontalStackLinesUpBaselinesAndIsAsTallAsTheViewsNeed) {
  struct Case {
    const char* name;
    StackViewAlignment alignment;
    std::vector<double> tops;
    double height;
  };
  // Views: a 20-point label (19 above its baseline, 5 below), a 40-point one
  // (38 above, 10 below), a 30-point box (all above), a two-line 20-point
  // label (first baseline 19, last 43, 48 high).
  const Case cases[] = {
      {"first baselines", StackViewAlignment::FirstBaseline, {19, 0, 8, 19}, 67},
      {"last baselines", StackViewAlignment::LastBaseline, {24, 5, 13, 0}, 53},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto stack = StackView::create(
        {label("a", 20), label("B", 40), box(30, 30), label("c\nd", 20, 0)});
    stack->setAlignment(c.alignment);
    stack->setSpacing(8);
    stack->setTranslatesAutoresizingMaskIntoConstraints(false);
    root->addSubview(stack);
    LayoutConstraint::activate({stack->topAnchor().constraintEqualTo(root->topAnchor(), 10),
                                stack->leadingAnchor().constraintEqualTo(root->leadingAnchor())});
    root->layoutIfNeeded();
    std::vector<double> tops;
    for (const auto& v : stack->arrangedSubviews()) tops.push_back(v->frame().minY());
    EXPECT_EQ(tops, c.tops);
    EXPECT_EQ(stack->frame().height(), c.height);
    stack->removeFromSuperview();
  }
  EXPECT_TRUE(warnings.empty());
}

TEST_F(BaselineTest, ATallerStackKeepsTheLineHighAndAVerticalStackFills) {
  auto stack = StackView::create({label("a", 20), label("B", 40)});
  stack->setAlignment(StackViewAlignment::FirstBaseline);
  stack->setFrame(Rect::make(0, 0, 200, 100));
  root->addSubview(stack);
  root->layoutIfNeeded();
  EXPECT_EQ(stack->arrangedSubviews()[0]->frame().minY(), 19);
  EXPECT_EQ(stack->arrangedSubviews()[1]->frame().minY(), 0);

  stack->setAxis(LayoutConstraintAxis::Vertical);
  root->layoutIfNeeded();
  for (const auto& v : stack->arrangedSubviews()) EXPECT_EQ(v->frame().width(), 200);
  EXPECT_TRUE(warnings.empty());
}

}  // namespace
}  // namespace platform::ui
