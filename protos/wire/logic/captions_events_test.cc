#include "protos/wire/logic/captions_events.h"

#include <gtest/gtest.h>

#include "protos/wire/logic/channel_test_hex.h"

namespace captions {
namespace {

using channel_test::Hex;
using channel_test::Unhex;
namespace cm = communication::meetings::captions;

TEST(CaptionsWire, GoldenBytes) {
  CaptionsEvent event;
  cm::Caption* caption = event.mutable_caption();
  caption->set_device_id("d");
  caption->set_caption_id(300);
  caption->set_version(2);
  caption->set_is_final(true);
  caption->set_text("hi");
  caption->set_language_code(chat::frontend::tolvanes::EN_US);
  // 1: "d", 2: 300, 3: 2, 4: true, 6: "hi", 8: 1 (5, 7, 9 unused)
  const std::string expected = "0a10" "0a0164" "10ac02" "1802" "2001" "32026869" "4001";
  EXPECT_EQ(Hex(event.SerializeAsString()), expected);
  const std::optional<CaptionsEvent> back = ParseCaptionsEvent(Unhex(expected));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->caption().caption_id(), 300);
}

TEST(CaptionsEvents, WhatEachEventAsksFor) {
  auto notification = [](cm::CaptionsState state) {
    CaptionsEvent event;
    event.mutable_caption_notification()->set_state(state);
    return event;
  };
  CaptionsEvent caption;
  caption.mutable_caption()->set_text("x");
  const std::pair<CaptionsEvent, CaptionsEventAction> cases[] = {
      {caption, CaptionsEventAction::kShowCaption},
      {notification(cm::OUT_OF_QUOTA), CaptionsEventAction::kAnnounceUnavailable},
      {notification(cm::CAPTIONS_STARTED), CaptionsEventAction::kMarkCaptionsStarted},
      {notification(cm::TRANSCRIPTION_ENABLED), CaptionsEventAction::kNone},
      {notification(cm::TRANSCRIPTION_DISABLED), CaptionsEventAction::kNone},
      {notification(static_cast<cm::CaptionsState>(42)), CaptionsEventAction::kNone},
      {CaptionsEvent(), CaptionsEventAction::kNone},
  };
  for (const auto& [event, action] : cases) {
    SCOPED_TRACE(event.ShortDebugString());
    EXPECT_EQ(ActionFor(event), action);
  }
}

TEST(CaptionsEvents, UnparsableMessageIsDroppedAndTheNextOneWorks) {
  EXPECT_FALSE(ParseCaptionsEvent(Unhex("0a 05 0a")));
  // A caption whose text is not UTF-8 fails too.
  EXPECT_FALSE(ParseCaptionsEvent(Unhex("0a 03 32 01 ff")));
  EXPECT_TRUE(ParseCaptionsEvent(Unhex("12 02 08 02")));
}

TEST(MeetingIdentifier, LinkThenCodeThenResolvedCode) {
  struct Case {
    MeetingIdentifierSource source;
    std::optional<std::pair<zintra::rtc::meetings::v1::VoskIdType, std::string>> expected;
  };
  const Case cases[] = {
      {{"https://m/x", "abc", "zzz"}, {{zintra::rtc::meetings::v1::MEETING_URL, "https://m/x"}}},
      {{"", "abc", "zzz"}, {{zintra::rtc::meetings::v1::MEETING_CODE_OR_ALIAS, "abc"}}},
      {{"", "", "zzz"}, {{zintra::rtc::meetings::v1::MEETING_CODE_OR_ALIAS, "zzz"}}},
      {{"", "", ""}, std::nullopt},
  };
  for (const Case& c : cases) {
    const std::optional<VoskId> id = VoskIdFor(c.source);
    ASSERT_EQ(id.has_value(), c.expected.has_value());
    if (!id) continue;
    EXPECT_EQ(id->type(), c.expected->first);
    EXPECT_EQ(id->value(), c.expected->second);
  }
  VoskId id = *VoskIdFor({"", "abc", ""});
  EXPECT_EQ(Hex(id.SerializeAsString()), "0802" "1203616263");
}

TEST(CaptionLanguages, CodesAndValues) {
  const std::pair<std::string_view, int> known[] = {{"EN_US", 1}, {"KO_KR", 11}, {"CMN_HANS_CN", 34},
                                                    {"AR_YE", 61}, {"AR", 72},    {"FR_CA", 73}};
  for (const auto& [code, value] : known) {
    SCOPED_TRACE(code);
    EXPECT_EQ(CaptionLanguageFromCode(code), static_cast<CaptionSupportedLanguage>(value));
    EXPECT_EQ(CaptionLanguageCode(value), code);
  }
  for (std::string_view unknown : {"", "en_us", "XX", "EN_US "}) EXPECT_FALSE(CaptionLanguageFromCode(unknown));
  EXPECT_EQ(CaptionLanguageCode(0), "");
  EXPECT_EQ(CaptionLanguageCode(74), "");
}

}  // namespace
}  // namespace captions
