#pragma once

// Fakes of the participants manager's neighbours, and a recorder of what
// the manager publishes, in order.

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/PubSub/PSObject.h"
#include "orvandakit/Services/CallContextService/CallExperiments.h"
#include "orvandakit/Services/ImpressionService/ImpressionService.h"
#include "orvandakit/Services/MeetingSpaceMonitor/MeetingSpaceMonitor.h"
#include "orvandakit/Services/ParticipantsManager/ParticipantsManagerEvents.h"
#include "orvandakit/Services/ParticipantsManager/ParticipantsManagerNeighbours.h"
#include "platform/dispatch/MainRunLoop.h"
#include "protos/wire/zintra/rtc/meetings/v1/meeting_resources.pb.h"

namespace participants_manager_testing {

using Device = zintra::rtc::meetings::v1::MeetingDevice;

inline std::shared_ptr<const Device> device(const std::string& id, const std::string& name = "",
                                            Device::JoinState joinState = Device::JOINED) {
  auto record = std::make_shared<Device>();
  record->set_meeting_device_id(id);
  record->set_display_name(name);
  record->set_join_state(joinState);
  record->set_joined(joinState == Device::JOINED);
  record->set_meeting_role(zintra::rtc::meetings::v1::CONTRIBUTOR);
  return record;
}

// A request that the test settles.
struct PendingRequest {
  std::string name;
  Promise<Void> promise;
};

class FakeMeeting final : public participants_manager_deps::MeetingModel {
 public:
  std::shared_ptr<PSObject> meeting = std::make_shared<PSObject>();
  std::shared_ptr<PSObject> collections = std::make_shared<PSObject>();
  std::shared_ptr<PSObject> devices = std::make_shared<PSObject>();
  std::shared_ptr<PSObject> space = std::make_shared<PSObject>();
  std::shared_ptr<PSObject> hands = std::make_shared<PSObject>();
  std::shared_ptr<PSObject> displayInfos = std::make_shared<PSObject>();
  std::shared_ptr<PSObject> assignments = std::make_shared<PSObject>();
  std::shared_ptr<PSObject> viewers = std::make_shared<PSObject>();

  std::shared_ptr<const Device> local;
  std::vector<std::shared_ptr<const Device>> joined;
  bool loaded = true;
  std::set<std::pair<std::string, int32_t>> muted;
  std::set<std::string> uncroppable;
  std::optional<std::string> presenter;
  std::map<std::string, double> handRaises;
  std::vector<std::vector<int64_t>> tiles;
  std::map<std::string, participants_manager_deps::DisplayInfo> infos;
  int clearedMuteRequests = 0;
  int videoLayoutRequests = 0;
  std::vector<PendingRequest> requests;

  std::shared_ptr<PSPublisher> meetingPublisher() const override { return meeting; }
  std::shared_ptr<PSPublisher> collectionsPublisher() const override { return collections; }
  std::shared_ptr<PSPublisher> deviceCollection() const override { return devices; }
  std::shared_ptr<PSPublisher> spaceCollection() const override { return space; }
  std::shared_ptr<PSPublisher> handRaiseCollection() const override { return hands; }
  std::shared_ptr<PSPublisher> videoCapture() const override { return nullptr; }
  std::shared_ptr<PSPublisher> displayInfoCollection() const override { return displayInfos; }
  std::shared_ptr<PSPublisher> videoAssignmentCollection() const override { return assignments; }
  std::shared_ptr<PSPublisher> viewerParticipantsCollection() const override { return viewers; }

  participants_manager_deps::DeviceRecordRef localDevice() const override { return local; }
  std::vector<participants_manager_deps::DeviceRecordRef> joinedDevices() const override { return joined; }
  bool areCollectionsLoaded() const override { return loaded; }
  bool isParticipantMuted(const std::string& id, int32_t mediaType) const override {
    return muted.contains({id, mediaType});
  }
  bool isVideoCroppable(const std::string& id) const override { return !uncroppable.contains(id); }
  std::optional<std::string> presenterDeviceID() const override { return presenter; }
  std::optional<double> handRaiseDate(const std::string& id) const override {
    auto found = handRaises.find(id);
    if (found == handRaises.end()) return std::nullopt;
    return found->second;
  }
  std::vector<std::vector<int64_t>> videoAssignmentTiles() const override { return tiles; }
  std::optional<participants_manager_deps::DisplayInfo> displayInfo(const std::string& id) const override {
    auto found = infos.find(id);
    if (found == infos.end()) return std::nullopt;
    return found->second;
  }
  std::optional<int64_t> viewerParticipantCount(const std::string&) const override { return std::nullopt; }

