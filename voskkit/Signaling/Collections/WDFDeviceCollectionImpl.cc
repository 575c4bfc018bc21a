#include "voskkit/Signaling/Collections/WDFDeviceCollectionImpl.h"

#include <google/protobuf/util/message_differencer.h>
#include <openssl/evp.h>

#include <cstdlib>
#include <set>

#include "app/Logging/EUKLog.h"
#include "protos/wire/com/zintra/wolk/mediaengines/sdk/video_call_options.pb.h"
#include "protos/wire/zintra/rtc/meetings/v1/meeting_device_service.pb.h"
#include "protos/wire/zintra/rtc/meetings/v1/meeting_resources.pb.h"
#include "protos/wire/zintra/rtc/meetings/v1/meeting_space_service.pb.h"
#include "protos/wire/zintra/rtc/meetings/v1/push_notifications.pb.h"
#include "voskkit/Meeting/WDFMeetingLeaveHandler.h"
#include "voskkit/Values/WDFMeetingInfo.h"

namespace v1 = zintra::rtc::meetings::v1;

namespace {

constexpr char kDeviceServicePrefix[] = "/zintra.rtc.meetings.v1.MeetingDeviceService/";

std::string deviceCollectionPath(const char* method) { return std::string(kDeviceServicePrefix) + method; }

bool deviceCollectionEqual(const v1::MeetingDevice& a, const v1::MeetingDevice& b) {
  return google::protobuf::util::MessageDifferencer::Equals(a, b);
}

// Lower-case hex MD5 of |text|: the client id the server expects.
std::string deviceCollectionMD5Hex(const std::string& text) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (EVP_Digest(text.data(), text.size(), digest, &length, EVP_md5(), nullptr) != 1) return {};
  static const char kHex[] = "0123456789abcdef";
  std::string out;
  for (unsigned int i = 0; i < length; ++i) {
    out.push_back(kHex[digest[i] >> 4]);
    out.push_back(kHex[digest[i] & 0xf]);
  }
  return out;
}

std::vector<WDFResourceRef> deviceCollectionResources(const std::vector<WDFMeetingDeviceRef>& devices) {
  return std::vector<WDFResourceRef>(devices.begin(), devices.end());
}

template <class Devices>
std::vector<WDFMeetingDeviceRef> deviceCollectionRefs(const Devices& devices) {
  std::vector<WDFMeetingDeviceRef> out;
  for (const v1::MeetingDevice& device : devices) out.push_back(std::make_shared<const v1::MeetingDevice>(device));
  return out;
}

}  // namespace

std::optional<std::string> WDFPreferredLanguageTag() {
  for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    if (!value || !*value) continue;
    std::string tag(value);
    tag = tag.substr(0, tag.find(':'));
    tag = tag.substr(0, tag.find('.'));
    tag = tag.substr(0, tag.find('@'));
    if (tag.empty() || tag == "C" || tag == "POSIX") continue;
    for (char& c : tag) {
      if (c == '_') c = '-';
    }
    // Only a plain tag may become a header value.
    bool plain = true;
    for (char c : tag) {
      if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-') plain = false;
    }
    if (plain) return tag;
  }
  return std::nullopt;
}

WDFDeviceCollectionImpl::WDFDeviceCollectionImpl(Params params,
                                                 std::shared_ptr<WDFStatefulHeaderManager> statefulHeaderManager)
    : WDFCollectionImpl(std::move(params)), statefulHeaderManager_(std::move(statefulHeaderManager)) {}

std::weak_ptr<WDFDeviceCollectionImpl> WDFDeviceCollectionImpl::weakDeviceSelf() {
  return std::static_pointer_cast<WDFDeviceCollectionImpl>(shared_from_this());
}

std::vector<WDFMeetingDeviceRef> WDFDeviceCollectionImpl::joinedDevices() const {
  std::vector<WDFMeetingDeviceRef> out;
  for (const auto& [id, device] : resources_) {
    if (device->joined()) out.push_back(device);
  }
  return out;
}

// ---- Create ----

void WDFDeviceCollectionImpl::addDeviceSupportedFeatures(v1::MeetingDevice& device) const {
  device.clear_features();
  if (videoCallOptions()->enable_breakout_rooms()) device.add_features(v1::MeetingDevice::FEATURE_BREAKOUT_ROOMS);
}

