#include "voskkit/Signaling/Collections/WDFInviteCollectionImpl.h"

#include <google/protobuf/util/message_differencer.h>

#include "app/Logging/EUKLog.h"
#include "protos/wire/zintra/rtc/meetings/v1/meeting_space_service.pb.h"
#include "protos/wire/zintra/rtc/meetings/v1/push_notifications.pb.h"
#include "voskkit/Meeting/WDFMeetingLeaveHandler.h"
#include "voskkit/Signaling/WDFGRPCErrors.h"
#include "voskkit/Values/WDFMeetingInfo.h"

namespace v1 = zintra::rtc::meetings::v1;

namespace {

std::string inviteServicePath(const char* procedure) {
  return std::string("/zintra.rtc.meetings.v1.MeetingInviteService/") + procedure;
}

std::vector<WDFResourceRef> inviteResourceList(const std::vector<WDFMeetingInviteRef>& invites) {
  return std::vector<WDFResourceRef>(invites.begin(), invites.end());
}

}  // namespace

WDFInviteCollectionImpl::WDFInviteCollectionImpl(Params params)
    : WDFCollectionImpl(params),
      retryPolicy_(params.meetingInfo ? params.meetingInfo->retryPolicy : WDFRequestRetryPolicy::defaultRetryPolicy()) {}

std::weak_ptr<WDFInviteCollectionImpl> WDFInviteCollectionImpl::weakInviteSelf() {
  return std::static_pointer_cast<WDFInviteCollectionImpl>(shared_from_this());
}

Promise<WDFInviteResponseItems> WDFInviteCollectionImpl::inviteUsersWithIDs(const std::vector<std::string>& userIDs) {
  Promise<WDFInviteResponseItems> promise;
  v1::BatchCreateMeetingInvitesRequest request;
  request.set_parent(meetingSpaceID());
  for (const std::string& userID : userIDs) {
    auto* one = request.add_requests();
    one->set_parent(meetingSpaceID());
    one->mutable_invitee_info()->set_user_id(userID);
    one->set_requested_notification_type(v1::RING);
    one->set_client_dedupe_id(clientDedupeId_);
  }
  ++clientDedupeId_;
  reportImpression(kWDFImpressionBatchInviteUsersRequest);
  auto weakSelf = weakInviteSelf();
  const std::string spaceID = meetingSpaceID();
  sendRequest<v1::BatchCreateMeetingInvitesResponse>(
      inviteServicePath("BatchCreateMeetingInvites"), request, retryPolicy_, WDFVersionPolicy::kSequentialInvites,
      [weakSelf, promise, spaceID](std::optional<WDFRequestResult> result, std::optional<Error> error) {
        auto response = resultData<v1::BatchCreateMeetingInvitesResponse>(result);
        auto self = weakSelf.lock();
        if (!response) {
          Error failure = error ? *error : WDFMakeGRPCError(13, "No answer.");
          if (self) {
            const bool serverError = WDFIsServerError(failure);
            self->reportImpressionWithAdditionalData(
                serverError ? kWDFImpressionBatchInviteUsersServerError : kWDFImpressionBatchInviteUsersClientError,
                WDFErrorDescription(failure), static_cast<int32_t>(failure.code()));
            EUK_LOG_ERROR(serverError ? "Batch invites request failed, meetingSpaceID:%@ server-error:%@"
                                      : "Batch invites request failed, meetingSpaceID:%@ client-error:%@",
                          spaceID, WDFErrorDescription(failure));
          }
          promise.reject(std::move(failure));
          return;
        }
        WDFInviteResponseItems items(response->response_items().begin(), response->response_items().end());
        if (self) {
          self->reportImpression(kWDFImpressionBatchInviteUsersSucceeded);
          EUK_LOG_INFO("Batch invites request succeeded, meetingSpaceID:%@", spaceID);
          std::vector<WDFResourceRef> added;
          for (const auto& item : items) {
            if (!item.has_meeting_invite() || item.meeting_invite().ByteSizeLong() == 0) continue;
            auto invite = std::make_shared<const v1::MeetingInvite>(item.meeting_invite());
            self->resources_[invite->name()] = invite;
            self->reportImpressionWithInviteID(kWDFImpressionInviteUserRequestSucceeded, invite->name());
            added.push_back(invite);
          }
          // Published even when empty: the invite manager waits for it.
          self->publishEvent(std::make_shared<const WDFCollectionResourcesAddedEvent>(std::move(added)));
        }
        promise.resolve(std::move(items));
      });
  return promise;
}

