#include "voskkit/Signaling/Collections/WDFHandRaiseCollectionImpl.h"

#include <google/protobuf/empty.pb.h>

#include <algorithm>
#include <vector>

#include "app/Logging/EUKLog.h"
#include "protos/wire/zintra/rtc/meetings/v1/hand_raise_service.pb.h"
#include "protos/wire/zintra/rtc/meetings/v1/meeting_space_service.pb.h"
#include "protos/wire/zintra/rtc/meetings/v1/push_notifications.pb.h"
#include "voskkit/Meeting/WDFMeetingLeaveHandler.h"
#include "voskkit/Signaling/WDFGRPCErrors.h"
#include "voskkit/Values/WDFMeetingInfo.h"

namespace v1 = zintra::rtc::meetings::v1;

namespace {

std::string handRaiseServicePath(const char* procedure) {
  return std::string("/zintra.rtc.meetings.v1.MeetingHandRaiseService/") + procedure;
}

bool handRaiseRaisedEarlier(const v1::HandRaise* a, const v1::HandRaise* b) {
  const auto& ta = a->hand_raise_time();
  const auto& tb = b->hand_raise_time();
  return ta.seconds() != tb.seconds() ? ta.seconds() < tb.seconds() : ta.nanos() < tb.nanos();
}

}  // namespace

WDFHandRaiseCollectionImpl::WDFHandRaiseCollectionImpl(Params params)
    : WDFCollectionImpl(params),
      retryPolicy_(params.meetingInfo ? params.meetingInfo->retryPolicy : WDFRequestRetryPolicy::defaultRetryPolicy()) {}

std::weak_ptr<WDFHandRaiseCollectionImpl> WDFHandRaiseCollectionImpl::weakHandRaiseSelf() {
  return std::static_pointer_cast<WDFHandRaiseCollectionImpl>(shared_from_this());
}

Promise<WDFHandRaiseRef> WDFHandRaiseCollectionImpl::createHandRaise() {
  EUK_LOG_INFO("Attempting to create hand raise on a meeting space %@.", meetingSpaceID());
  Promise<WDFHandRaiseRef> promise;
  v1::CreateHandRaiseRequest request;
  request.set_parent(meetingSpaceID());
  reportImpression(kWDFImpressionCreateHandRaiseRequest);
  auto weakSelf = weakHandRaiseSelf();
  sendRequest<v1::HandRaise>(
      handRaiseServicePath("CreateHandRaise"), request, retryPolicy_, WDFVersionPolicy::kSequential,
      [weakSelf, promise](std::optional<WDFRequestResult> result, std::optional<Error> error) {
        auto handRaise = resultData<v1::HandRaise>(result);
        auto self = weakSelf.lock();
        if (handRaise) {
          if (self) {
            EUK_LOG_INFO("Succeeded to created hand raise for: %@", self->meetingSpaceID());
            self->reportImpression(kWDFImpressionCreateHandRaiseSuccess);
            self->addHandRaiseToCollection(handRaise);
          }
          promise.resolve(handRaise);
          return;
        }
        Error failure = error ? *error : WDFMakeGRPCError(13, "No answer.");
        if (self) {
          if (WDFIsServerError(failure)) {
            self->reportImpression(kWDFImpressionCreateHandRaiseServerError);
            EUK_LOG_ERROR("Encountered a server error on creating hand raise.");
          }
          self->reportImpression(kWDFImpressionCreateHandRaiseClientError);
          EUK_LOG_ERROR("Failed to create hand raise for: %@. Error: %@", self->meetingSpaceID(),
                        WDFErrorDescription(failure));
        }
        promise.reject(std::move(failure));
      });
  return promise;
}

