#pragma once

// Shared pieces of the call-core tests: call ids and a log recorder.

#include <memory>
#include <string>
#include <vector>

#include "app/Logging/EUKLogMultiplexer.h"
#include "app/Logging/EUKLogTestSupport.h"
#include "orvandakit/Services/InCall/CallID/TUOCallID.h"

namespace in_call_test {

inline ConferenceIdentifier meetingCodeIdentifier(std::string code) {
  ConferenceIdentifier::MeetingCode value;
  value.code = std::move(code);
  return ConferenceIdentifier(std::move(value));
}

inline TUOCallIDRef makeCallID(ConferenceIdentifier identifier,
                               const char* uuid = "6F9619FF-8B86-D011-B42D-00C04FC964FF") {
  return TUOCallIDImpl::make(CallMetadata(*MeetingUUID::fromString(uuid), std::move(identifier)));
}

struct LoggedLine {
  uint64_t level;
  std::string text;
  bool operator==(const LoggedLine&) const = default;
};

class LogCapture {
 public:
  LogCapture() { EUKLogMultiplexer::sharedInstance()->addSyncLogger(logs_); }
  ~LogCapture() { EUKLogMultiplexer::sharedInstance()->removeSyncLogger(logs_); }
  std::vector<LoggedLine> lines() const {
    std::vector<LoggedLine> out;
    for (auto& m : logs_->messages()) out.push_back({m->level(), m->formattedString().value_or("")});
    return out;
  }

 private:
  std::shared_ptr<RecordingSyncLogger> logs_ = std::make_shared<RecordingSyncLogger>();
};

}  // namespace in_call_test
