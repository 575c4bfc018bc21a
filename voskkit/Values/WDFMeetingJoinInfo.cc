#include "voskkit/Values/WDFMeetingJoinInfo.h"

#include "app/Logging/FrontEnd/Logger.h"
#include "protos/wire/call_log.pb.h"

namespace {

const Logger& WDFMeetingJoinInfoLogger() {
  static const Logger logger(LogMetadata::withComponent("OrvandaKit"));
  return logger;
}

}  // namespace

WDFMeetingJoinInfo WDFMeetingJoinInfo::withLivestreamID(std::string livestreamID) {
  WDFMeetingJoinInfo info;
  info.livestreamID = std::move(livestreamID);
  return info;
}

WDFMeetingJoinInfo WDFMeetingJoinInfo::withCode(std::string code, std::shared_ptr<const UtmParameter> utmParameter,
                                                std::string inviteID) {
  WDFMeetingJoinInfo info;
  info.meetingCode = std::move(code);
  info.utmParameter = std::move(utmParameter);
  info.inviteID = std::move(inviteID);
  return info;
}

WDFMeetingJoinInfo WDFMeetingJoinInfo::withURL(std::string url, std::shared_ptr<const UtmParameter> utmParameter) {
  WDFMeetingJoinInfo info;
  info.meetingURL = std::move(url);
  info.utmParameter = std::move(utmParameter);
  std::string description = info.debugDescription();
  WDFMeetingJoinInfoLogger().info([&] {
    return LogMessage{"Created join info: ", LogValue(description, DataClassification::serverKnownUserData)};
  });
  return info;
}

WDFMeetingJoinInfo WDFMeetingJoinInfo::withTolvanesChatGroupID(std::string groupID, bool isAudioCall) {
  WDFMeetingJoinInfo info;
  info.tolvanesChatGroupID = std::move(groupID);
  info.isAudioCall = isAudioCall;
  return info;
}

std::string WDFMeetingJoinInfo::debugDescription() const {
  static const UtmParameter kNoUtm;
  const UtmParameter& utm = utmParameter ? *utmParameter : kNoUtm;
  std::string out;
  auto line = [&out](const char* label, const std::string& value) {
    out += label;
    out += value;
    out += '\n';
  };
  line("Meeting code or alias: ", meetingCode);
  line("LivestreamID: ", livestreamID);
  line("Url: ", meetingURL);
  line("Tolvanes Chat group ID: ", tolvanesChatGroupID);
  line("UTM source: ", utm.utm_source());
  line("UTM medium: ", utm.utm_medium());
  line("UTM campaign: ", utm.utm_campaign());
  line("UTM term: ", utm.utm_term());
  line("UTM content: ", utm.utm_content());
  line("isAudioCall: ", isAudioCall ? "1" : "0");
  line("inviteID: ", inviteID);
  return out;
}
