#pragma once

// The small events and values carried by the client's small service
// interfaces: reachability, Siri suggestions and diagnostic-log uploads.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "app/PubSub/PSEvent.h"

// Internet reachability changed; published by the connectivity handler with
// itself as publisher. Built only with its value.
class ReachabilityStatusChangedEvent : public PSEvent {
  PS_EVENT_CLASS(ReachabilityStatusChangedEvent, PSEvent)
 public:
  explicit ReachabilityStatusChangedEvent(bool isInternetAvailable) : isInternetAvailable_(isInternetAvailable) {}
  ReachabilityStatusChangedEvent() = delete;
  bool isInternetAvailable() const { return isInternetAvailable_; }

 private:
  const bool isInternetAvailable_;
};

// A suggestion the Siri shortcuts service offers.
struct TUOSiriSuggestion {
  struct JoinMeeting {
    std::string meeting;
    bool operator==(const JoinMeeting&) const = default;
  };
  struct CreateMeeting {
    bool operator==(const CreateMeeting&) const = default;
  };
  struct UseMeetingCode {
    bool operator==(const UseMeetingCode&) const = default;
  };
  std::variant<JoinMeeting, CreateMeeting, UseMeetingCode> value;
  bool operator==(const TUOSiriSuggestion&) const = default;
};

// The kinds of suggestion, in the order the service lists them.
enum class TUOSiriSuggestionType {
  createMeeting,
  useMeetingCode,
  joinMeeting,
};

// How a diagnostic-log upload ended.
enum class LogUploadOperationStatus : int64_t {
  uploadCancelled = 0,
  maxNumberRetriesExceeded = 1,
  uploadFailed = 2,
  uploadSuccessful = 3,
};

// Nothing outside 0...3.
std::optional<LogUploadOperationStatus> LogUploadOperationStatusFromRawValue(int64_t raw);

// One diagnostic-log upload.
class LogUploadOperation {
 public:
  virtual ~LogUploadOperation() = default;
  // Absent until the upload has ended.
  virtual std::optional<LogUploadOperationStatus> completionCode() const = 0;
};