Promise<Void> WDFHandRaiseCollectionImpl::removeHandRaiseForDeviceID(const std::string& deviceID, bool isLocal) {
  EUK_LOG_INFO("Attempting to remove %@ hand raise of: %@.", std::string(isLocal ? "local" : "remote"), deviceID);
  auto stored = handRaiseByDeviceID_.find(deviceID);
  if (stored == handRaiseByDeviceID_.end()) {
    EUK_LOG_INFO("Ignore request as the hand already is lowered for %@.", deviceID);
    return Promise<Void>::resolved();
  }
  Promise<Void> promise;
  v1::DeleteHandRaiseRequest request;
  request.set_name(stored->second->name());
  reportImpression(isLocal ? kWDFImpressionDeleteLocalHandRaiseRequest : kWDFImpressionDeleteRemoteHandRaiseRequest);
  auto weakSelf = weakHandRaiseSelf();
  sendRequest<google::protobuf::Empty>(
      handRaiseServicePath("DeleteHandRaise"), request, retryPolicy_, WDFVersionPolicy::kSequential,
      [weakSelf, promise, deviceID, isLocal](std::optional<WDFRequestResult> result, std::optional<Error> error) {
        auto self = weakSelf.lock();
        if (result) {
          if (self) {
            self->reportImpression(isLocal ? kWDFImpressionDeleteLocalHandRaiseSuccess
                                           : kWDFImpressionDeleteRemoteHandRaiseSuccess);
            EUK_LOG_INFO("Succeeded to remove hand raise for: %@", deviceID);
            self->removeHandRaiseFromCollection(deviceID);
          }
          promise.resolve();
          return;
        }
        Error failure = error ? *error : WDFMakeGRPCError(13, "No answer.");
        if (self) {
          if (WDFIsServerError(failure)) {
            self->reportImpression(isLocal ? kWDFImpressionDeleteLocalHandRaiseServerError
                                           : kWDFImpressionDeleteRemoteHandRaiseServerError);
            EUK_LOG_ERROR("Encountered a server error on removing hand raise.");
          }
          self->reportImpression(isLocal ? kWDFImpressionDeleteLocalHandRaiseClientError
                                         : kWDFImpressionDeleteRemoteHandRaiseClientError);
          EUK_LOG_ERROR("Failed to remove hand raise for: %@. Error: %@", deviceID, WDFErrorDescription(failure));
        }
        promise.reject(std::move(failure));
      });
  return promise;
}

Promise<Void> WDFHandRaiseCollectionImpl::clearHandRaises() {
  EUK_LOG_INFO("Attempting to clear hand raises.");
  Promise<Void> promise;
  v1::ClearHandRaisesRequest request;
  request.set_meeting_space_id(meetingSpaceID());
  reportImpression(kWDFImpressionClearHandRaisesRequest);
  auto weakSelf = weakHandRaiseSelf();
  sendRequest<v1::ClearHandRaisesResponse>(
      handRaiseServicePath("ClearHandRaises"), request, retryPolicy_, WDFVersionPolicy::kSequential,
      [weakSelf, promise](std::optional<WDFRequestResult> result, std::optional<Error> error) {
        auto self = weakSelf.lock();
        if (result) {
          if (self) {
            self->reportImpression(kWDFImpressionClearHandRaisesSuccess);
            EUK_LOG_INFO("Succeeded to clear hand raises.");
            self->handRaiseByDeviceID_.clear();
            self->deviceIDByResourceName_.clear();
          }
          promise.resolve();
          return;
        }
        Error failure = error ? *error : WDFMakeGRPCError(13, "No answer.");
        if (self) {
          self->reportImpression(kWDFImpressionClearHandRaisesFailure);
          if (WDFIsServerError(failure)) {
            self->reportImpression(kWDFImpressionClearHandRaisesServerError);
            EUK_LOG_ERROR("Encountered a server error on clearing hand raises.");
          } else {
            self->reportImpression(kWDFImpressionClearHandRaisesClientError);
            EUK_LOG_ERROR("Failed to clear hand raises. Error: %@", WDFErrorDescription(failure));
          }
        }
        promise.reject(std::move(failure));
      });
  return promise;
}

void WDFHandRaiseCollectionImpl::applyPushNotification(const v1::MeetingsPushNotification& push) {
  const auto& update = push.hand_raises_update();
  EUK_LOG_INFO("Applying hand raise push notification with version %lld .",
               static_cast<long long>(update.sync_metadata().version()));
  if (!update.resync_collection().empty()) {
    EUK_LOG_INFO("Received a flag to re-sync WDFHandRaiseCollection.");
    backendDidSignalToResync();
    return;
  }
  const bool hasDelta = update.modified_size() > 0 || update.deleted_size() > 0;
  if (hasDelta && update.has_full_collection()) {
    EUK_LOG_ERROR("Ambiguous notification containing the full collection and delta changes.");
    return;
  }
  // Deletions first: a hand raised again arrives as its old name deleted
  // and a new one added for the same device, which only fits once the old
  // one is gone.
  if (update.deleted_size() > 0) processDeletedHandRaises(update.deleted());
  if (update.modified_size() > 0) processModifiedHandRaises(update.modified());
  if (update.has_full_collection()) processFullHandRaiseCollection(update.full_collection().resources());
}

void WDFHandRaiseCollectionImpl::prepareSyncRequest(v1::SyncMeetingSpaceCollectionsRequest& request,
                                                    const v1::SyncMetadata* syncMetadata) {
  auto* sub = request.mutable_hand_raises_request();
  sub->Clear();
  if (syncMetadata) *sub->mutable_sync_metadata() = *syncMetadata;
}