void WDFDeviceCollectionImpl::addDeviceClientCapabilities(v1::MeetingDevice& device) const {
  device.clear_client_capabilities();
  const WDFMeetingInfo* info = meetingInfo().get();
  if (videoCallOptions()->enable_audio_video_locks()) {
    device.add_client_capabilities(v1::MeetingDevice::CLIENT_CAPABILITY_AUDIO_VIDEO_LOCKS);
  }
  if (info && info->areClientSidePronounsEnabled) {
    device.add_client_capabilities(v1::MeetingDevice::CLIENT_CAPABILITY_PRONOUNS_VISIBLE);
  }
  device.add_client_capabilities(v1::MeetingDevice::CLIENT_CAPABILITY_HOST_MANAGEMENT);
  if (info && info->isClientSideEncryptionEnabled) {
    device.add_client_capabilities(v1::MeetingDevice::CLIENT_CAPABILITY_CLIENT_SIDE_ENCRYPTION);
  }
  if (info && info->canJoinViewerEnabledMeeting) {
    device.add_client_capabilities(v1::MeetingDevice::CLIENT_CAPABILITY_VIEWER_INDICATORS);
  }
  if (info && info->canJoinAsPassiveViewer) {
    device.add_client_capabilities(v1::MeetingDevice::CLIENT_CAPABILITY_VIEWER_ROLE);
  }
}

Promise<WDFMeetingDeviceRef> WDFDeviceCollectionImpl::createForMeetingSpaceID(const std::string& meetingSpaceID,
                                                                              const std::string& cloudMediaSessionID,
                                                                              int32_t joinState,
                                                                              const std::string& inviteID,
                                                                              std::optional<std::string> displayName) {
  EUK_LOG_INFO("Creating meeting device.");
  v1::CreateMeetingDeviceRequest request;
  request.set_meeting_space_id(meetingSpaceID);
  if (meetingInfo() && meetingInfo()->uuidPerAppInstall && !meetingInfo()->uuidPerAppInstall->empty()) {
    request.set_client_id(deviceCollectionMD5Hex(*meetingInfo()->uuidPerAppInstall));
  }
  request.set_invite_id(inviteID);
  v1::MeetingDevice* device = request.mutable_meeting_device();
  addDeviceSupportedFeatures(*device);
  addDeviceClientCapabilities(*device);
  device->set_cloud_session_id(cloudMediaSessionID);
  device->set_join_state(static_cast<v1::MeetingDevice::JoinState>(joinState));
  if (displayName && !displayName->empty()) device->set_display_name(*displayName);

  std::optional<WDFToken> token = statefulHeaderManager_ ? statefulHeaderManager_->currentToken() : std::nullopt;
  if (token && !token->token.empty()) {
    EUK_LOG_INFO("Found valid meeting token.");
    reportImpression(kWDFImpressionMeetingDeviceAddRequestHasToken);
  } else {
    EUK_LOG_INFO("GRPC client has no meeting token.");
    reportImpression(kWDFImpressionMeetingDeviceAddRequestNoToken);
  }
  reportImpression(kWDFImpressionCreateMeetingDeviceAttempted);

  Promise<WDFMeetingDeviceRef> promise;
  EUK_LOG_INFO("VoskKit signpost begin: %s", "CreateDevice");
  auto weakSelf = weakDeviceSelf();
  sendRequest<v1::MeetingDevice>(
      deviceCollectionPath("CreateMeetingDevice"), request, meetingInfo() ? meetingInfo()->retryPolicy
                                                                         : WDFRequestRetryPolicy::defaultRetryPolicy(),
      WDFVersionPolicy::kApplyNewer, [weakSelf, promise](std::optional<WDFRequestResult> result, std::optional<Error> error) {
        EUK_LOG_INFO("VoskKit signpost end: %s", "CreateDevice");
        auto self = weakSelf.lock();
        auto created = resultData<v1::MeetingDevice>(result);
        if (!created) {
          Error failure = error ? *error : WDFMakeGRPCError(13, "No answer.");
          if (self) {
            self->reportImpressionWithAdditionalData(kWDFImpressionCreateMeetingDeviceError,
                                                     WDFErrorDescription(failure));
          }
          promise.reject(std::move(failure));
          return;
        }
        if (self) {
          self->reportImpression(kWDFImpressionCreateMeetingDeviceSuccess);
          self->localDevice_ = created;
          self->resources_[created->meeting_device_id()] = created;
        }
        promise.resolve(created);
      });
  return promise;
}

// ---- List ----