  void clearPendingRemoteMuteRequests() override { ++clearedMuteRequests; }
  void requestVideoLayout() override { ++videoLayoutRequests; }
  void endTracerSection(int32_t) override {}
  Promise<Void> muteAudio(const std::string& id) override { return request("mute " + id); }
  Promise<Void> eject(const std::string& id) override { return request("eject " + id); }
  Promise<Void> blockUser(const std::string& id) override { return request("block " + id); }
  Promise<Void> promoteToCohost(const std::string& id) override { return request("promote " + id); }
  Promise<Void> demoteFromCohost(const std::string& id) override { return request("demote " + id); }
  Promise<Void> pairToRoom(const std::optional<std::string>& id) override {
    return request("pair " + id.value_or("none"));
  }
  Promise<Void> createHandRaise() override { return request("raise"); }
  Promise<Void> removeHandRaise(const std::string& id, bool isLocal) override {
    return request(std::string(isLocal ? "lowerOwn " : "lower ") + id);
  }
  Promise<Void> clearHandRaises() override { return request("clearHands"); }

  // Settles the oldest open request.
  void settle(bool succeed) {
    PendingRequest next = requests.front();
    requests.erase(requests.begin());
    if (succeed) {
      next.promise.resolve();
    } else {
      next.promise.reject(Error("meeting", 7));
    }
    platform::dispatch::MainRunLoop::runUntilIdle();
  }

