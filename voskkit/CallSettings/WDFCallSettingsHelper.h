#pragma once

// Changes the host-controlled settings of a meeting (access lock, joining
// before the host, access type, chat, present, audio, video and reactions
// locks, host management) with one partial update of the meeting space each.
// A change affects the ongoing call's settings and, when asked to persist,
// the space's stored settings too; the update mask names exactly what
// changes. Each answer is logged and reported as an impression.
// Threading: main queue; handlers run where the space collection delivers
// its answer (the main queue).
// Ownership: keeps the space collection and the impression reporter. Own the
// helper through a shared_ptr: a pending answer holds it weakly and, when it
// is gone, still calls the handler but logs and reports nothing.
// Errors: the space collection's error, unchanged; without a meeting space
// id, an error of domain "Meeting space ID missing." and code -1, at once.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/Async/Error.h"
#include "app/Async/Promise.h"
#include "app/Async/Void.h"
#include "voskkit/Signaling/WDFCollections.h"

class WDFImpressionReporter;
namespace zintra::rtc::meetings::v1 {
class MeetingSpace_CallInfo_CallSettings;
class MeetingSpace_Settings;
}  // namespace zintra::rtc::meetings::v1

inline constexpr char kWDFMeetingSpaceIDMissingErrorDomain[] = "Meeting space ID missing.";

class WDFCallSettingsHelper : public std::enable_shared_from_this<WDFCallSettingsHelper> {
 public:
  // Receives the error, or nullopt on success. May be null.
  using CompletionHandler = std::function<void(std::optional<Error> error)>;
  using UpdateCompletionHandler = std::function<void(WDFMeetingSpaceRef space, std::optional<Error> error)>;

  // The meeting's space collection and impression reporter.
  WDFCallSettingsHelper(std::shared_ptr<WDFSpaceCollection> spaceCollection,
                        std::shared_ptr<WDFImpressionReporter> impressionReporter);

  void setAccessLockOn(bool on, bool shouldPersist, CompletionHandler completionHandler);
  void setJoinBeforeHostLockOn(bool on, bool shouldPersist, CompletionHandler completionHandler);
  // |accessType|: a value of the meetings API's access type.
  void setAccessType(int32_t accessType, bool shouldPersist, CompletionHandler completionHandler);
  void setChatLockOn(bool on, bool shouldPersist, CompletionHandler completionHandler);
  void setPresentLockOn(bool on, bool shouldPersist, CompletionHandler completionHandler);
  // The audio and video locks belong to the call only.
  void setAudioLockOn(bool on, CompletionHandler completionHandler);
  void setVideoLockOn(bool on, CompletionHandler completionHandler);
  void setReactionsLockOn(bool on, bool shouldPersist, CompletionHandler completionHandler);
  // Settles with no value on success, the error on failure.
  Promise<Void> setHostManagementOn(bool on, bool shouldPersist);

  // The shared step: sends the space's id with |callSettings| and, when
  // given, |persistentSettings|, masked by |updateMaskPaths|.
  void updateCallSettings(const zintra::rtc::meetings::v1::MeetingSpace_CallInfo_CallSettings& callSettings,
                          const zintra::rtc::meetings::v1::MeetingSpace_Settings* persistentSettings,
                          std::vector<std::string> updateMaskPaths, UpdateCompletionHandler completionHandler);

  // Reports the access-type impressions of |accessType|'s answer.
  void logAccessTypeImpression(int32_t accessType, bool success);

 private:
  struct LockSetting;
  void setLock(const LockSetting& setting, bool on, bool shouldPersist, CompletionHandler completionHandler);

  std::shared_ptr<WDFSpaceCollection> spaceCollection_;
  std::shared_ptr<WDFImpressionReporter> impressionReporter_;
};
