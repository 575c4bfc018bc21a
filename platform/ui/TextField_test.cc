#include "platform/ui/TextField.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dispatch/Clock.h"
#include "platform/dispatch/MainRunLoop.h"
#include "platform/ui/TextEditing.h"
#include "platform/ui/TouchSimulator.h"
#include "platform/ui/Window.h"

namespace platform::ui {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// "a", a smiley outside the basic plane (two UTF-16 units), "b".
const std::string kTextWithPair = "a\xF0\x9F\x98\x80" "b";
const std::string kPairSmiley = "\xF0\x9F\x98\x80";

TEST(TextEditingTest, RangesAreCountedInUtf16AndClampedToWholeCharacters) {
  EXPECT_EQ(utf16UnitCount(kTextWithPair), 4u);
  EXPECT_EQ(utf16UnitCount("\xFF" "a"), 2u) << "a stray byte counts as one unit";
  struct Case {
    TextRange in;
    TextRange clamped;
    const char* replacedWithX;
  };
  const Case cases[] = {
      {{0, 1}, {0, 1}, "X\xF0\x9F\x98\x80" "b"},
      {{1, 2}, {1, 2}, "aXb"},
      {{1, 1}, {1, 2}, "aXb"},        // ends inside the pair
      {{2, 1}, {1, 2}, "aXb"},        // starts inside the pair
      {{3, 100}, {3, 1}, "a\xF0\x9F\x98\x80X"},
      {{9, 2}, {4, 0}, "a\xF0\x9F\x98\x80" "bX"},
      {{2, SIZE_MAX}, {1, 3}, "aX"},  // no overflow past the end
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in.toString());
    EXPECT_EQ(clampedRange(kTextWithPair, c.in), c.clamped);
    EXPECT_EQ(replacingCharacters(kTextWithPair, c.in, "X"), c.replacedWithX);
  }
  EXPECT_EQ(characterRangeBefore(kTextWithPair, 3), (TextRange{1, 2}));
  EXPECT_EQ(characterRangeBefore(kTextWithPair, 0), (TextRange{0, 0}));
}

struct FieldDelegateLog : TextFieldDelegate {
  std::vector<std::string> log;
  std::string refuse = "(none)";  // replacement text refused
  bool begin = true;
  bool end = true;
  bool shouldReturn = true;
  bool clear = true;
  bool textFieldShouldBeginEditing(TextField&) override { return log.push_back("shouldBegin"), begin; }
  void textFieldDidBeginEditing(TextField&) override { log.push_back("didBegin"); }
  bool textFieldShouldEndEditing(TextField&) override { return log.push_back("shouldEnd"), end; }
  void textFieldDidEndEditing(TextField&) override { log.push_back("didEnd"); }
  bool shouldChangeCharacters(TextField&, TextRange range, const std::string& text) override {
    log.push_back("change" + range.toString() + text);
    return text != refuse;
  }
  bool textFieldShouldClear(TextField&) override { return log.push_back("shouldClear"), clear; }
  bool textFieldShouldReturn(TextField&) override { return log.push_back("shouldReturn"), shouldReturn; }
};

class TextFieldTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window = Window::create(Rect::make(0, 0, 400, 800));
    window->makeKeyAndVisible();
    field = std::make_shared<TextField>(Rect::make(20, 100, 300, 40));
    window->addSubview(field);
    delegate = std::make_shared<FieldDelegateLog>();
    field->setDelegate(delegate);
    field->addTarget([this](Control&) { events.push_back("changed"); }, ControlEvents::EditingChanged);
    field->addTarget([this](Control&) { events.push_back("didBegin"); }, ControlEvents::EditingDidBegin);
    field->addTarget([this](Control&) { events.push_back("didEnd"); }, ControlEvents::EditingDidEnd);
  }
  void TearDown() override {
    field->endEditing(true);
    platform::dispatch::MainRunLoop::runUntilIdle();
  }

  platform::dispatch::ScopedManualClock clock;
  Window::Ptr window;
  std::shared_ptr<TextField> field;
  std::shared_ptr<FieldDelegateLog> delegate;
  std::vector<std::string> events;
};

TEST_F(TextFieldTest, RefusedCharactersLeaveTheTextAlone) {
  ASSERT_TRUE(field->becomeFirstResponder());
  delegate->log.clear();
  events.clear();
  delegate->refuse = "x";
  Keyboard::shared().type("axb");
  EXPECT_EQ(field->text(), "ab");
  EXPECT_THAT(delegate->log, ElementsAre("change{0, 0}a", "change{1, 0}x", "change{1, 0}b"));
  EXPECT_THAT(events, ElementsAre("changed", "changed"));
}

TEST_F(TextFieldTest, DelegateSeesClampedRangesAndDeletionOfWholeCharacters) {
  field->setText(kTextWithPair);
  ASSERT_TRUE(field->becomeFirstResponder());
  delegate->log.clear();
  EXPECT_TRUE(field->replaceCharacters({2, 50}, "Z"));
  EXPECT_EQ(field->text(), "aZ");
  field->setText("a" + kPairSmiley);
  field->deleteBackward();
  EXPECT_EQ(field->text(), "a");
  field->setText("");
  field->deleteBackward();
  EXPECT_THAT(delegate->log, ElementsAre("change{1, 3}Z", "change{1, 2}")) << "nothing asked on empty text";
}

