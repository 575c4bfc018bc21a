#pragma once

// What the participants manager needs of the services around it, in the
// narrow form it uses them. The call scope binds adapters over the meeting,
// its collections and call, the AV mute state and the experiments; tests
// bind fakes. All of them are used on the main queue only.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/Async/Promise.h"
#include "app/Async/Void.h"
#include "app/PubSub/PSPublisher.h"

namespace zintra::rtc::meetings::v1 {
class MeetingDevice;
}

namespace participants_manager_deps {

using DeviceRecord = zintra::rtc::meetings::v1::MeetingDevice;
using DeviceRecordRef = std::shared_ptr<const DeviceRecord>;

// One livestream viewer's display information.
struct DisplayInfo {
  std::string displayName;
  std::optional<std::string> avatarURL;
};

// The meeting, its call and its collections.
class MeetingModel {
 public:
  virtual ~MeetingModel() = default;

  // Publishers of the events the manager follows; null when the meeting has
  // no such object at the moment of the question.
  // The meeting itself: the call's media events and WDFMeetingJoinedEvent.
  virtual std::shared_ptr<PSPublisher> meetingPublisher() const = 0;
  // WDFCollectionsInitialSyncCompleteEvent.
  virtual std::shared_ptr<PSPublisher> collectionsPublisher() const = 0;
  virtual std::shared_ptr<PSPublisher> deviceCollection() const = 0;
  virtual std::shared_ptr<PSPublisher> spaceCollection() const = 0;
  virtual std::shared_ptr<PSPublisher> handRaiseCollection() const = 0;
  virtual std::shared_ptr<PSPublisher> videoCapture() const = 0;
  virtual std::shared_ptr<PSPublisher> displayInfoCollection() const = 0;
  virtual std::shared_ptr<PSPublisher> videoAssignmentCollection() const = 0;
  virtual std::shared_ptr<PSPublisher> viewerParticipantsCollection() const = 0;

  // ---- State ----
  virtual DeviceRecordRef localDevice() const = 0;
  virtual std::vector<DeviceRecordRef> joinedDevices() const = 0;
  virtual bool areCollectionsLoaded() const = 0;
  // |mediaType|: 0 audio, 1 video.
  virtual bool isParticipantMuted(const std::string& deviceID, int32_t mediaType) const = 0;
  virtual bool isVideoCroppable(const std::string& deviceID) const = 0;
  // Nullopt while the space is unknown; "" while nobody presents.
  virtual std::optional<std::string> presenterDeviceID() const = 0;
  // Seconds since 1970 of the stored hand raise of |deviceID|.
  virtual std::optional<double> handRaiseDate(const std::string& deviceID) const = 0;
  // The tile participant ids of each video assignment, in tile order.
  virtual std::vector<std::vector<int64_t>> videoAssignmentTiles() const = 0;
  virtual std::optional<DisplayInfo> displayInfo(const std::string& participantID) const = 0;
  virtual std::optional<int64_t> viewerParticipantCount(const std::string& resourceID) const = 0;

  // ---- Requests ----
  virtual void clearPendingRemoteMuteRequests() = 0;
  virtual void requestVideoLayout() = 0;
  virtual void endTracerSection(int32_t section) = 0;
  virtual Promise<Void> muteAudio(const std::string& deviceID) = 0;
  virtual Promise<Void> eject(const std::string& deviceID) = 0;
  virtual Promise<Void> blockUser(const std::string& deviceID) = 0;
  virtual Promise<Void> promoteToCohost(const std::string& deviceID) = 0;
  virtual Promise<Void> demoteFromCohost(const std::string& deviceID) = 0;
  // Nullopt unpairs.
  virtual Promise<Void> pairToRoom(const std::optional<std::string>& roomDeviceID) = 0;
  virtual Promise<Void> createHandRaise() = 0;
  virtual Promise<Void> removeHandRaise(const std::string& deviceID, bool isLocal) = 0;
  virtual Promise<Void> clearHandRaises() = 0;
};

// The local audio and video state the user chose. Publishes
// AudioStateChangedEvent and VideoStateChangedEvent.
class AVMuteState : public virtual PSPublisher {
 public:
  virtual bool isAudioEnabled() const = 0;
  virtual void setIsAudioEnabledByUser(bool enabled) = 0;
  virtual bool isVideoMuted() const = 0;
  virtual void muteVideoChosenByUser() = 0;
};

class PermissionManager {
 public:
  virtual ~PermissionManager() = default;
  virtual bool isMicrophoneAuthorized() const = 0;
};

class LatencyMarkReporter {
 public:
  virtual ~LatencyMarkReporter() = default;
  virtual void addLatencyMark(int32_t mark) = 0;
};

// Device and user experiment flags, read at each use.
class ExperimentFlags {
 public:
  virtual ~ExperimentFlags() = default;
  virtual bool isJoinViewerEnabledMeetingEnabled() const = 0;
  virtual bool isJoiningAsPassiveViewerEnabled() const = 0;
  virtual bool isVoskLiveEnabled() const = 0;
  virtual bool isPairingV1Enabled() const = 0;
  virtual bool isRoomCheckInEnabled() const = 0;
};

}  // namespace participants_manager_deps
