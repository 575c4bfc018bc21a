#include "communication/stennic/meetings_conversion/caption_language_codes.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/rtc/testing/LogCapture.h"

namespace stennic {
namespace {

TEST(CaptionLanguageCodesTest, EdgesOfBothDirections) {
  const struct {
    int32_t language;
    const char* code;
  } to_code[] = {{1, "EN_US"}, {34, "CMN_HANS_CN"}, {36, "YUE_HANT_HK"}, {72, "AR"}, {73, "FR_CA"}, {0, ""},
                 {74, ""},     {-1, ""}};
  for (const auto& c : to_code) {
    SCOPED_TRACE(c.language);
    platform::rtc::LogCapture log(rtc::LS_ERROR);
    EXPECT_EQ(CaptionLanguageToCode(c.language), c.code);
    EXPECT_EQ(log.Count("Unhandled language code: " + std::to_string(c.language)), c.code[0] == '\0' ? 1 : 0);
  }

  const struct {
    const char* code;
    int32_t language;
  } from_code[] = {{"EN_US", 1}, {"en_us", 0}, {"ZH_TW", 63}, {"FR_CA", 0}, {"", 0}, {"EN_US ", 0}, {"XX", 0}};
  platform::rtc::LogCapture log(rtc::LS_INFO);
  for (const auto& c : from_code) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(CaptionLanguageFromCode(c.code), c.language);
  }
  EXPECT_EQ(log.lines().size(), 0u) << "the way back never logs";
}

TEST(CaptionLanguageCodesTest, EveryLanguageButFrenchCanadianComesBack) {
  for (int32_t language = 1; language <= 72; ++language) {
    SCOPED_TRACE(language);
    const std::string code = CaptionLanguageToCode(language);
    EXPECT_FALSE(code.empty());
    EXPECT_EQ(CaptionLanguageFromCode(code), language);
  }
}

}  // namespace
}  // namespace stennic
