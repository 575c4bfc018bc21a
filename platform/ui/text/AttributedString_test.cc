#include "platform/ui/text/AttributedString.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/Diagnostics.h"
#include "platform/ui/text/Utf16.h"

namespace platform::ui {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// "a", U+1F600 (a surrogate pair), "b".
const std::string kEmojiText = "a\xF0\x9F\x98\x80" "b";

TextAttributes withLink(const std::string& url) {
  TextAttributes a;
  a.link = url;
  return a;
}

TextAttributes withKern(double kern) {
  TextAttributes a;
  a.kern = kern;
  return a;
}

// Each run as "<range>=<link or ->".
std::vector<std::string> linkRuns(const AttributedString& s) {
  std::vector<std::string> out;
  s.enumerateAttributes(s.fullRange(), [&](const TextAttributes& a, TextRange r) {
    out.push_back(r.toString() + "=" + a.link.value_or("-"));
  });
  return out;
}

class AttributedStringTest : public ::testing::Test {
 protected:
  std::vector<std::string> warnings;
  ScopedWarningHandler handler{[this](const std::string& m) { warnings.push_back(m); }};
};

TEST(Utf16Test, SanitisingReplacesEveryMalformedSequence) {
  struct Case {
    std::string in;
    std::string out;
    bool changed;
  } cases[] = {
      {"plain", "plain", false},
      {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80", false},                  // four-byte emoji
      {"a\xC0\xAF" "b", "a\xEF\xBF\xBD\xEF\xBF\xBD" "b", true},        // overlong "/"
      {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD", true},  // an encoded surrogate
      {"ab\xE2\x82", "ab\xEF\xBF\xBD\xEF\xBF\xBD", true},              // cut short at the end
      {"\xFF", "\xEF\xBF\xBD", true},
      {"\xF4\x90\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD", true},  // past U+10FFFF
  };
  for (const Case& c : cases) {
    bool changed = false;
    EXPECT_EQ(text::sanitizedUtf8(c.in, &changed), c.out) << c.in;
    EXPECT_EQ(changed, c.changed) << c.in;
  }
}

TEST(Utf16Test, OffsetsCountSurrogatePairsAsTwoUnits) {
  text::Utf16Offsets offsets(kEmojiText);
  EXPECT_EQ(offsets.length(), 4u);
  EXPECT_EQ(offsets.byteAt(1), 1u);
  EXPECT_EQ(offsets.byteAt(2), 1u) << "the second half belongs to the same code point";
  EXPECT_EQ(offsets.byteAt(3), 5u);
  EXPECT_EQ(offsets.byteAt(4), 6u);
  EXPECT_TRUE(offsets.isTrailingSurrogate(2));
  EXPECT_FALSE(offsets.isTrailingSurrogate(1));
  EXPECT_EQ(offsets.unitAt(3), 1u);
  EXPECT_EQ(offsets.unitAt(5), 3u);
  EXPECT_EQ(text::utf16Length("\xC3\xA9\xE2\x82\xAC"), 2u) << "two- and three-byte characters are one unit";
}

TEST_F(AttributedStringTest, RangesCountUtf16UnitsAndNeverSplitASurrogatePair) {
  MutableAttributedString s(kEmojiText);
  EXPECT_EQ(s.length(), 4u);
  EXPECT_EQ(s.substring({1, 2}), "\xF0\x9F\x98\x80");
  EXPECT_EQ(s.substring({3, 1}), "b");

  s.addAttributes(withLink("x"), {2, 1});  // only the second half of the emoji
  TextRange effective;
  EXPECT_EQ(s.attributes(1, &effective).link, "x");
  EXPECT_EQ(effective, (TextRange{1, 2})) << "widened to the whole character";
  EXPECT_THAT(linkRuns(s), ElementsAre("{0, 1}=-", "{1, 2}=x", "{3, 1}=-"));

  s.replaceCharacters({2, 0}, "+");  // an insertion point inside the pair
  EXPECT_EQ(s.string(), "a+\xF0\x9F\x98\x80" "b") << "inserted before the character, which stays whole";
  s.deleteCharacters({3, 1});  // half of the pair
  EXPECT_EQ(s.string(), "a+b");
  EXPECT_TRUE(warnings.empty());
}

TEST_F(AttributedStringTest, OutOfRangeRangesAreClampedAndLogged) {
  MutableAttributedString s("abcd");
  s.addAttributes(withLink("x"), {3, 10});
  EXPECT_THAT(linkRuns(s), ElementsAre("{0, 3}=-", "{3, 1}=x"));
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_THAT(warnings[0], HasSubstr("addAttributes: range {3, 10} out of bounds (length 4); clamped to {3, 1}"));

  s.deleteCharacters({9, 1});
  EXPECT_EQ(s.string(), "abcd") << "a range wholly past the end touches nothing";
  EXPECT_EQ(s.attributedSubstring({2, 99}).string(), "cd");
  s.attributes(7);
  EXPECT_EQ(warnings.size(), 4u);
}

TEST_F(AttributedStringTest, EditsKeepRunsAndInheritAttributes) {
  MutableAttributedString s("hello world");
  s.addAttributes(withLink("w"), {6, 5});
  s.replaceCharacters({6, 5}, "there");  // takes the first replaced character's attributes
  EXPECT_EQ(s.string(), "hello there");
  EXPECT_THAT(linkRuns(s), ElementsAre("{0, 6}=-", "{6, 5}=w"));

  s.insert(AttributedString("big ", withLink("b")), 6);
  EXPECT_EQ(s.string(), "hello big there");
  EXPECT_THAT(linkRuns(s), ElementsAre("{0, 6}=-", "{6, 4}=b", "{10, 5}=w"));

  s.replaceCharacters({15, 0}, "!");  // an insertion takes the attributes before it
  s.append(AttributedString("?"));
  EXPECT_THAT(linkRuns(s), ElementsAre("{0, 6}=-", "{6, 4}=b", "{10, 6}=w", "{16, 1}=-"));

  s.deleteCharacters({5, 5});
  EXPECT_EQ(s.string(), "hellothere!?");
  s.setAttributes(withLink("w"), {0, 5});
  EXPECT_THAT(linkRuns(s), ElementsAre("{0, 11}=w", "{11, 1}=-")) << "equal neighbours merge";
  EXPECT_TRUE(warnings.empty());
}

TEST_F(AttributedStringTest, AttributesLayAndRemoveIndependently) {
  MutableAttributedString s("meet/abc-def");
  TextAttributes spell;
  spell.accessibilitySpeechSpellOut = true;
  s.addAttributes(spell, {5, 7});
  s.addAttributes(withKern(2), {0, 8});
  TextRange r;
  TextAttributes a = s.attributes(6, &r);
  EXPECT_EQ(a.accessibilitySpeechSpellOut, true);
  EXPECT_EQ(a.kern, 2);
  EXPECT_EQ(r, (TextRange{5, 3}));

  s.removeAttribute(AttributeKey::Kern, s.fullRange());
  a = s.attributes(6, &r);
  EXPECT_FALSE(a.has(AttributeKey::Kern));
  EXPECT_TRUE(a.has(AttributeKey::AccessibilitySpeechSpellOut));
  EXPECT_EQ(r, (TextRange{5, 7}));
  EXPECT_TRUE(s.attributes(0).empty());
}

TEST_F(AttributedStringTest, MalformedTextIsRepairedAndLogged) {
  AttributedString s("ok\xFF");
  EXPECT_EQ(s.string(), "ok\xEF\xBF\xBD");
  EXPECT_EQ(s.length(), 3u);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_THAT(warnings[0], HasSubstr("malformed UTF-8"));
}

}  // namespace
}  // namespace platform::ui
