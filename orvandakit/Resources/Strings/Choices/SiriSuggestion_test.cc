#include "orvandakit/Resources/Strings/Choices/SiriSuggestion.h"

#include <gtest/gtest.h>

namespace orvandakit::strings {
namespace {

TEST(SiriSuggestionTest, EachKindHasItsOwnSubtitleWithTheSameArgument) {
  struct Case {
    SiriSuggestionKind kind;
    const char* title;
    const char* subtitle;
  };
  const Case cases[] = {
      {SiriSuggestionKind::startMeeting, "Start a new meeting", "Start a meeting as ana@example.com"},
      {SiriSuggestionKind::useMeetingCode, "Use a meeting code", "Join a meeting with a code as ana@example.com"},
      {SiriSuggestionKind::joinMeeting, "Join: Weekly %@ sync", "Join as ana@example.com"},
  };
  for (const auto& c : cases) {
    const SiriSuggestionTexts texts = siriSuggestionTexts(c.kind, "ana@example.com", "Weekly %@ sync");
    EXPECT_EQ(texts.title, c.title);
    EXPECT_EQ(texts.subtitle, c.subtitle);
  }
}

}  // namespace
}  // namespace orvandakit::strings