void WDFDeviceCollectionImpl::list(const std::string& meetingSpaceID, DevicesCompletion completion) {
  EUK_LOG_INFO("Listing meeting devices in the meeting space %@", meetingSpaceID);
  v1::ListMeetingDevicesRequest request;
  request.set_meeting_space_id(meetingSpaceID);
  reportImpression(kWDFImpressionListMeetingDevicesAttempted);
  EUK_LOG_INFO("VoskKit signpost begin: %s", "ListDevices");
  auto weakSelf = weakDeviceSelf();
  sendRequest<v1::ListMeetingDevicesResponse>(
      deviceCollectionPath("ListMeetingDevices"), request, WDFRequestRetryPolicy::noRetryPolicy(),
      WDFVersionPolicy::kApplyNewer,
      [weakSelf, meetingSpaceID, completion = std::move(completion)](std::optional<WDFRequestResult> result,
                                                                     std::optional<Error> error) {
        EUK_LOG_INFO("VoskKit signpost end: %s", "ListDevices");
        auto self = weakSelf.lock();
        auto response = resultData<v1::ListMeetingDevicesResponse>(result);
        std::vector<WDFMeetingDeviceRef> devices;
        if (response) devices = deviceCollectionRefs(response->meeting_devices());
        if (self) {
          if (!response) {
            self->reportImpression(WDFIsServerError(error) ? kWDFImpressionListMeetingDevicesServerError
                                                           : kWDFImpressionListMeetingDevicesClientError);
            EUK_LOG_ERROR("Failed to list meeting devices for meetingSpaceID %@. %@", meetingSpaceID,
                          error ? WDFErrorDescription(*error) : std::string());
          } else {
            EUK_LOG_INFO("Request to list meeting devices succeeded. Meeting space: %@", meetingSpaceID);
            self->reportImpression(kWDFImpressionListMeetingDevicesSuccess);
            self->processDevices(devices);
          }
        }
        if (completion) completion(std::move(devices), response ? std::nullopt : std::move(error));
      });
}

// ---- Updates ----

void WDFDeviceCollectionImpl::update(const v1::MeetingDevice& device, std::vector<std::string> maskPaths,
                                     DeviceCompletion completion) {
  std::string paths;
  for (const std::string& path : maskPaths) paths += (paths.empty() ? "" : ",") + path;
  EUK_LOG_INFO("Updating device %@ with maskPaths %@", device.meeting_device_id(), paths);
  v1::UpdateMeetingDeviceRequest request;
  *request.mutable_meeting_device() = device;
  if (!maskPaths.empty()) {
    for (const std::string& path : maskPaths) request.mutable_update_mask()->add_paths(path);
  }
  reportImpression(kWDFImpressionUpdateMeetingDeviceAttempted);
  EUK_LOG_INFO("VoskKit signpost begin: %s", "UpdateDevice");
  auto weakSelf = weakDeviceSelf();
  const std::string deviceID = device.meeting_device_id();
  sendRequest<v1::MeetingDevice>(
      deviceCollectionPath("UpdateMeetingDevice"), request,
      meetingInfo() ? meetingInfo()->retryPolicy : WDFRequestRetryPolicy::defaultRetryPolicy(),
      WDFVersionPolicy::kSequential,
      [weakSelf, deviceID, completion = std::move(completion)](std::optional<WDFRequestResult> result,
                                                              std::optional<Error> error) {
        EUK_LOG_INFO("VoskKit signpost end: %s", "UpdateDevice");
        auto self = weakSelf.lock();
        auto answer = resultData<v1::MeetingDevice>(result);
        if (self) {
          if (!answer) {
            const std::string description = error ? WDFErrorDescription(*error) : std::string();
            EUK_LOG_ERROR("Failed to update the meeting device %@. %@", deviceID, description);
            self->reportImpressionWithAdditionalData(kWDFImpressionUpdateMeetingDeviceError, description);
          } else {
            EUK_LOG_INFO("Meeting device %@ was updated.", deviceID);
            self->reportImpression(kWDFImpressionUpdateMeetingDeviceSuccess);
            if (answer->deleted()) {
              self->updateStateAndPublishEvents({}, {}, {answer});
            } else {
              self->updateStateAndPublishEvents({}, {answer}, {});
            }
          }
        }
        if (completion) completion(answer, answer ? std::nullopt : std::move(error));
      });
}

