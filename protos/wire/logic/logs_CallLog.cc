#include "protos/wire/logic/logs_CallLog.h"

#include <google/protobuf/message_lite.h>

namespace orvanda::logschema {

using chat::frontend::tolvanes::LogData;
using VideoSupportInfo = SystemInfoLogEntry::VideoSupportInfo;

std::optional<LogData> buildCallSurveyLogData(const CallSurveyReport& report) {
  if (report.isLivestream) return std::nullopt;
  LogData data;
  CallSurveyLogEntry* survey = data.mutable_call_survey_log_entry();
  *survey = report.survey;
  if (report.cloudSessionId) {
    survey->set_session_id(*report.cloudSessionId);
  } else {
    survey->clear_session_id();
  }
  if (report.meetingSpaceId) data.set_meeting_space_id(*report.meetingSpaceId);
  if (report.meetingCode) data.set_meeting_code(*report.meetingCode);
  if (report.participantLogId) data.set_participant_log_id(*report.participantLogId);
  if (report.tolvaneId) data.set_tolvane_id(*report.tolvaneId);
  if (report.isGuest && report.perInstallId) data.set_synthetic_id(*report.perInstallId);
  return data;
}

CodecBits codecsInBitSet(std::int32_t bits) {
  CodecBits result;
  auto remaining = static_cast<std::uint32_t>(bits);
  const google::protobuf::EnumDescriptor* flags = VideoSupportInfo::CodecTypeFlags_descriptor();
  for (int i = 0; i < flags->value_count(); ++i) {
    const auto flag = static_cast<std::uint32_t>(flags->value(i)->number());
    if ((remaining & flag) != 0) {
      result.codecs.push_back(static_cast<CodecFlag>(flag));
      remaining &= ~flag;
    }
  }
  result.unknownBits = static_cast<std::int32_t>(remaining);
  return result;
}

std::int32_t bitSetOfCodecs(std::span<const CodecFlag> codecs) {
  std::uint32_t bits = 0;
  for (CodecFlag codec : codecs) bits |= static_cast<std::uint32_t>(codec);
  return static_cast<std::int32_t>(bits);
}

std::optional<std::string> encodeCompleteLogEntry(const google::protobuf::MessageLite& entry) {
  if (!entry.IsInitialized()) return std::nullopt;
  std::string bytes;
  if (!entry.SerializeToString(&bytes)) return std::nullopt;
  return bytes;
}

bool decodeCompleteLogEntry(std::string_view bytes, google::protobuf::MessageLite& entry) {
  // ParseFromArray also fails on a missing required field.
  if (bytes.size() > static_cast<std::size_t>(INT32_MAX) ||
      !entry.ParseFromArray(bytes.data(), static_cast<int>(bytes.size()))) {
    entry.Clear();
    return false;
  }
  return true;
}

}  // namespace orvanda::logschema