void WDFHandRaiseCollectionImpl::processSyncResponse(const v1::SyncMeetingSpaceCollectionsResponse& response) {
  EUK_LOG_INFO("Processing sync response.");
  processFullHandRaiseCollection(response.hand_raises().full().hand_raises());
}

int64_t WDFHandRaiseCollectionImpl::getVersionNumberForPushNotification(
    const v1::MeetingsPushNotification& push) const {
  return push.has_hand_raises_update() ? push.hand_raises_update().sync_metadata().version() : 0;
}

const v1::SyncMetadata* WDFHandRaiseCollectionImpl::syncMetadataForSyncResponse(
    const v1::SyncMeetingSpaceCollectionsResponse& response) const {
  return response.hand_raises().has_full() ? &response.hand_raises().full().sync_metadata() : nullptr;
}

template <class HandRaises>
std::set<std::string> WDFHandRaiseCollectionImpl::processModifiedHandRaises(const HandRaises& handRaises) {
  std::vector<const v1::HandRaise*> sorted;
  for (const v1::HandRaise& handRaise : handRaises) sorted.push_back(&handRaise);
  std::stable_sort(sorted.begin(), sorted.end(), handRaiseRaisedEarlier);
  std::set<std::string> accepted;
  std::vector<WDFResourceRef> added;
  for (const v1::HandRaise* handRaise : sorted) {
    if (handRaise->meeting_device_id().empty()) continue;
    accepted.insert(handRaise->name());
    if (handRaiseByDeviceID_.count(handRaise->meeting_device_id()) > 0) continue;
    EUK_LOG_INFO("Creating hand raise for: %@", handRaise->meeting_device_id());
    auto stored = std::make_shared<const v1::HandRaise>(*handRaise);
    addHandRaiseToCollection(stored);
    added.push_back(stored);
  }
  if (!added.empty()) publishEvent(std::make_shared<const WDFCollectionResourcesAddedEvent>(std::move(added)));
  return accepted;
}

template <class Names>
void WDFHandRaiseCollectionImpl::processDeletedHandRaises(const Names& names) {
  std::vector<WDFResourceRef> deleted;
  for (const std::string& name : names) {
    auto known = deviceIDByResourceName_.find(name);
    if (known == deviceIDByResourceName_.end()) continue;
    const std::string deviceID = known->second;
    auto stored = handRaiseByDeviceID_.find(deviceID);
    if (stored == handRaiseByDeviceID_.end()) continue;
    EUK_LOG_INFO("Removing hand raise for: %@", deviceID);
    auto lowered = std::make_shared<v1::HandRaise>(*stored->second);
    lowered->set_hand_raised(false);
    removeHandRaiseFromCollection(deviceID);
    deleted.push_back(std::move(lowered));
  }
  if (!deleted.empty()) publishEvent(std::make_shared<const WDFCollectionResourcesDeletedEvent>(std::move(deleted)));
}

template <class HandRaises>
void WDFHandRaiseCollectionImpl::processFullHandRaiseCollection(const HandRaises& handRaises) {
  // The names the full collection keeps; stored hands outside it go before
  // the new ones are added, so a device whose hand was raised again under a
  // new name takes the new one.
  std::set<std::string> kept;
  for (const v1::HandRaise& handRaise : handRaises) {
    if (!handRaise.meeting_device_id().empty()) kept.insert(handRaise.name());
  }
  std::vector<std::string> gone;
  for (const auto& [name, deviceID] : deviceIDByResourceName_) {
    if (kept.count(name) == 0) gone.push_back(name);
  }
  if (!gone.empty()) processDeletedHandRaises(gone);
  processModifiedHandRaises(handRaises);
}

void WDFHandRaiseCollectionImpl::addHandRaiseToCollection(const WDFHandRaiseRef& handRaise) {
  const std::string& deviceID = handRaise->meeting_device_id();
  if (handRaiseByDeviceID_.count(deviceID) > 0) {
    EUK_LOG_INFO("Failed to create new hand raise for: %@ since it already exists.", deviceID);
    return;
  }
  handRaiseByDeviceID_[deviceID] = handRaise;
  deviceIDByResourceName_[handRaise->name()] = deviceID;
}

void WDFHandRaiseCollectionImpl::removeHandRaiseFromCollection(const std::string& deviceID) {
  auto stored = handRaiseByDeviceID_.find(deviceID);
  if (stored == handRaiseByDeviceID_.end()) {
    EUK_LOG_INFO("Unable to remove hand raise for %@ as it does not exist.", deviceID);
    return;
  }
  deviceIDByResourceName_.erase(stored->second->name());
  handRaiseByDeviceID_.erase(stored);
}