Promise<WDFRequestResult> WDFDeviceCollectionImpl::update(const v1::MeetingDevice& device,
                                                          std::vector<std::string> maskPaths) {
  Promise<WDFRequestResult> promise;
  update(device, std::move(maskPaths), [promise](WDFMeetingDeviceRef answer, std::optional<Error> error) {
    if (!answer) {
      promise.reject(error ? *error : WDFMakeGRPCError(13, "No answer."));
      return;
    }
    WDFRequestResult result;
    result.data = answer;
    promise.resolve(std::move(result));
  });
  return promise;
}

Promise<WDFRequestResult> WDFDeviceCollectionImpl::updateDevicesWithIDs(std::vector<std::string> deviceIDs,
                                                                        const v1::MeetingDevice& desiredState,
                                                                        std::vector<std::string> updateMaskPaths) {
  EUK_LOG_INFO("Updating devices %lu to %@ using update masks %lu", static_cast<unsigned long>(deviceIDs.size()),
               desiredState.ShortDebugString(), static_cast<unsigned long>(updateMaskPaths.size()));
  v1::BulkUpdateMeetingDevicesRequest request;
  request.set_meeting_space_id(meetingSpaceID());
  for (const std::string& id : deviceIDs) request.add_meeting_device_id(id);
  *request.mutable_desired_state() = desiredState;
  auto* mask = request.mutable_update_mask();  // always sent, even empty
  for (const std::string& path : updateMaskPaths) mask->add_paths(path);
  EUK_LOG_INFO("VoskKit signpost begin: %s", "UpdateDevices");
  auto weakSelf = weakDeviceSelf();
  Promise<WDFRequestResult> promise;
  sendRequest<v1::BulkUpdateMeetingDevicesResponse>(
      deviceCollectionPath("BulkUpdateMeetingDevices"), request,
      meetingInfo() ? meetingInfo()->retryPolicy : WDFRequestRetryPolicy::defaultRetryPolicy(),
      WDFVersionPolicy::kSequential, [weakSelf, promise](std::optional<WDFRequestResult> result, std::optional<Error> error) {
        EUK_LOG_INFO("VoskKit signpost end: %s", "UpdateDevices");
        auto response = resultData<v1::BulkUpdateMeetingDevicesResponse>(result);
        if (!response) {
          EUK_LOG_ERROR("Meeting devices failed to update.");
          promise.reject(error ? *error : WDFMakeGRPCError(13, "No answer."));
          return;
        }
        EUK_LOG_INFO("Meeting devices were updated successfully.");
        if (auto self = weakSelf.lock()) {
          std::vector<WDFMeetingDeviceRef> modified;
          for (const auto& item : response->response_items()) {
            if (item.has_meeting_device()) modified.push_back(std::make_shared<const v1::MeetingDevice>(item.meeting_device()));
          }
          self->updateStateAndPublishEvents({}, modified, {});
        }
        promise.resolve(*result);
      });
  return promise;
}