Promise<WDFMeetingInviteRef> WDFInviteCollectionImpl::getInviteWithID(const std::string& inviteID) {
  if (inviteID.empty()) return Promise<WDFMeetingInviteRef>::withError(Error(kWDFInvalidInviteIDDomain, -1));
  EUK_LOG_INFO("Getting invite with ID: %@", inviteID);
  reportImpression(kWDFImpressionGetInviteRequest);
  Promise<WDFMeetingInviteRef> promise;
  v1::GetMeetingInviteRequest request;
  request.set_name(inviteID);
  auto weakSelf = weakInviteSelf();
  sendRequest<v1::MeetingInvite>(
      inviteServicePath("GetMeetingInvite"), request, WDFRequestRetryPolicy::noRetryPolicy(),
      WDFVersionPolicy::kSequentialInvites,
      [weakSelf, promise](std::optional<WDFRequestResult> result, std::optional<Error> error) {
        auto invite = resultData<v1::MeetingInvite>(result);
        auto self = weakSelf.lock();
        if (invite) {
          if (self) {
            EUK_LOG_INFO("Get invite request succeeded.");
            self->reportImpression(kWDFImpressionGetInviteSucceeded);
            self->updateInvite(invite);
          }
          promise.resolve(invite);
          return;
        }
        Error failure = error ? *error : WDFMakeGRPCError(13, "No answer.");
        if (self) {
          self->reportImpressionWithAdditionalData(kWDFImpressionGetInviteFailed, WDFErrorDescription(failure));
          EUK_LOG_ERROR("Get invite request failed, error: %@", WDFErrorDescription(failure));
        }
        promise.reject(std::move(failure));
      });
  return promise;
}

void WDFInviteCollectionImpl::updateInvite(const WDFMeetingInviteRef& invite) {
  auto stored = resources_.find(invite->name());
  if (stored == resources_.end()) {
    resources_[invite->name()] = invite;
    publishEvent(std::make_shared<const WDFCollectionResourcesAddedEvent>(std::vector<WDFResourceRef>{invite}));
  } else if (!google::protobuf::util::MessageDifferencer::Equals(*stored->second, *invite)) {
    stored->second = invite;
    publishEvent(std::make_shared<const WDFCollectionResourcesModifiedEvent>(std::vector<WDFResourceRef>{invite}));
  }
}

void WDFInviteCollectionImpl::applyPushNotification(const v1::MeetingsPushNotification& push) {
  const auto& update = push.invites_update();
  if (!update.resync_collection().empty()) {
    EUK_LOG_INFO("WDFInviteCollection: received a flag to re-sync WDFInvitesCollection.");
    backendDidSignalToResync();
    return;
  }
  EUK_LOG_INFO("Applying invite push notification with version %lld.",
               static_cast<long long>(update.sync_metadata().version()));
  if (update.modified_size() == 0) {
    EUK_LOG_INFO("WDFInviteCollection: received an empty (and non-resyc) push, ignoring ...");
    return;
  }
  Changes changes;
  for (const v1::MeetingInvite& invite : update.modified()) classify(invite, changes);
  applyAndPublish(changes);
}

void WDFInviteCollectionImpl::prepareSyncRequest(v1::SyncMeetingSpaceCollectionsRequest& request,
                                                 const v1::SyncMetadata* syncMetadata) {
  auto* sub = request.mutable_meeting_invites_request();
  sub->Clear();
  if (syncMetadata) *sub->mutable_sync_metadata() = *syncMetadata;
}

void WDFInviteCollectionImpl::processSyncResponse(const v1::SyncMeetingSpaceCollectionsResponse& response) {
  EUK_LOG_INFO("Processing sync response.");
  std::map<std::string, WDFMeetingInviteRef> unlisted = resources_;
  Changes changes;
  for (const v1::MeetingInvite& invite : response.meeting_invites_response().full().invites()) {
    classify(invite, changes);
    unlisted.erase(invite.name());
  }
  for (const auto& [name, invite] : unlisted) {
    EUK_LOG_INFO("Invite deleted, ID:%@", name);
    changes.deleted.push_back(invite);
  }
  applyAndPublish(changes);
}

int64_t WDFInviteCollectionImpl::getVersionNumberForPushNotification(const v1::MeetingsPushNotification& push) const {
  return push.has_invites_update() ? push.invites_update().sync_metadata().version() : 0;
}

const v1::SyncMetadata* WDFInviteCollectionImpl::syncMetadataForSyncResponse(
    const v1::SyncMeetingSpaceCollectionsResponse& response) const {
  return response.meeting_invites_response().has_full() ? &response.meeting_invites_response().full().sync_metadata()
                                                        : nullptr;
}

void WDFInviteCollectionImpl::classify(const v1::MeetingInvite& invite, Changes& changes) const {
  auto stored = resources_.find(invite.name());
  if (stored == resources_.end()) {
    EUK_LOG_INFO("Invite added, ID:%@", invite.name());
    changes.added.push_back(std::make_shared<const v1::MeetingInvite>(invite));
  } else if (!google::protobuf::util::MessageDifferencer::Equals(*stored->second, invite)) {
    EUK_LOG_INFO("Invite modified, ID:%@", invite.name());
    changes.modified.push_back(std::make_shared<const v1::MeetingInvite>(invite));
  }
}

void WDFInviteCollectionImpl::applyAndPublish(const Changes& changes) {
  for (const auto& invite : changes.added) resources_[invite->name()] = invite;
  for (const auto& invite : changes.modified) resources_[invite->name()] = invite;
  for (const auto& invite : changes.deleted) resources_.erase(invite->name());
  if (!changes.added.empty()) {
    publishEvent(std::make_shared<const WDFCollectionResourcesAddedEvent>(inviteResourceList(changes.added)));
  }
  if (!changes.modified.empty()) {
    publishEvent(std::make_shared<const WDFCollectionResourcesModifiedEvent>(inviteResourceList(changes.modified)));
  }
  if (!changes.deleted.empty()) {
    publishEvent(std::make_shared<const WDFCollectionResourcesDeletedEvent>(inviteResourceList(changes.deleted)));
  }
}
