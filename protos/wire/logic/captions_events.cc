#include "protos/wire/logic/captions_events.h"

#include <array>

#include "app/Logging/EUKLog.h"

namespace captions {
namespace {

using zintra::rtc::meetings::v1::VoskIdType;

// Index i holds the code of language value i + 1.
constexpr std::array<std::string_view, 73> kLanguageCodes = {
    "EN_US", "ES_MX", "ES_ES", "PT_BR", "FR_FR", "DE_DE", "IT_IT", "NL_NL",
    "JA_JP", "RU_RU", "KO_KR", "EN", "ES", "PT", "FR", "DE",
    "PT_PT", "HI_IN", "EN_IN", "EN_GB", "EN_CA", "EN_AU", "NL_BE", "SV_SE",
    "NB_NO", "IT", "NL", "JA", "RU", "KO", "SV", "NB",
    "HI", "CMN_HANS_CN", "CMN_HANT_TW", "YUE_HANT_HK", "TH_TH", "TR_TR", "PL_PL", "RO_RO",
    "ID_ID", "VI_VN", "MS_MY", "UK_UA", "AR_DZ", "AR_BH", "AR_EG", "AR_IQ",
    "AR_IL", "AR_JO", "AR_KW", "AR_LB", "AR_MR", "AR_MA", "AR_OM", "AR_QA",
    "AR_SA", "AR_PS", "AR_TN", "AR_AE", "AR_YE", "ZH", "ZH_TW", "TH",
    "TR", "PL", "RO", "ID", "VI", "MS", "UK", "AR",
    "FR_CA",
};

VoskId MakeVoskId(VoskIdType type, const std::string& value) {
  VoskId id;
  id.set_type(type);
  id.set_value(value);
  return id;
}

}  // namespace

CaptionsEventAction ActionFor(const CaptionsEvent& event) {
  switch (event.event_case()) {
    case CaptionsEvent::kCaption:
      return CaptionsEventAction::kShowCaption;
    case CaptionsEvent::kCaptionNotification:
      switch (event.caption_notification().state()) {
        case communication::meetings::captions::OUT_OF_QUOTA:
          return CaptionsEventAction::kAnnounceUnavailable;
        case communication::meetings::captions::CAPTIONS_STARTED:
          return CaptionsEventAction::kMarkCaptionsStarted;
        default:
          return CaptionsEventAction::kNone;
      }
    case CaptionsEvent::EVENT_NOT_SET:
      break;
  }
  return CaptionsEventAction::kNone;
}

std::optional<CaptionsEvent> ParseCaptionsEvent(std::string_view bytes) {
  CaptionsEvent event;
  if (!event.ParseFromArray(bytes.data(), static_cast<int>(bytes.size()))) {
    EUK_LOG_ERROR("Unable to parse caption!");
    return std::nullopt;
  }
  return event;
}

std::optional<VoskId> VoskIdFor(const MeetingIdentifierSource& source) {
  if (!source.meetingUrl.empty()) return MakeVoskId(zintra::rtc::meetings::v1::MEETING_URL, source.meetingUrl);
  if (!source.meetingCode.empty()) {
    return MakeVoskId(zintra::rtc::meetings::v1::MEETING_CODE_OR_ALIAS, source.meetingCode);
  }
  if (!source.resolvedSpaceMeetingCode.empty()) {
    return MakeVoskId(zintra::rtc::meetings::v1::MEETING_CODE_OR_ALIAS, source.resolvedSpaceMeetingCode);
  }
  EUK_LOG_ERROR("Could not construct a VoskId from available attributes.");
  return std::nullopt;
}

std::optional<CaptionSupportedLanguage> CaptionLanguageFromCode(std::string_view code) {
  for (size_t i = 0; i < kLanguageCodes.size(); ++i) {
    if (kLanguageCodes[i] == code) return static_cast<CaptionSupportedLanguage>(i + 1);
  }
  return std::nullopt;
}

std::string_view CaptionLanguageCode(int language) {
  if (language < 1 || language > static_cast<int>(kLanguageCodes.size())) return {};
  return kLanguageCodes[static_cast<size_t>(language - 1)];
}

}  // namespace captions
