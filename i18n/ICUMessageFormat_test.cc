#include "i18n/ICUMessageFormat.h"

#include <gtest/gtest.h>

#include "app/Logging/EUKLogMultiplexer.h"
#include "app/Logging/EUKLogTestSupport.h"

namespace i18n {
namespace {

const platform::bundle::Locale kEnglish{"en", "US", ""};

std::string format(std::string_view pattern, const std::vector<ICUArgument>& arguments) {
  return ICUMessageFormat(pattern, kEnglish).localizedStringWithArguments(arguments);
}

TEST(ICUMessageFormatTest, PositionalCases) {
  struct Case {
    const char* pattern;
    std::vector<ICUArgument> arguments;
    const char* expected;
  };
  const char* votes = "{0, plural, =1{# vote} other{# votes}}";
  const Case cases[] = {
      {votes, {int64_t{1}}, "1 vote"},
      {votes, {int64_t{0}}, "0 votes"},
      {votes, {int64_t{5}}, "5 votes"},
      {"{0, plural, =1{{1} and {0} more joined} other{{1} and {0} more joined}}", {int64_t{3}, std::string("Ana")},
       "Ana and 3 more joined"},
      {"{0}", {2.5}, "2.5"},
      {"{0}", {int64_t{2}}, "2"},
      {"{0} and {1}", {std::string("Ana")}, "Ana and {1}"},
      {"{0} and {1}", {}, "{0} and {1}"},
      {"{0, plural, other{# left}}", {std::string("five")}, ""},
      {"{0, plural, other{# left}", {int64_t{1}}, ""},
      {"{0, plural, other{# left}", {}, ""},
      {"{0,date,yyyy-MM-dd}", {std::chrono::system_clock::time_point{std::chrono::hours(24 * 365 + 12)}}, "1971-01-01"},
  };
  for (const auto& c : cases) EXPECT_EQ(format(c.pattern, c.arguments), c.expected) << c.pattern;
}

TEST(ICUMessageFormatTest, IsolatesWrapTextsOnly) {
  const std::string pattern = "{0, plural, other{{1} and # more}}";
  const std::vector<ICUArgument> arguments{int64_t{2}, std::string("Ana")};
  EXPECT_EQ(ICUMessageFormat(pattern, kEnglish, true).localizedStringWithArguments(arguments),
            "\u2068Ana\u2069 and 2 more");
  EXPECT_EQ(ICUMessageFormat(pattern, kEnglish, false).localizedStringWithArguments(arguments), "Ana and 2 more");
  // Select values are never wrapped, or no choice would match.
  EXPECT_EQ(ICUMessageFormat("{kind, select, a{A {name}} other{O {name}}}", kEnglish, true)
                .localizedStringWithSelectParameters({{"kind", std::string("a")}}, {{"name", std::string("Bo")}}),
            "A \u2068Bo\u2069");
}

TEST(ICUMessageFormatTest, NamedArguments) {
  ICUMessageFormat title("{name1}, {name2} and {count, plural, =1{# other} other{# others}}", kEnglish);
  EXPECT_EQ(title.localizedStringWithNamedArguments(
                {{"name1", std::string("Ana")}, {"name2", std::string("Bo")}, {"count", int64_t{1}}}),
            "Ana, Bo and 1 other");
  EXPECT_EQ(title.localizedStringWithNamedArguments({{"name1", std::string("Ana")}, {"count", int64_t{4}}}),
            "Ana, {name2} and 4 others");
  // A name in both dictionaries takes the select value.
  ICUMessageFormat choice("{who, select, me{Me} other{{who}}}", kEnglish);
  EXPECT_EQ(choice.localizedStringWithSelectParameters({{"who", std::string("me")}}, {{"who", std::string("Bo")}}),
            "Me");
  EXPECT_EQ(ICUMessageFormat("{a}", kEnglish).localizedStringWithNamedArguments({}), "{a}");
}

TEST(ICUMessageFormatTest, FailuresLogOncePerPatternWithoutArguments) {
  auto logs = std::make_shared<RecordingSyncLogger>();
  EUKLogMultiplexer::sharedInstance()->addSyncLogger(logs);
  const std::string pattern = "{0, plural, other{# unique-pattern-for-logging}}";
  ICUMessageFormat kept(pattern, kEnglish);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(kept.localizedStringWithArguments({std::string("secret-name")}), "");
  EXPECT_EQ(ICUMessageFormat::localizedStringWithFormat(pattern, std::vector<ICUArgument>{std::string("x")}), "");
  const std::string broken = "{0, plural, other{# broken-for-logging}";
  for (int i = 0; i < 2; ++i) EXPECT_FALSE(ICUMessageFormat(broken, kEnglish).isValid());
  EUKLogMultiplexer::sharedInstance()->removeSyncLogger(logs);

  std::vector<std::string> lines;
  for (const auto& m : logs->messages()) {
    EXPECT_EQ(m->level(), EUKLogLevelError);
    lines.push_back(m->formattedString().value_or(""));
  }
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0].find("U_"), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find("unique-pattern-for-logging"), std::string::npos) << lines[0];
  EXPECT_EQ(lines[0].find("secret-name"), std::string::npos) << lines[0];
  EXPECT_NE(lines[1].find("U_"), std::string::npos) << lines[1];
}

TEST(ICUMessageFormatTest, GermanLocaleGroupsDigits) {
  EXPECT_EQ(ICUMessageFormat("{0, number}", {"de", "DE", ""}).localizedStringWithArguments({int64_t{12345}}),
            "12.345");
}

}  // namespace
}  // namespace i18n
