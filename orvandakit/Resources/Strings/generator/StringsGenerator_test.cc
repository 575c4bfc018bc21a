#include "orvandakit/Resources/Strings/generator/StringsGenerator.h"

#include <gtest/gtest.h>

#include <json/json.h>

namespace orvandakit::strings_generator {
namespace {

// A small data file of the real schema; |extra| adds entries to it.
std::string dataFile(const std::string& extra = "") {
  return R"json({"table": "OrvandaKit", "entries": [
    {"namespace": "", "key": "cancel", "english": "Cancel", "comment": ""},
    {"namespace": "", "key": "youWithPronounsFormat", "english": "You (%@)", "comment": "pronouns"},
    {"namespace": "Knocking", "key": "Knocking_admit", "english": "Admit", "comment": ""},
    {"namespace": "Knocking.WarningBanner", "key": "Knocking_WarningBanner_switch", "english": "Switch", "comment": ""},
    {"namespace": "Questions.Delete", "key": "Calling_questions_delete_delete", "english": "Delete \"it\"\n", "comment": ""},
    {"namespace": "Polls", "key": "Polls_votes", "english": "{0, plural, =1{# vote} other{# votes}}", "comment": ""},
    {"namespace": "Knocking", "key": "Knocking_Mail_admit", "english": "Admit by mail", "comment": ""},
    {"namespace": "Polls", "key": "Polls_share", "english": "%1$@ has %2$d%% of %.0f", "comment": ""})json" +
         extra + R"json(],
    "constants": [{"namespace": "", "name": "DeviceTitle", "value": "iPhone"}]})json";
}

std::string entry(const std::string& ns, const std::string& key, const std::string& english) {
  Json::Value e;
  e["namespace"] = ns;
  e["key"] = key;
  e["english"] = english;
  e["comment"] = "";
  return "," + Json::writeString(Json::StreamWriterBuilder(), e);
}

GeneratorOptions expecting(std::optional<size_t> keys, std::optional<size_t> namespaces) {
  GeneratorOptions options;
  options.expectedKeys = keys;
  options.expectedNamespaces = namespaces;
  return options;
}

TEST(StringsGeneratorTest, GeneratesAccessorsAndEnglishTable) {
  GeneratorOptions options;
  options.expectedKeys = 8;
  // Strings, Knocking, Knocking.WarningBanner, Questions, Questions.Delete, Polls, DeviceTitle.
  options.expectedNamespaces = 7;
  const auto result = generateStrings(dataFile(), options);
  ASSERT_TRUE(result.output) << (result.errors.empty() ? "" : result.errors.front());
  const auto& header = result.output->header;
  EXPECT_NE(header.find("namespace Knocking {\n  std::string admit();"), std::string::npos) << header;
  EXPECT_NE(header.find("std::string Mail_admit();"), std::string::npos);
  EXPECT_NE(header.find("std::string switch_();"), std::string::npos);
  EXPECT_NE(header.find("std::string delete_();"), std::string::npos);
  EXPECT_NE(header.find("inline constexpr std::string_view DeviceTitle = \"iPhone\";"), std::string::npos);
  EXPECT_NE(result.output->source.find("\"Delete \\\"it\\\"\\n\""), std::string::npos);

  Json::Value english;
  std::istringstream in(result.output->englishTable);
  ASSERT_TRUE(Json::parseFromStream(Json::CharReaderBuilder(), in, &english, nullptr));
  EXPECT_EQ(english.size(), 8u);
  EXPECT_EQ(english["Calling_questions_delete_delete"].asString(), "Delete \"it\"\n");
  EXPECT_EQ(english["youWithPronounsFormat"].asString(), "You (%@)");
}

TEST(StringsGeneratorTest, RefusesBadData) {
  struct Case {
    std::string data;
    GeneratorOptions options;
    const char* error;
  };
  const Case cases[] = {
      {dataFile(entry("Knocking", "Knocking_admit", "Again")), {}, "duplicate key"},
      {dataFile(entry("Knocking", "Calling_admit", "A")), {}, "not made from its namespace"},
      {dataFile(entry("", "Knocking_deny", "A")), {}, "not made from its namespace"},
      {dataFile(entry("Polls", "Polls_bad", "%s items")), {}, "placeholder"},
      {dataFile(entry("Polls", "Polls_bad", "%d items")), {}, "placeholder"},
      {dataFile(entry("Polls", "Polls_bad", "50% off")), {}, "placeholder"},
      {dataFile(entry("Polls", "Polls_bad", "%@ and {0}")), {}, "mixes"},
      {dataFile(entry("Polls", "Polls_bad", "{0, plural, other{#}")), {}, "does not parse"},
      {dataFile(), expecting(1277, std::nullopt), "expected 1277 keys"},
      {dataFile(), expecting(std::nullopt, 134), "expected 134 namespaces"},
      {"{\"table\": \"OrvandaKit\", \"entries\": [{\"key\": 1}]}", {}, "lacks"},
      {"not json", {}, "not a JSON object"},
  };
  for (const auto& c : cases) {
    const auto result = generateStrings(c.data, c.options);
    EXPECT_FALSE(result.output) << c.error;
    ASSERT_FALSE(result.errors.empty()) << c.error;
    EXPECT_NE(result.errors.front().find(c.error), std::string::npos) << result.errors.front();
  }
}

TEST(StringsGeneratorTest, AcceptsListedPrefixExceptions) {
  const std::string extra = entry("PremeetingNotifications", "PremeetingNotificatons_title", "T") +
                            entry("Calendar", "CallTab_Calendar_errorLoadingEvents", "E") +
                            entry("BlockRejoin", "AbuseReporting_blockRejoinTitle", "B");
  const auto result = generateStrings(dataFile(extra), {});
  EXPECT_TRUE(result.output) << (result.errors.empty() ? "" : result.errors.front());
}

}  // namespace
}  // namespace orvandakit::strings_generator
