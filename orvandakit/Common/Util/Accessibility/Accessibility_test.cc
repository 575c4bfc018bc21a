#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "orvandakit/Common/Util/Accessibility/AccessibilityCustomAction.h"
#include "orvandakit/Common/Util/Accessibility/AccessibilityNotificationPublisher.h"
#include "orvandakit/Common/Util/Accessibility/AccessibilityUtil.h"
#include "orvandakit/Common/Util/Accessibility/TextHelpers.h"
#include "platform/ui/Accessibility.h"

namespace {

using platform::ui::AttributedString;

// The spelled-out stretch of |text| as UTF-8 (empty when none), and whether
// there is exactly one such stretch.
std::string spelledOutPart(const AttributedString& text, int* stretches) {
  std::string part;
  *stretches = 0;
  text.enumerateAttributes(text.fullRange(), [&](const platform::ui::TextAttributes& a, platform::ui::TextRange r) {
    if (a.accessibilitySpeechSpellOut.value_or(false)) {
      ++*stretches;
      part = text.substring(r);
    }
  });
  return part;
}

TEST(AccessibilityUtilTest, MeetingCodeStringTable) {
  struct Case {
    const char* in;
    const char* text;
    const char* spelledOut;
  };
  const Case cases[] = {
      {"abc-defg-hij", "abcdefghij", "abcdefghij"},
      {"host/abc-defg-hij", "host/abcdefghij", "abcdefghij"},
      {"a/b/c-d", "a/b/cd", "cd"},
      {"meet.example/", "meet.example/", ""},
      {"--", "", ""},
      {"", "", ""},
      {"h\xC3\xA9/\xC3\xA9t\xC3\xA9", "h\xC3\xA9/\xC3\xA9t\xC3\xA9", "\xC3\xA9t\xC3\xA9"},  // UTF-16 offsets
  };
  for (const auto& c : cases) {
    const auto result = AccessibilityUtil::meetingCodeAccessibilityString(c.in);
    EXPECT_EQ(result.string(), c.text) << c.in;
    int stretches = 0;
    EXPECT_EQ(spelledOutPart(result, &stretches), c.spelledOut) << c.in;
    EXPECT_EQ(stretches, std::string(c.spelledOut).empty() ? 0 : 1) << c.in;
  }
}

TEST(AccessibilityUtilTest, SpeechTextsTable) {
  struct Case {
    const char* in;
    const char* spacedDigits;
    const char* spelledOut;
  };
  const Case cases[] = {
      {"+1 (212) 555-0100", "+1  2 1 2  5 5 5 0 1 0 0", "+ 1   ( 2 1 2 )   5 5 5 - 0 1 0 0"},
      {"12*34#", "1 2*3 4 ", "1 2 * 3 4 #"},
      {"", "", ""},
      {"abc", "   ", "a b c"},
      {"1 2", "1 2", "1   2"},  // a blank between digits gets no second space
      {"\xC3\xA9" "9", " 9", "\xC3\xA9 9"},  // one space per character, not per byte
      {"e\xCC\x81" "1", "  1", "e\xCC\x81 1"},  // a combining mark is its own code point
      {"\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD" "A", "   ", "\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD A"},  // two code points, one character
  };
  for (const auto& c : cases) {
    EXPECT_EQ(AccessibilityUtil::spacedDigitsForSpeech(c.in), c.spacedDigits) << c.in;
    EXPECT_EQ(AccessibilityUtil::spelledOutCharacters(c.in), c.spelledOut) << c.in;
  }
}

TEST(TextHelpersTest, PredicatesTable) {
  struct Case {
    const char* text;
    bool blank, singleEmoji, onlyEmoji;
  };
  const Case cases[] = {
      {"", true, false, false},
      {" \n\t", true, false, false},
      {"\xE2\x80\x83", true, false, false},  // em space
      {" a ", false, false, false},
      {"\xF0\x9F\x98\x80", false, true, true},
      {"\xF0\x9F\x98\x80\xF0\x9F\x98\x80", false, false, true},
      {"\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD", false, true, true},  // with a skin tone
      {"\xF0\x9F\x87\xAB\xF0\x9F\x87\xB7", false, true, true},  // a flag
      {"1", false, false, false},
      {"1\xEF\xB8\x8F\xE2\x83\xA3", false, true, true},  // keycap one
      {"\xF0\x9F\x98\x80" "a", false, false, false},
      {"\xFF", false, false, false},  // malformed
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TextIsBlank(c.text), c.blank) << c.text;
    EXPECT_EQ(TextIsSingleEmoji(c.text), c.singleEmoji) << c.text;
    EXPECT_EQ(TextContainsOnlyEmoji(c.text), c.onlyEmoji) << c.text;
  }
}

