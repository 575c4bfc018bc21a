#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/ui/LayoutTestSupport.h"
#include "platform/ui/TextView.h"
#include "platform/ui/text/FixedMeasurer.h"

namespace platform::ui {
namespace {

// Fixed measuring: a 10-point character is 5 wide and a line 12 high. The
// text view adds its default inset (8 above and below) and 5 points of
// padding a side.
class TextViewTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    notes = std::make_shared<TextView>();
    notes->setFont(Font::systemFont(10));
  }
  static AttributedString big(const std::string& text) { return AttributedString(text, TextAttributes({}, Font::systemFont(20))); }

  text::ScopedFixedMeasurer measurer;
  std::shared_ptr<TextView> notes;
};

TEST_F(TextViewTextTest, AttributedTextRoundTripsAndPlainTextCarriesTheViewsStyle) {
  notes->setTextColor(Color::fromHex(0xff0000));
  notes->setText("plain");
  AttributedString plain = notes->attributedText();
  EXPECT_EQ(plain.string(), "plain");
  EXPECT_EQ(plain.attributes(0).font, Font::systemFont(10));
  EXPECT_EQ(plain.attributes(4).foregroundColor, Color::fromHex(0xff0000));

  MutableAttributedString styled(AttributedString("ab", TextAttributes({}, Font::boldSystemFont(14))));
  styled.append(AttributedString("cd"));
  notes->setAttributedText(styled);
  EXPECT_EQ(notes->text(), "abcd");
  EXPECT_EQ(notes->attributedText(), styled);
  EXPECT_EQ(notes->selectedRange(), (TextRange{4, 0}));

  notes->setText("again");
  EXPECT_EQ(notes->attributedText().attributes(0).font, Font::systemFont(10)) << "plain text drops the attributes";
}

TEST_F(TextViewTextTest, EditsKeepTheAttributesAroundThem) {
  MutableAttributedString styled(AttributedString("ab", TextAttributes({}, Font::boldSystemFont(14))));
  styled.append(AttributedString("cd", TextAttributes(Color::fromHex(0x0000ff), std::nullopt)));
  notes->setAttributedText(styled);

  notes->setSelectedRange({2, 0});
  notes->insertText("X");  // after the bold "b"
  notes->setSelectedRange({4, 1});
  notes->insertText("Y");  // replaces the blue "d"
  notes->setSelectedRange({0, 0});
  notes->insertText("Z");  // at the start: like the first character
  ASSERT_EQ(notes->text(), "ZabXcY");
  const AttributedString now = notes->attributedText();
  EXPECT_EQ(now.attributes(0).font, Font::boldSystemFont(14));
  EXPECT_EQ(now.attributes(3).font, Font::boldSystemFont(14));
  EXPECT_EQ(now.attributes(4).foregroundColor, Color::fromHex(0x0000ff));
  EXPECT_EQ(now.attributes(5).foregroundColor, Color::fromHex(0x0000ff));

  notes->setSelectedRange({0, 6});
  notes->deleteBackward();
  EXPECT_EQ(notes->text(), "");
  notes->insertText("new");
  EXPECT_EQ(notes->attributedText().string(), "new");
}

TEST_F(TextViewTextTest, MeasuresTheTextWithItsAttributesInsideTheInsets) {
  struct Case {
    const char* name;
    AttributedString text;
    double width;  // 0: unwrapped
    Size size;
  };
  const Case cases[] = {
      {"one line, unwrapped", AttributedString("abcd"), 0, {30, 28}},
      {"wrapped at the width less insets and padding", AttributedString("abcd efgh"), 30, {30, 40}},
      {"measured with the text's own font", big("ab"), 0, {30, 40}},
      {"empty text keeps the insets", AttributedString(""), 50, {50, 16}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    notes->setAttributedText(c.text);
    EXPECT_EQ(notes->sizeThatFits({c.width, 0}), c.size);
  }

  notes->setText("abcd efgh");
  notes->setFrame(Rect::make(0, 0, 30, 20));
  notes->layoutIfNeeded();
  EXPECT_EQ(notes->contentSize(), (Size{30, 40})) << "the content size follows the text";
  EXPECT_EQ(notes->textLayout().numberOfLines(), 2u);
  EXPECT_EQ(notes->intrinsicContentSize(), (Size{-1, -1})) << "a scrolling text view has no natural size";
  notes->setScrollEnabled(false);
  EXPECT_EQ(notes->intrinsicContentSize(), (Size{-1, 40}));
}

}  // namespace
}  // namespace platform::ui
