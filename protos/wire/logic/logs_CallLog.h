#pragma once

// Rules of the call logs: the survey upload container, the codec bit sets of
// the system information and the completeness rule for handing a log entry
// across to the media library.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "protos/wire/call_log.pb.h"
#include "protos/wire/chat/frontend/tolvanes/log_data.pb.h"

namespace google::protobuf {
class MessageLite;
}  // namespace google::protobuf

namespace orvanda::logschema {

// What the meeting knows when the user finishes the end-of-call survey.
struct CallSurveyReport {
  bool isLivestream = false;
  std::optional<std::string> cloudSessionId;
  std::optional<std::string> meetingSpaceId;
  std::optional<std::string> meetingCode;  // of the synchronised meeting space
  std::optional<std::string> participantLogId;
  std::optional<std::string> tolvaneId;
  bool isGuest = false;
  std::optional<std::string> perInstallId;  // sent for guests only
  CallSurveyLogEntry survey;
};

// The log container to upload for a survey; nullopt for a livestream, which
// reports no survey. Absent values are left unset.
std::optional<chat::frontend::tolvanes::LogData> buildCallSurveyLogData(const CallSurveyReport& report);

using CodecFlag = SystemInfoLogEntry::VideoSupportInfo::CodecTypeFlags;

// A codec bit set of the video-support information split into its codecs
// (in flag order) and the bits no codec names.
struct CodecBits {
  std::vector<CodecFlag> codecs;
  std::int32_t unknownBits = 0;
};
CodecBits codecsInBitSet(std::int32_t bits);
std::int32_t bitSetOfCodecs(std::span<const CodecFlag> codecs);

// A log entry crosses between the app layer and the media library only as
// bytes and only when every required field is set.
std::optional<std::string> encodeCompleteLogEntry(const google::protobuf::MessageLite& entry);
// Parses |bytes| into |entry|; false (and |entry| cleared) when the bytes do
// not parse or the entry is incomplete.
bool decodeCompleteLogEntry(std::string_view bytes, google::protobuf::MessageLite& entry);

}  // namespace orvanda::logschema