TEST(TextHelpersTest, RewritesTable) {
  struct Case {
    const char* text;
    const char* withoutScheme;
  };
  const Case schemes[] = {
      {"HTTPS://Host/X", "Host/X"}, {"http://a.b/C", "a.b/C"}, {"ftp://x", "ftp://x"},
      {"https:/x", "https:/x"},     {"http", "http"},          {"", ""},
  };
  for (const auto& c : schemes) EXPECT_EQ(TextRemovingURLScheme(c.text), c.withoutScheme) << c.text;

  struct PrefixCase {
    const char* text;
    const char* prefix;
    const char* result;
  };
  const PrefixCase prefixes[] = {
      {"impression_x", "impression_", "x"},
      {"x_impression", "impression_", "x_impression"},
      {"abc", "", "abc"},
      {"ab", "abc", "ab"},
      {"e\xCC\x81t\xC3\xA9", "e", "e\xCC\x81t\xC3\xA9"},  // "e" does not begin an accented e
  };
  for (const auto& c : prefixes) {
    EXPECT_EQ(TextRemovingPrefix(c.text, c.prefix), c.result) << c.text;
    std::string inPlace = c.text;
    TextRemovePrefix(inPlace, c.prefix);
    EXPECT_EQ(inPlace, c.result) << c.text;
  }
  EXPECT_EQ(TextWrappedInLeftToRightEmbedding("+1 555"), "\xE2\x80\xAA+1 555\xE2\x80\xAC");
}

TEST(AccessibilityCustomActionTest, CallbacksRunThroughTheElementsEntries) {
  int runs = 0;
  auto view = std::make_shared<platform::ui::View>();
  {
    auto action = AccessibilityCustomAction::make("Pin", [&] { ++runs; });
    view->setAccessibilityCustomActions({action->platformAction()});
  }
  // The element's entry keeps the action alive.
  EXPECT_TRUE(platform::ui::performAccessibilityCustomAction(*view, "Pin"));
  EXPECT_EQ(runs, 1);

  // An action whose callback drops the last reference to it survives the call.
  std::shared_ptr<AccessibilityCustomAction> self;
  self = AccessibilityCustomAction::make("Drop", [&] {
    self.reset();
    ++runs;
  });
  auto* raw = self.get();
  raw->performAction();
  EXPECT_EQ(runs, 2);
  EXPECT_EQ(self, nullptr);
}

TEST(AccessibilityCustomActionTest, SenderIsHeldWeaklyAndAGoneViewCallsNothing) {
  std::vector<platform::ui::View*> received;
  auto tile = std::make_shared<platform::ui::View>();
  auto action = AccessibilityCustomActionWithSender::make(
      "Mute", tile, [&](platform::ui::View& sender) { received.push_back(&sender); });
  auto entry = action->platformAction();

  EXPECT_TRUE(entry.handler());
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0], tile.get());

  std::weak_ptr<platform::ui::View> watch = tile;
  tile.reset();
  EXPECT_TRUE(watch.expired());  // the action never kept it
  EXPECT_FALSE(action->performActionWithSender());
  EXPECT_FALSE(entry.handler());
  EXPECT_EQ(received.size(), 1u);
}

TEST(AccessibilityNotificationPublisherTest, SystemPublisherConvertsArguments) {
  std::vector<platform::ui::AccessibilityNotice> notices;
  const int id = platform::ui::AccessibilityNotifications::addObserver(
      [&](const platform::ui::AccessibilityNotice& n) { notices.push_back(n); });
  auto view = std::make_shared<platform::ui::View>();
  SystemAccessibilityNotificationPublisher publisher;
  publisher.post(1008, std::string("Recording started"));
  publisher.post(1001, view);
  publisher.post(1000);
  publisher.post(1000, 42);  // not a text or a view: passed as none
  platform::ui::AccessibilityNotifications::removeObserver(id);

  ASSERT_EQ(notices.size(), 4u);
  EXPECT_EQ(notices[0].notification, platform::ui::AccessibilityNotification::Announcement);
  EXPECT_EQ(notices[0].text, "Recording started");
  EXPECT_EQ(notices[1].element.lock(), view);
  EXPECT_FALSE(notices[2].text);
  EXPECT_FALSE(notices[3].text);
  EXPECT_TRUE(notices[3].element.expired());
}

}  // namespace