TEST_F(TextFieldTest, EditingBeginsOnTapUnlessTheDelegateRefuses) {
  for (bool allow : {false, true}) {
    SCOPED_TRACE(allow);
    delegate->begin = allow;
    delegate->log.clear();
    events.clear();
    testing::TouchSimulator sim(window);
    sim.tap({100, 120});
    sim.wait(1);
    EXPECT_EQ(field->isFirstResponder(), allow);
    EXPECT_EQ(field->isEditing(), allow);
    EXPECT_EQ(Keyboard::shared().isVisible(), allow);
    const std::vector<std::string> asked =
        allow ? std::vector<std::string>{"shouldBegin", "didBegin"} : std::vector<std::string>{"shouldBegin"};
    EXPECT_EQ(delegate->log, asked);
    EXPECT_EQ(events, (allow ? std::vector<std::string>{"didBegin"} : std::vector<std::string>{}));
  }
}

TEST_F(TextFieldTest, ReturnEndsEditingOnlyWhenAskedToAndSomeoneListens) {
  struct Case {
    const char* name;
    bool shouldReturn;
    bool listens;
    bool ends;
  };
  for (const auto& c : {Case{"refused", false, true, false}, Case{"nobody listens", true, false, false},
                        Case{"ends", true, true, true}}) {
    SCOPED_TRACE(c.name);
    auto f = std::make_shared<TextField>(Rect::make(0, 0, 100, 30));
    window->addSubview(f);
    auto d = std::make_shared<FieldDelegateLog>();
    d->shouldReturn = c.shouldReturn;
    f->setDelegate(d);
    int exits = 0;
    if (c.listens) f->addTarget([&](Control&) { ++exits; }, ControlEvents::EditingDidEndOnExit);
    ASSERT_TRUE(f->becomeFirstResponder());
    Keyboard::shared().pressReturn();
    EXPECT_EQ(f->isFirstResponder(), !c.ends);
    EXPECT_EQ(exits, c.ends ? 1 : 0);
    EXPECT_EQ(f->text(), "") << "return types nothing into a field";
    f->endEditing(true);
    f->removeFromSuperview();
  }
}

TEST_F(TextFieldTest, RefusingToEndEditingHoldsUnlessForced) {
  ASSERT_TRUE(field->becomeFirstResponder());
  delegate->end = false;
  EXPECT_FALSE(field->resignFirstResponder());
  EXPECT_FALSE(window->endEditing(false));
  EXPECT_TRUE(field->isFirstResponder());
  EXPECT_TRUE(window->endEditing(true));
  EXPECT_FALSE(field->isFirstResponder());
  EXPECT_FALSE(field->isEditing());
  EXPECT_EQ(events.back(), "didEnd");
}

TEST_F(TextFieldTest, ClearButtonAsksTheDelegateThenEmptiesTheField) {
  field->setClearButtonMode(TextFieldViewMode::Always);
  field->setText("hello");
  Rect clear = field->clearButtonRect(field->bounds());
  EXPECT_EQ(clear, Rect::make(276, 10.5, 19, 19));
  Point tapAt = field->convertPoint({clear.midX(), clear.midY()}, window.get());
  testing::TouchSimulator sim(window);

  delegate->clear = false;
  sim.tap(tapAt);
  sim.wait(1);
  EXPECT_EQ(field->text(), "hello");
  delegate->clear = true;
  sim.tap(tapAt);
  EXPECT_EQ(field->text(), "");
  EXPECT_EQ(events.back(), "changed");
  EXPECT_FALSE(field->isFirstResponder()) << "a tap on the clear button does not start editing";
}

TEST(TextFieldTextTest, AttributedTextKeepsItsAttributesUntilTheTextChanges) {
  auto field = std::make_shared<TextField>();
  TextAttributes bold;
  bold.font = Font::boldSystemFont(20);
  field->setAttributedText(AttributedString("hi", bold));
  EXPECT_EQ(field->text(), "hi");
  EXPECT_EQ(field->attributedText(), AttributedString("hi", bold));
  field->replaceCharacters({2, 0}, "!");
  EXPECT_EQ(field->attributedText(), AttributedString("hi!"));
}

TEST(TextFieldRectsTest, TextRectLeavesRoomForSideViewsAndSubclassesMoveIt) {
  auto owner = std::make_shared<TextField>(Rect::make(0, 0, 200, 40));
  TextField& field = *owner;
  field.setBorderStyle(TextBorderStyle::RoundedRect);
  EXPECT_EQ(field.textRect(field.bounds()), Rect::make(7, 0, 186, 40));
  field.setLeftView(View::create(Rect::make(0, 0, 30, 30)));
  field.setLeftViewMode(TextFieldViewMode::Always);
  field.setClearButtonMode(TextFieldViewMode::Always);
  field.setText("x");
  EXPECT_EQ(field.textRect(field.bounds()), Rect::make(30, 0, 146, 40));

  struct Inset : TextField {
    Rect textRect(Rect bounds) const override { return bounds.insetBy({0, 16, 0, 16}); }
  };
  Inset inset;
  inset.setFrame(Rect::make(0, 0, 200, 40));
  EXPECT_EQ(inset.editingRect(inset.bounds()), Rect::make(16, 0, 168, 40));
  EXPECT_EQ(inset.placeholderRect(inset.bounds()), Rect::make(16, 0, 168, 40));
}

}  // namespace
}  // namespace platform::ui