 private:
  Promise<Void> request(std::string name) {
    Promise<Void> promise;
    requests.push_back({std::move(name), promise});
    return promise;
  }
};

class FakeAVMuteState final : public participants_manager_deps::AVMuteState, public PSObject {
 public:
  bool audioEnabled = true;
  bool videoMuted = false;
  bool isAudioEnabled() const override { return audioEnabled; }
  void setIsAudioEnabledByUser(bool enabled) override { audioEnabled = enabled; }
  bool isVideoMuted() const override { return videoMuted; }
  void muteVideoChosenByUser() override { videoMuted = true; }
};

class FakePermissions final : public participants_manager_deps::PermissionManager {
 public:
  bool isMicrophoneAuthorized() const override { return true; }
};

class FakeLatencyMarks final : public participants_manager_deps::LatencyMarkReporter {
 public:
  std::vector<int32_t> marks;
  void addLatencyMark(int32_t mark) override { marks.push_back(mark); }
};

class FakeFlags final : public participants_manager_deps::ExperimentFlags {
 public:
  bool viewerMeetings = false;
  bool joiningAsPassiveViewer = false;
  bool voskLive = false;
  bool pairing = false;
  bool roomCheckIn = false;
  bool isJoinViewerEnabledMeetingEnabled() const override { return viewerMeetings; }
  bool isJoiningAsPassiveViewerEnabled() const override { return joiningAsPassiveViewer; }
  bool isVoskLiveEnabled() const override { return voskLive; }
  bool isPairingV1Enabled() const override { return pairing; }
  bool isRoomCheckInEnabled() const override { return roomCheckIn; }
};

class FakeCallExperiments final : public CallExperiments {
 public:
  bool autoMuteVideo = false;
  int64_t autoMuteThreshold = 0;
  bool signals = false;
  bool isMediaPipeVideoProcessingEnabled() const override { return false; }
  bool isVantrelEnabled() const override { return false; }
  bool shouldLogStatsToSupportServer() const override { return false; }
  bool disableVideoOnBackgroundOnly() const override { return false; }
  bool arePronounsMilestone1Enabled() const override { return true; }
  bool isAutoMuteVideoEnabled() const override { return autoMuteVideo; }
  int64_t autoMuteVideoParticipantCountThreshold() const override { return autoMuteThreshold; }
  bool areSignalsEnabled() const override { return signals; }
};

class RecordingImpressions final : public ImpressionReporter {
 public:
  std::vector<std::string> entries;
  void reportImpression(int32_t impression) override { entries.push_back(std::to_string(impression)); }
  void reportImpressionWithAdditionalData(int32_t impression, const std::string& data) override {
    entries.push_back(std::to_string(impression) + ":" + data);
  }
};

class FakeSpaceMonitor final : public MeetingSpaceMonitor, public PSObject {
 public:
  std::optional<MeetingSpace> space;
  std::optional<MeetingSpace> meetingSpace() const override { return space; }
};

// The manager's events as short texts, in publication order.
class ManagerEventLog {
 public:
  explicit ManagerEventLog(PSPublisher& manager) {
    add<ParticipantJoinedEvent>(manager, [](const auto& e) { return "joined " + e.participant()->id(); });
    add<ParticipantLeftEvent>(manager, [](const auto& e) {
      static const char* names[] = {"userEnded", "ejected", "unknown"};
      return "left " + e.participant()->id() + " " + names[static_cast<int>(e.reason())];
    });
    add<ParticipantsAndViewersCountChangedEvent>(manager,
                                                 [](const auto& e) { return "count " + std::to_string(e.count()); });
    add<ParticipantsCompositionChangedEvent>(manager, [](const auto&) { return std::string("composition"); });
    add<PresentingParticipantChangedEvent>(manager, [](const auto& e) {
      return "presenter " + (e.previousPresenter() ? e.previousPresenter()->id() : std::string("-")) + " -> " +
             (e.participant() ? e.participant()->id() : std::string("-"));
    });
    add<MeetingBecameLargeEvent>(manager, [](const auto&) { return std::string("large"); });
    add<PassiveViewerCountChangedEvent>(manager, [](const auto&) { return std::string("viewers"); });
    add<ParticipantsInitialSyncCompleteEvent>(manager, [](const auto&) { return std::string("synced"); });
    add<ParticipantHandRaiseStatusChangedEvent>(manager, [](const auto& e) {
      return "hand " + e.participant()->id() + (e.participant()->isHandRaised() ? " up" : " down");
    });
    add<ModeratorLoweredLocalParticipantHandEvent>(manager, [](const auto&) { return std::string("hostLoweredMine"); });
    add<LocalParticipantWasMutedEvent>(manager, [](const auto& e) {
      const auto& s = e.source();
      if (auto* r = std::get_if<LocalParticipantWasMutedEvent::RemoteParticipant>(&s)) {
        return "mutedBy " + r->displayName.value_or("?");
      }
      if (auto* b = std::get_if<LocalParticipantWasMutedEvent::BulkMute>(&s)) {
        return "bulkMutedBy " + b->displayName.value_or("?") + " +" + std::to_string(b->remoteParticipantsCount);
      }
      return std::string("mutedLargeMeeting");
    });
    add<UserAutoMutedEvent>(manager, [](const auto& e) {
      return std::string("autoMuted audio=") + (e.audio() ? "1" : "0") + " video=" + (e.video() ? "1" : "0");
    });
    add<MutedRemoteParticipantEvent>(manager, [](const auto& e) { return "mutedRemote " + e.muteeDisplayName(); });
    add<LoweredOtherParticipantHandEvent>(manager,
                                          [](const auto& e) { return "loweredOther " + e.participant()->id(); });
    add<ParticipantsCohostStatusChangedEvent>(manager, [](const auto& e) {
      auto join = [](const std::optional<std::set<std::string>>& ids) {
        if (!ids) return std::string("-");
        std::string out;
        for (const auto& id : *ids) out += (out.empty() ? "" : ",") + id;
        return out;
      };
      return "cohosts +" + join(e.promotedParticipants()) + " -" + join(e.demotedParticipants());
    });
    add<ParticipantParticipationStateChangedEvent>(manager, [](const auto& e) {
      return "away " + e.participant()->id() + (e.participant()->isAway() ? " yes" : " no");
    });
    add<LocalParticipantPassiveViewerRoleChangedEvent>(manager, [](const auto& e) {
      return std::string("localViewer ") + (e.isPassiveViewer() ? "yes" : "no");
    });
    add<ParticipantsPairingStateChangedEvent>(manager, [](const auto& e) {
      return "pairing " + std::to_string(e.participants().size());
    });
    add<LocalPairedRoomLeftEvent>(manager, [](const auto&) { return std::string("pairedRoomLeft"); });
  }

  std::vector<std::string> take() {
    platform::dispatch::MainRunLoop::runUntilIdle();
    return std::exchange(entries_, {});
  }

 private:
  template <class E, class F>
  void add(PSPublisher& manager, F describe) {
    manager.addSubscriber<E>(subscriber_, [this, describe](PSObject&, const E& e) { entries_.push_back(describe(e)); });
  }

  std::shared_ptr<PSObject> subscriber_ = std::make_shared<PSObject>();
  std::vector<std::string> entries_;
};

}  // namespace participants_manager_testing
