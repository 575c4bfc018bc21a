#pragma once

// Where the meeting library reports impressions: numeric usage-log event
// codes with a few optional fields each.
// Threading: callable from any queue; an implementation records the
// impression asynchronously on the call kit's statistics queue, so a call
// returns at once and impressions keep their order among themselves.
// Ownership: the meeting and its helpers hold the reporter strongly.
// Errors: none; reporting has no result and never fails for the caller.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace chat::logging {
class CaptionsLogEntry;
class ImpressionEntry_ImpressionData;
}  // namespace chat::logging

// The optional parts of one impression. Empty strings and null pointers are
// "not given"; an impression entry carries only what was given.
struct WDFImpressionFields {
  std::string sessionID;
  std::string participantLogID;
  std::string tolvaneID;
  std::string inviteID;
  std::string additionalData;
  std::optional<int32_t> additionalNumber;
  std::shared_ptr<const chat::logging::CaptionsLogEntry> captionsLogEntry;
  // When given, it replaces the additional data and number as a whole.
  std::shared_ptr<const chat::logging::ImpressionEntry_ImpressionData> impressionData;
};

class WDFImpressionReporter {
 public:
  virtual ~WDFImpressionReporter() = default;

  // The full form; every variant below ends here with the fields it does not
  // name left empty.
  virtual void reportImpressionWithFields(int32_t type, const WDFImpressionFields& fields) = 0;

  void reportImpression(int32_t type) { reportImpressionWithFields(type, WDFImpressionFields()); }
  void reportImpressionWithAdditionalData(int32_t type, std::string additionalData) {
    WDFImpressionFields f;
    f.additionalData = std::move(additionalData);
    reportImpressionWithFields(type, f);
  }
  void reportImpressionWithAdditionalNumber(int32_t type, int32_t additionalNumber) {
    WDFImpressionFields f;
    f.additionalNumber = additionalNumber;
    reportImpressionWithFields(type, f);
  }
  void reportImpressionWithAdditionalData(int32_t type, std::string additionalData, int32_t additionalNumber) {
    WDFImpressionFields f;
    f.additionalData = std::move(additionalData);
    f.additionalNumber = additionalNumber;
    reportImpressionWithFields(type, f);
  }
  void reportImpressionWithInviteID(int32_t type, std::string inviteID) {
    WDFImpressionFields f;
    f.inviteID = std::move(inviteID);
    reportImpressionWithFields(type, f);
  }
  void reportImpressionWithParticipantLogID(int32_t type, std::string participantLogID, std::string inviteID) {
    WDFImpressionFields f;
    f.participantLogID = std::move(participantLogID);
    f.inviteID = std::move(inviteID);
    reportImpressionWithFields(type, f);
  }
  void reportImpressionWithInviteID(int32_t type, std::string inviteID, std::string participantLogID,
                                    int32_t additionalNumber, std::string additionalData) {
    WDFImpressionFields f;
    f.inviteID = std::move(inviteID);
    f.participantLogID = std::move(participantLogID);
    f.additionalNumber = additionalNumber;
    f.additionalData = std::move(additionalData);
    reportImpressionWithFields(type, f);
  }
  void reportImpressionWithSessionID(int32_t type, std::string sessionID, std::string participantLogID,
                                     std::string tolvaneID) {
    WDFImpressionFields f;
    f.sessionID = std::move(sessionID);
    f.participantLogID = std::move(participantLogID);
    f.tolvaneID = std::move(tolvaneID);
    reportImpressionWithFields(type, f);
  }
  void reportImpressionWithCaptionsLog(int32_t type,
                                       std::shared_ptr<const chat::logging::CaptionsLogEntry> captionsLogEntry) {
    WDFImpressionFields f;
    f.captionsLogEntry = std::move(captionsLogEntry);
    reportImpressionWithFields(type, f);
  }
  void reportImpressionWithSessionID(
      int32_t type, std::string sessionID,
      std::shared_ptr<const chat::logging::ImpressionEntry_ImpressionData> impressionData) {
    WDFImpressionFields f;
    f.sessionID = std::move(sessionID);
    f.impressionData = std::move(impressionData);
    reportImpressionWithFields(type, f);
  }
};