Promise<WDFRequestResult> WDFDeviceCollectionImpl::sendHostAction(const char* action, const std::string& methodPath,
                                                                  const std::string& deviceID, bool answerDeletes) {
  struct Texts {
    int32_t attempted, success, failure;
    const char* start;
    const char* failed;
    const char* succeeded;
  };
  static const std::map<std::string, Texts> kTexts = {
      {"promote",
       {kWDFImpressionPromoteCohostAttempted, kWDFImpressionPromoteCohostSuccess, kWDFImpressionPromoteCohostError,
        "Promoting the meeting device %@ to cohost", "Failed to promote the meeting device %@ to cohost. %@ ",
        "Meeting device %@ was promoted to cohost."}},
      {"demote",
       {kWDFImpressionDemoteCohostAttempted, kWDFImpressionDemoteCohostSuccess, kWDFImpressionDemoteCohostError,
        "Demoting the meeting device %@ from a cohost", "Failed to demote the meeting device %@ from a cohost. %@",
        "Meeting device %@ was demoted from a cohost."}},
      {"block",
       {kWDFImpressionBlockUserAttempted, kWDFImpressionBlockUserSuccess, kWDFImpressionBlockUserError,
        "Attempt to block user with deviceID %@ from rejoining the call",
        "Fail to block user with deviceID %@ from rejoining the call. The error is %@",
        "User with deviceID %@ is blocked from rejoining the call"}},
  };
  const Texts& texts = kTexts.at(action);
  EUK_LOG_INFO(EUKLogFormatParam(texts.start), deviceID);
  reportImpression(texts.attempted);
  auto weakSelf = weakDeviceSelf();
  Promise<WDFRequestResult> promise;
  auto finish = [weakSelf, promise, texts, deviceID, answerDeletes](
                    std::vector<WDFMeetingDeviceRef> devices, const std::optional<WDFRequestResult>& result,
                    std::optional<Error> error) {
    auto self = weakSelf.lock();
    if (!result) {
      Error failure = error ? *error : WDFMakeGRPCError(13, "No answer.");
      if (self) {
        EUK_LOG_ERROR(EUKLogFormatParam(texts.failed), deviceID, WDFErrorDescription(failure));
        self->reportImpressionWithAdditionalData(texts.failure, WDFErrorDescription(failure));
      }
      promise.reject(std::move(failure));
      return;
    }
    if (self) {
      EUK_LOG_INFO(EUKLogFormatParam(texts.succeeded), deviceID);
      self->reportImpression(texts.success);
      if (answerDeletes) {
        self->updateStateAndPublishEvents({}, {}, devices);
      } else {
        self->updateStateAndPublishEvents({}, devices, {});
      }
    }
    promise.resolve(*result);
  };
  const WDFRequestRetryPolicy retryPolicy =
      meetingInfo() ? meetingInfo()->retryPolicy : WDFRequestRetryPolicy::defaultRetryPolicy();
  auto forward = [finish](auto response, std::optional<WDFRequestResult> result, std::optional<Error> error) {
    std::vector<WDFMeetingDeviceRef> devices;
    if (response) devices = deviceCollectionRefs(response->meeting_devices());
    if (result && !response) error = WDFMakeGRPCError(13, "Response did not parse.");
    finish(std::move(devices), response ? result : std::nullopt, std::move(error));
  };
  if (std::string(action) == "promote") {
    v1::PromoteCohostRequest request;
    request.set_device_id(deviceID);
    sendRequest<v1::PromoteCohostResponse>(methodPath, request, retryPolicy, WDFVersionPolicy::kSequential,
                                           [forward](std::optional<WDFRequestResult> r, std::optional<Error> e) {
                                             forward(resultData<v1::PromoteCohostResponse>(r), r, std::move(e));
                                           });
  } else if (std::string(action) == "demote") {
    v1::DemoteCohostRequest request;
    request.set_device_id(deviceID);
    sendRequest<v1::DemoteCohostResponse>(methodPath, request, retryPolicy, WDFVersionPolicy::kSequential,
                                          [forward](std::optional<WDFRequestResult> r, std::optional<Error> e) {
                                            forward(resultData<v1::DemoteCohostResponse>(r), r, std::move(e));
                                          });
  } else {
    v1::BlockUserRequest request;
    request.set_device_id(deviceID);
    sendRequest<v1::BlockUserResponse>(methodPath, request, retryPolicy, WDFVersionPolicy::kSequential,
                                       [forward](std::optional<WDFRequestResult> r, std::optional<Error> e) {
                                         forward(resultData<v1::BlockUserResponse>(r), r, std::move(e));
                                       });
  }
  return promise;
}

Promise<WDFRequestResult> WDFDeviceCollectionImpl::promoteDeviceToCohost(const std::string& deviceID) {
  return sendHostAction("promote", deviceCollectionPath("PromoteCohost"), deviceID, false);
}

Promise<WDFRequestResult> WDFDeviceCollectionImpl::demoteDeviceFromCohost(const std::string& deviceID) {
  return sendHostAction("demote", deviceCollectionPath("DemoteCohost"), deviceID, false);
}

Promise<WDFRequestResult> WDFDeviceCollectionImpl::blockUser(const std::string& userID) {
  return sendHostAction("block", deviceCollectionPath("BlockUser"), userID, true);
}

// ---- Local device read ----

