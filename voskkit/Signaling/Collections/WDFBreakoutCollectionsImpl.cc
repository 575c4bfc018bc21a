#include "voskkit/Signaling/Collections/WDFBreakoutCollectionsImpl.h"

#include <google/protobuf/util/message_differencer.h>

#include "app/Logging/EUKLog.h"
#include "platform/dispatch/DispatchQueue.h"
#include "protos/wire/zintra/rtc/meetings/v1/breakout_resources.pb.h"
#include "protos/wire/zintra/rtc/meetings/v1/breakout_service.pb.h"
#include "protos/wire/zintra/rtc/meetings/v1/error_details.pb.h"
#include "protos/wire/zintra/rtc/meetings/v1/meeting_space_service.pb.h"
#include "protos/wire/zintra/rtc/meetings/v1/push_notifications.pb.h"
#include "voskkit/Meeting/WDFMeetingLeaveHandler.h"
#include "voskkit/Signaling/Collections/WDFCollectionEvents.h"
#include "voskkit/Values/WDFMeetingInfo.h"

namespace v1 = zintra::rtc::meetings::v1;

namespace {
constexpr char kBreakoutToggleAskForHelpPath[] = "/zintra.rtc.meetings.v1.MeetingBreakoutStateService/ToggleAskForHelp";
}  // namespace

// ---- Breakout state ----

WDFBreakoutStateCollectionImpl::WDFBreakoutStateCollectionImpl(Params params)
    : WDFCollectionImpl(params),
      retryPolicy_(params.meetingInfo ? params.meetingInfo->retryPolicy : WDFRequestRetryPolicy::defaultRetryPolicy()) {}

void WDFBreakoutStateCollectionImpl::setServerClockSkew(double skew) {
  WDFCollectionImpl::setServerClockSkew(skew);
  publishEvent(std::make_shared<const WDFServerClockSkewModifiedEvent>(skew));
}

Promise<Void> WDFBreakoutStateCollectionImpl::toggleAskForHelpForBreakoutSessionID(const std::string& sessionID,
                                                                                   bool active) {
  Promise<Void> promise;
  v1::ToggleAskForHelpRequest request;
  request.set_meeting_space_id(meetingSpaceID());
  request.set_breakout_session_id(sessionID);
  request.mutable_help_request()->set_active(active);
  sendRequest<v1::ToggleAskForHelpResponse>(
      kBreakoutToggleAskForHelpPath, request, retryPolicy_, WDFVersionPolicy::kSequential,
      [promise](std::optional<WDFRequestResult> result, std::optional<Error> error) {
        if (result) {
          promise.resolve();
          return;
        }
        Error failure = error ? *error : WDFMakeGRPCError(13, "No answer.");
        EUK_LOG_ERROR("Request to toggle ask for help failed with error %@.", WDFErrorDescription(failure));
        auto details = WDFErrorDetailsFromError(failure);
        if (failure.domain() == kWDFGRPCErrorDomain && failure.code() == 9 && details &&
            details->toggle_ask_for_help_error() == v1::MODERATOR_ALREADY_IN_SESSION) {
          failure = Error(failure.domain(), failure.code(), {{kWDFHostInRoomErrorKey, true}});
        }
        promise.reject(std::move(failure));
      });
  return promise;
}

void WDFBreakoutStateCollectionImpl::applyPushNotification(const v1::MeetingsPushNotification& push) {
  const auto& update = push.breakout_state_update();
  EUK_LOG_INFO("Applying breakout state push with version %lld.",
               static_cast<long long>(update.sync_metadata().version()));
  if (update.modified_size() > 0) processBreakoutState(update.modified(0));
}

void WDFBreakoutStateCollectionImpl::prepareSyncRequest(v1::SyncMeetingSpaceCollectionsRequest& request,
                                                        const v1::SyncMetadata* syncMetadata) {
  auto* sub = request.mutable_breakout_state_request();
  sub->Clear();
  if (syncMetadata) *sub->mutable_sync_metadata() = *syncMetadata;
}

void WDFBreakoutStateCollectionImpl::processSyncResponse(const v1::SyncMeetingSpaceCollectionsResponse& response) {
  EUK_LOG_INFO("Processing sync response.");
  processBreakoutState(response.breakout_state().full().breakout_state());
}

int64_t WDFBreakoutStateCollectionImpl::getVersionNumberForPushNotification(
    const v1::MeetingsPushNotification& push) const {
  return push.has_breakout_state_update() ? push.breakout_state_update().sync_metadata().version() : 0;
}

const v1::SyncMetadata* WDFBreakoutStateCollectionImpl::syncMetadataForSyncResponse(
    const v1::SyncMeetingSpaceCollectionsResponse& response) const {
  return response.breakout_state().has_full() ? &response.breakout_state().full().sync_metadata() : nullptr;
}

void WDFBreakoutStateCollectionImpl::processBreakoutState(const v1::MeetingBreakoutState& state) {
  resource_ = std::make_shared<const v1::MeetingBreakoutState>(state);
  // Published even when nothing changed.
  publishEvent(std::make_shared<const WDFCollectionResourcesModifiedEvent>(std::vector<WDFResourceRef>{resource_}));
}

// ---- Breakout members ----

WDFBreakoutMemberCollectionImpl::WDFBreakoutMemberCollectionImpl(Params params) : WDFCollectionImpl(std::move(params)) {}

void WDFBreakoutMemberCollectionImpl::applyPushNotification(const v1::MeetingsPushNotification& push) {
  const auto& update = push.breakout_members_update();
  EUK_LOG_INFO("Applying breakout members push with version %lld.",
               static_cast<long long>(update.sync_metadata().version()));
  // Deletions are not followed: entries only grow during a meeting.
  if (update.modified_size() > 0) processBreakoutMembers(update.modified());
}

void WDFBreakoutMemberCollectionImpl::prepareSyncRequest(v1::SyncMeetingSpaceCollectionsRequest& request,
                                                         const v1::SyncMetadata* syncMetadata) {
  auto* sub = request.mutable_breakout_members_request();
  sub->Clear();
  if (syncMetadata) *sub->mutable_sync_metadata() = *syncMetadata;
}

void WDFBreakoutMemberCollectionImpl::processSyncResponse(const v1::SyncMeetingSpaceCollectionsResponse& response) {
  EUK_LOG_INFO("Processing sync response.");
  processBreakoutMembers(response.breakout_members().full().breakout_members());
}

int64_t WDFBreakoutMemberCollectionImpl::getVersionNumberForPushNotification(
    const v1::MeetingsPushNotification& push) const {
  return push.has_breakout_members_update() ? push.breakout_members_update().sync_metadata().version() : 0;
}

const v1::SyncMetadata* WDFBreakoutMemberCollectionImpl::syncMetadataForSyncResponse(
    const v1::SyncMeetingSpaceCollectionsResponse& response) const {
  return response.breakout_members().has_full() ? &response.breakout_members().full().sync_metadata() : nullptr;
}

template <class Members>
void WDFBreakoutMemberCollectionImpl::processBreakoutMembers(const Members& members) {
  for (const v1::MeetingBreakoutMember& member : members) {
    if (!member.self()) continue;
    auto it = resources_.find(member.name());
    // An unchanged entry is skipped; the entries after it may still have
    // changed.
    if (it != resources_.end() && google::protobuf::util::MessageDifferencer::Equals(*it->second, member)) continue;
    auto stored = std::make_shared<const v1::MeetingBreakoutMember>(member);
    resources_[member.name()] = stored;
    publishEvent(std::make_shared<const WDFCollectionResourcesModifiedEvent>(std::vector<WDFResourceRef>{stored}));
  }
}
