#include "orvandakit/Services/ParticipantsManager/ParticipantsManagerMeeting.h"

#include "orvandakit/VoskKitShim/API/Meeting.h"
#include "protos/wire/communication/media/viewer/viewer.pb.h"
#include "protos/wire/zintra/rtc/meetings/v1/meeting_resources.pb.h"
#include "tolvaneskit/Call/BOJCallReporters.h"
#include "voskkit/Signaling/Collections/WDFCollectionsImpl.h"
#include "voskkit/Signaling/Collections/WDFHandRaiseCollectionImpl.h"
#include "voskkit/Signaling/WDFCollections.h"

namespace {

using participants_manager_deps::DeviceRecordRef;
using participants_manager_deps::DisplayInfo;

Error missingCollectionError() { return Error("ParticipantsManager", -1); }

Promise<Void> toVoid(const Promise<WDFRequestResult>& request) {
  return request.then(platform::dispatch::DispatchQueue::main(), [](const WDFRequestResult&) {});
}

class MeetingModelAdapter final : public participants_manager_deps::MeetingModel {
 public:
  explicit MeetingModelAdapter(std::shared_ptr<Meeting> meeting) : meeting_(std::move(meeting)) {}

  std::shared_ptr<PSPublisher> meetingPublisher() const override { return meeting_; }
  std::shared_ptr<PSPublisher> collectionsPublisher() const override { return collectionsImpl(); }
  std::shared_ptr<PSPublisher> deviceCollection() const override {
    auto collections = meeting_->collections();
    return collections ? collections->deviceCollection() : nullptr;
  }
  std::shared_ptr<PSPublisher> spaceCollection() const override {
    auto collections = meeting_->collections();
    return collections ? collections->spaceCollection() : nullptr;
  }
  std::shared_ptr<PSPublisher> handRaiseCollection() const override {
    auto collections = meeting_->collections();
    return collections ? collections->handRaiseCollection() : nullptr;
  }
  std::shared_ptr<PSPublisher> videoCapture() const override { return nullptr; }
  std::shared_ptr<PSPublisher> displayInfoCollection() const override { return nullptr; }
  std::shared_ptr<PSPublisher> videoAssignmentCollection() const override { return nullptr; }
  std::shared_ptr<PSPublisher> viewerParticipantsCollection() const override { return nullptr; }

  DeviceRecordRef localDevice() const override { return meeting_->localDevice(); }
  std::vector<DeviceRecordRef> joinedDevices() const override {
    auto collections = meeting_->collections();
    if (!collections || !collections->deviceCollection()) return {};
    return collections->deviceCollection()->joinedDevices();
  }
  bool areCollectionsLoaded() const override {
    auto collections = collectionsImpl();
    return collections && collections->isLoaded();
  }
  bool isParticipantMuted(const std::string& deviceID, int32_t mediaType) const override {
    return meeting_->isParticipantMuted(deviceID, mediaType);
  }
  bool isVideoCroppable(const std::string& deviceID) const override { return meeting_->isVideoCroppable(deviceID); }
  std::optional<std::string> presenterDeviceID() const override {
    auto collections = meeting_->collections();
    auto space = collections && collections->spaceCollection() ? collections->spaceCollection()->resource() : nullptr;
    if (!space) return std::nullopt;
    return space->call_info().presenter().presenter_device_id();
  }
  std::optional<double> handRaiseDate(const std::string& deviceID) const override {
    auto hands = handRaisesImpl();
    if (!hands) return std::nullopt;
    auto found = hands->resources().find(deviceID);
    if (found == hands->resources().end() || !found->second) return std::nullopt;
    const auto& time = found->second->hand_raise_time();
    return static_cast<double>(time.seconds()) + time.nanos() / 1e9;
  }
  std::vector<std::vector<int64_t>> videoAssignmentTiles() const override { return {}; }
  std::optional<DisplayInfo> displayInfo(const std::string&) const override { return std::nullopt; }
  std::optional<int64_t> viewerParticipantCount(const std::string&) const override { return std::nullopt; }

  void clearPendingRemoteMuteRequests() override { meeting_->clearPendingRemoteMuteRequests(); }
  void requestVideoLayout() override {
    meeting_->requestVideoLayout(communication::media::viewer::SetVideoLayoutRequest());
  }
  void endTracerSection(int32_t section) override {
    if (auto tracer = meeting_->tracer()) tracer->endSection(section);
  }
  Promise<Void> muteAudio(const std::string& deviceID) override { return meeting_->muteAudio(deviceID); }
  Promise<Void> eject(const std::string& deviceID) override { return meeting_->eject(deviceID); }
  Promise<Void> blockUser(const std::string& deviceID) override { return meeting_->blockUser(deviceID); }
  Promise<Void> promoteToCohost(const std::string& deviceID) override {
    auto devices = devicesOrNull();
    if (!devices) return Promise<Void>::withError(missingCollectionError());
    return toVoid(devices->promoteDeviceToCohost(deviceID));
  }
  Promise<Void> demoteFromCohost(const std::string& deviceID) override {
    auto devices = devicesOrNull();
    if (!devices) return Promise<Void>::withError(missingCollectionError());
    return toVoid(devices->demoteDeviceFromCohost(deviceID));
  }
  Promise<Void> pairToRoom(const std::optional<std::string>& roomDeviceID) override {
    auto devices = devicesOrNull();
    auto local = meeting_->localDevice();
    if (!devices || !local) return Promise<Void>::withError(missingCollectionError());
    zintra::rtc::meetings::v1::MeetingDevice update;
    update.set_meeting_device_id(local->meeting_device_id());
    update.set_paired_room_device_id(roomDeviceID.value_or(""));
    return toVoid(devices->update(update, {"paired_room_device_id"}));
  }
  Promise<Void> createHandRaise() override {
    auto hands = handRaisesImpl();
    if (!hands) return Promise<Void>::withError(missingCollectionError());
    return hands->createHandRaise().then(platform::dispatch::DispatchQueue::main(), [](const WDFHandRaiseRef&) {});
  }
  Promise<Void> removeHandRaise(const std::string& deviceID, bool isLocal) override {
    auto hands = handRaisesImpl();
    if (!hands) return Promise<Void>::withError(missingCollectionError());
    return hands->removeHandRaiseForDeviceID(deviceID, isLocal);
  }
  Promise<Void> clearHandRaises() override {
    auto hands = handRaisesImpl();
    if (!hands) return Promise<Void>::withError(missingCollectionError());
    return hands->clearHandRaises();
  }

 private:
  std::shared_ptr<WDFCollectionsImpl> collectionsImpl() const {
    return std::dynamic_pointer_cast<WDFCollectionsImpl>(meeting_->collections());
  }
  std::shared_ptr<WDFHandRaiseCollectionImpl> handRaisesImpl() const {
    auto collections = meeting_->collections();
    return collections ? std::dynamic_pointer_cast<WDFHandRaiseCollectionImpl>(collections->handRaiseCollection())
                       : nullptr;
  }
  std::shared_ptr<WDFDeviceCollection> devicesOrNull() const {
    auto collections = meeting_->collections();
    return collections ? collections->deviceCollection() : nullptr;
  }

  const std::shared_ptr<Meeting> meeting_;
};

}  // namespace

std::shared_ptr<participants_manager_deps::MeetingModel> ParticipantsManagerMeetingModel(
    std::shared_ptr<Meeting> meeting) {
  if (!meeting) return nullptr;
  return std::make_shared<MeetingModelAdapter>(std::move(meeting));
}