Promise<WDFMeetingDeviceRef> WDFDeviceCollectionImpl::getLocalDeviceWithFieldMask(const std::string& fieldMask) {
  EUK_LOG_INFO("Retrieving local device information.");
  if (!meetingInfo() || !meetingInfo()->isAckFallbackEnabled) {
    return Promise<WDFMeetingDeviceRef>::withError(Error(kWDFAckFallbackDisabledDomain, -1));
  }
  v1::GetMeetingDeviceRequest request;
  if (localDevice_) request.set_device_id(localDevice_->meeting_device_id());
  WDFGRPCMetadata headers;
  if (auto language = WDFPreferredLanguageTag()) headers.emplace("accept-language", *language);
  headers.emplace("x-qalv-fieldmask", fieldMask);
  EUK_LOG_INFO("VoskKit signpost begin: %s", "GetDevice");
  auto weakSelf = weakDeviceSelf();
  Promise<WDFMeetingDeviceRef> promise;
  sendRequest<v1::MeetingDevice>(
      deviceCollectionPath("GetMeetingDevice"), request, std::move(headers), meetingInfo()->retryPolicy,
      WDFVersionPolicy::kIgnore, [weakSelf, promise](std::optional<WDFRequestResult> result, std::optional<Error> error) {
        EUK_LOG_INFO("VoskKit signpost end: %s", "GetDevice");
        auto answer = resultData<v1::MeetingDevice>(result);
        auto self = weakSelf.lock();
        if (!answer) {
          Error failure = error ? *error : WDFMakeGRPCError(13, "No answer.");
          if (self) EUK_LOG_ERROR("Failed to retrieve information about local device: %@.", WDFErrorDescription(failure));
          promise.reject(std::move(failure));
          return;
        }
        if (self) {
          EUK_LOG_INFO("Local device information is retrieved successfully");
          if (self->localDevice_ && answer->meeting_device_id() == self->localDevice_->meeting_device_id()) {
            auto updated = std::make_shared<v1::MeetingDevice>(*self->localDevice_);
            *updated->mutable_ack_requirements() = answer->ack_requirements();
            self->localDevice_ = std::move(updated);
          }
        }
        promise.resolve(answer);
      });
  return promise;
}

// ---- Pushes and syncs ----

int64_t WDFDeviceCollectionImpl::getVersionNumberForPushNotification(const v1::MeetingsPushNotification& push) const {
  return push.has_devices_update() ? push.devices_update().sync_metadata().version() : 0;
}

void WDFDeviceCollectionImpl::applyPushNotification(const v1::MeetingsPushNotification& push) {
  const auto& update = push.devices_update();
  const long long version = static_cast<long long>(update.sync_metadata().version());
  EUK_LOG_INFO("Applying device push notification with version %lld.", version);
  std::map<std::string, WDFMeetingDeviceRef> added, modified, deleted;
  for (const v1::MeetingDevice& device : update.modified()) {
    const std::string& id = device.meeting_device_id();
    auto ref = std::make_shared<const v1::MeetingDevice>(device);
    const bool known = resources_.count(id) > 0;
    if (known && device.deleted()) {
      EUK_LOG_INFO("Push version %lld deleted device with id %@.", version, id);
      deleted[id] = ref;
    } else if (known) {
      EUK_LOG_INFO("Push version %lld modified device with id %@.", version, id);
      modified[id] = ref;
    } else if (!device.deleted()) {
      EUK_LOG_INFO("Push version %lld added device with id %@.", version, id);
      added[id] = ref;
    }
  }
  for (const std::string& id : update.deleted()) {
    auto stored = resources_.find(id);
    if (stored != resources_.end()) {
      EUK_LOG_INFO("Push version %lld deleted device with id %@.", version, id);
      deleted[id] = stored->second;
    }
    added.erase(id);
    modified.erase(id);
  }
  auto values = [](const std::map<std::string, WDFMeetingDeviceRef>& byID) {
    std::vector<WDFMeetingDeviceRef> out;
    for (const auto& [id, device] : byID) out.push_back(device);
    return out;
  };
  updateStateAndPublishEvents(values(added), values(modified), values(deleted));
}

void WDFDeviceCollectionImpl::prepareSyncRequest(v1::SyncMeetingSpaceCollectionsRequest& request,
                                                 const v1::SyncMetadata* syncMetadata) {
  auto* sub = request.mutable_devices_request();
  sub->Clear();
  if (syncMetadata) *sub->mutable_sync_metadata() = *syncMetadata;
}

const v1::SyncMetadata* WDFDeviceCollectionImpl::syncMetadataForSyncResponse(
    const v1::SyncMeetingSpaceCollectionsResponse& response) const {
  return response.devices().has_full() ? &response.devices().full().sync_metadata() : nullptr;
}

void WDFDeviceCollectionImpl::processSyncResponse(const v1::SyncMeetingSpaceCollectionsResponse& response) {
  EUK_LOG_INFO("Processing sync response.");
  processDevices(deviceCollectionRefs(response.devices().full().devices()));
}

