#include "i18n/StringFormat.h"

#include <gtest/gtest.h>

#include "app/Logging/EUKLogMultiplexer.h"
#include "app/Logging/EUKLogTestSupport.h"

namespace i18n {
namespace {

TEST(StringFormatTest, Cases) {
  struct Case {
    const char* format;
    std::vector<FormatArgument> arguments;
    const char* expected;
  };
  const Case cases[] = {
      {"You (%@)", {std::string("she/her")}, "You (she/her)"},
      {"%@ and %@", {std::string("Ana"), std::string("Bo")}, "Ana and Bo"},
      {"%2$@ before %1$@", {std::string("Ana"), std::string("Bo")}, "Bo before Ana"},
      {"%1$@ joined %2$d times", {std::string("Ana"), int64_t{3}}, "Ana joined 3 times"},
      {"%.0f%% done", {47.6}, "48% done"},
      {"%.0f%%", {int64_t{5}}, "5%"},
      {"%d people", {int64_t{-2}}, "-2 people"},
      {"%@ x", {2.5}, "2.5 x"},
      // Arguments are never read as formats.
      {"%@", {std::string("%n%s%@%1$@")}, "%n%s%@%1$@"},
      // Other conversions stay as written.
      {"%s %n %x %", {std::string("A")}, "%s %n %x %"},
      {"", {}, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(stringWithFormat(c.format, c.arguments), c.expected) << c.format;
  EXPECT_EQ(stringWithFormat("%1$@ has %2$d", "Ana", 4), "Ana has 4");
}

TEST(StringFormatTest, UnfilledPlaceholdersStayAndLogOncePerText) {
  auto logs = std::make_shared<RecordingSyncLogger>();
  EUKLogMultiplexer::sharedInstance()->addSyncLogger(logs);
  const char* text = "%1$@ invited %2$@ (unique-format-text)";
  EXPECT_EQ(stringWithFormat(text, std::vector<FormatArgument>{std::string("Ana")}),
            "Ana invited %2$@ (unique-format-text)");
  EXPECT_EQ(stringWithFormat(text, std::vector<FormatArgument>{}), text);
  EXPECT_EQ(stringWithFormat("%2$d of %1$@ (unique kind)", std::vector<FormatArgument>{std::string("a"), std::string("b")}),
            "%2$d of a (unique kind)");
  EUKLogMultiplexer::sharedInstance()->removeSyncLogger(logs);
  EXPECT_EQ(logs->count(), 2u);
}

}  // namespace
}  // namespace i18n
