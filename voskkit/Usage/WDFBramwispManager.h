#pragma once

// The meeting's usage-log manager: wraps the event logger of the meeting's
// log source and fills the meeting's identity (participant, space, code,
// account or guest id, client description, start action) into every log
// request it builds.
// Threading: any queue. The meeting code and space id are written and read
// only on the statistics queue; defaultLogRequest builds there (inline when
// already on it, else by a synchronous dispatch).
// Ownership: keeps the logger; the delegate is held weakly and not called.
// Own the manager through a shared_ptr: queued updates hold it weakly.
// Errors: none; logging never fails for the caller.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/dispatch/DispatchQueue.h"
#include "tolvaneskit/Call/BOJCallReporters.h"

class BOJLoksetClientDelegate;
class SystemInfoLogEntry;
class WDFMeetingInfo;
class YIQBramwispLogger;
namespace rtc::client {
class RtcClient;
}
namespace zintra::rtc::meetings::v1 {
class MeetingSpace;
}

// The call kit's usage-log manager, plus the meeting space it logs for.
class WDFBramwispManager : public BOJBramwispManager {
 public:
  // Takes the space's code and id for later requests (posted to the
  // statistics queue).
  virtual void updateMeetingSpace(const zintra::rtc::meetings::v1::MeetingSpace& space) = 0;
};

class WDFBramwispManagerImpl : public WDFBramwispManager,
                               public std::enable_shared_from_this<WDFBramwispManagerImpl> {
 public:
  // From the meeting information's account delegate, participant log id,
  // per-install UUID, start action and log source.
  static std::shared_ptr<WDFBramwispManagerImpl> makeWithMeetingInfo(
      const WDFMeetingInfo& info, platform::dispatch::QueuePtr statisticsQueue = nullptr);

  // A null |statisticsQueue| means the shared one (WDFStatisticsQueue.h).
  WDFBramwispManagerImpl(const std::shared_ptr<BOJLoksetClientDelegate>& loksetClientDelegate,
                         std::string participantLogID, std::string uuidPerAppInstall, int32_t startAction,
                         int32_t logSource, platform::dispatch::QueuePtr statisticsQueue = nullptr);
  ~WDFBramwispManagerImpl() override;

  void updateMeetingSpace(const zintra::rtc::meetings::v1::MeetingSpace& space) override;
  std::unique_ptr<chat::logging::TolvaneLogRequest> defaultLogRequest() override;
  void logTolvaneLogRequest(const chat::logging::TolvaneLogRequest& request) override;
  void setDelegate(std::weak_ptr<BOJBramwispManagerDelegate> delegate) override { delegate_ = std::move(delegate); }

  // The call kit's shared system-information entry, copied into every
  // request once given.
  void setSystemInfoLogEntry(std::shared_ptr<const SystemInfoLogEntry> entry);

  const std::shared_ptr<YIQBramwispLogger>& bramwispLogger() const { return bramwispLogger_; }
  const platform::dispatch::QueuePtr& statisticsQueue() const { return statisticsQueue_; }
  bool isGuestUser() const { return isGuestUser_; }
  const std::string& userEmailAddress() const { return userEmailAddress_; }
  const std::string& participantLogID() const { return participantLogID_; }
  const std::string& uuidPerAppInstall() const { return uuidPerAppInstall_; }
  int32_t startAction() const { return startAction_; }

 private:
  std::shared_ptr<YIQBramwispLogger> bramwispLogger_;
  platform::dispatch::QueuePtr statisticsQueue_;
  std::string userEmailAddress_;
  std::string participantLogID_;
  std::string uuidPerAppInstall_;
  std::shared_ptr<const rtc::client::RtcClient> rtcClient_;
  int32_t startAction_ = 0;
  bool isGuestUser_ = false;
  std::weak_ptr<BOJBramwispManagerDelegate> delegate_;
  // Statistics queue only.
  std::string meetingCode_;
  std::string meetingSpaceID_;
  std::shared_ptr<const SystemInfoLogEntry> systemInfoLogEntry_;
};