void WDFDeviceCollectionImpl::processDevices(const std::vector<WDFMeetingDeviceRef>& devices) {
  std::set<std::string> notSeen;
  for (const auto& [id, device] : resources_) notSeen.insert(id);
  std::vector<WDFMeetingDeviceRef> added, modified, deleted;
  for (const WDFMeetingDeviceRef& device : devices) {
    const std::string& id = device->meeting_device_id();
    auto stored = resources_.find(id);
    if (stored != resources_.end()) {
      if (device->deleted()) {
        EUK_LOG_INFO("Device deleted: %@", id);
        deleted.push_back(device);
      } else if (!deviceCollectionEqual(*device, *stored->second)) {
        EUK_LOG_INFO("Device modified: %@", id);
        modified.push_back(device);
      }
    } else if (!device->deleted()) {
      EUK_LOG_INFO("Device added: %@", id);
      added.push_back(device);
    }
    notSeen.erase(id);
  }
  for (const std::string& id : notSeen) {
    EUK_LOG_INFO("Device deleted: %@", id);
    deleted.push_back(resources_.at(id));
  }
  updateStateAndPublishEvents(added, modified, deleted);
}

void WDFDeviceCollectionImpl::updateStateAndPublishEvents(const std::vector<WDFMeetingDeviceRef>& added,
                                                          const std::vector<WDFMeetingDeviceRef>& modified,
                                                          const std::vector<WDFMeetingDeviceRef>& deleted) {
  std::vector<WDFMeetingDeviceRef> joined, left;
  for (const auto& device : added) {
    if (device->joined()) joined.push_back(device);
  }
  for (const auto& device : modified) {
    auto stored = resources_.find(device->meeting_device_id());
    const bool wasJoined = stored != resources_.end() && stored->second->joined();
    if (device->joined() && !wasJoined) joined.push_back(device);
  }
  for (const auto& device : deleted) {
    auto stored = resources_.find(device->meeting_device_id());
    if (stored != resources_.end() && stored->second->joined()) left.push_back(device);
  }
  for (const auto& device : added) resources_[device->meeting_device_id()] = device;
  const std::string localID = localDevice_ ? localDevice_->meeting_device_id() : std::string();
  for (const auto& device : modified) {
    if (localDevice_ && device->meeting_device_id() == localID) {
      EUK_LOG_INFO("Local device modified event received with joinState: %d and finalStateReason: %d",
                   static_cast<int>(device->join_state()), static_cast<int>(device->final_state_reason()));
      localDevice_ = device;
    }
    resources_[device->meeting_device_id()] = device;
  }
  for (const auto& device : deleted) {
    if (localDevice_ && device->meeting_device_id() == localID) {
      EUK_LOG_INFO("Local device deleted event received with joinState: %d and finalStateReason: %d",
                   static_cast<int>(device->join_state()), static_cast<int>(device->final_state_reason()));
      localDevice_ = device;
    }
    resources_.erase(device->meeting_device_id());
  }
  if (!added.empty()) publishEvent(std::make_shared<const WDFCollectionResourcesAddedEvent>(deviceCollectionResources(added)));
  if (!modified.empty()) {
    publishEvent(std::make_shared<const WDFCollectionResourcesModifiedEvent>(deviceCollectionResources(modified)));
  }
  if (!deleted.empty()) {
    publishEvent(std::make_shared<const WDFCollectionResourcesDeletedEvent>(deviceCollectionResources(deleted)));
  }
  if (!joined.empty()) publishEvent(std::make_shared<const WDFDevicesJoinedEvent>(deviceCollectionResources(joined)));
  if (!left.empty()) publishEvent(std::make_shared<const WDFDevicesLeftEvent>(deviceCollectionResources(left)));
}

bool WDFDeviceCollectionImpl::extractResponseHeaders(const WDFGRPCMetadata& headers, WDFVersionPolicy versionPolicy) {
  const bool applied = WDFCollectionImpl::extractResponseHeaders(headers, versionPolicy);
  if (!tolvaneID_) {
    auto it = headers.find("x-qalv-meeting-debugid");
    if (it != headers.end()) tolvaneID_ = it->second;
  }
  return applied;
}

void WDFDeviceCollectionImpl::cleanUp() {
  EUK_LOG_INFO("Cleaning up, removing local device.");
  localDevice_.reset();
  WDFCollectionImpl::cleanUp();
}
