#include "protos/wire/logic/meetings_collections_sync.h"

#include "protos/wire/zintra/rtc/meetings/v1/meeting_space_service.pb.h"
#include "protos/wire/zintra/rtc/meetings/v1/push_notifications.pb.h"

namespace meetings {

namespace {

// Clears the sync metadata for a full fetch, else sets the held version.
template <typename SubRequest>
void fill(SubRequest* sub, int64_t heldVersion, bool fullSync) {
  if (fullSync || heldVersion < 1) {
    sub->clear_sync_metadata();
  } else {
    sub->mutable_sync_metadata()->set_version(heldVersion);
  }
}

template <typename Response>
int64_t fullVersion(bool present, const Response& response) {
  if (!present || !response.has_full()) return 0;
  return response.full().sync_metadata().version();
}

bool sessionRunning(const v1::MeetingSpace_SessionStateInfo& info) {
  return info.session_state() == v1::MeetingSpace_SessionStateInfo::STARTING ||
         info.session_state() == v1::MeetingSpace_SessionStateInfo::ACTIVE;
}

}  // namespace

const char* collectionName(CollectionKind kind) {
  switch (kind) {
    case CollectionKind::kSpace: return "space";
    case CollectionKind::kDevices: return "devices";
    case CollectionKind::kMessages: return "messages";
    case CollectionKind::kPolls: return "polls";
    case CollectionKind::kPollSeriesMetadata: return "poll series";
    case CollectionKind::kQuestions: return "questions";
    case CollectionKind::kQuestionSeriesMetadata: return "question series";
    case CollectionKind::kBreakoutState: return "breakout state";
    case CollectionKind::kBreakoutMembers: return "breakout members";
    case CollectionKind::kHandRaises: return "hand raises";
    case CollectionKind::kMeetingInvites: return "invites";
  }
  return "unknown";
}

void addCollectionSyncRequest(v1::SyncMeetingSpaceCollectionsRequest* request, CollectionKind kind,
                              int64_t heldVersion, bool fullSync) {
  switch (kind) {
    case CollectionKind::kSpace: fill(request->mutable_space_request(), heldVersion, fullSync); break;
    case CollectionKind::kDevices: fill(request->mutable_devices_request(), heldVersion, fullSync); break;
    case CollectionKind::kMessages: fill(request->mutable_messages_request(), heldVersion, fullSync); break;
    case CollectionKind::kPolls: fill(request->mutable_polls_request(), heldVersion, fullSync); break;
    case CollectionKind::kPollSeriesMetadata:
      fill(request->mutable_poll_series_metadata_request(), heldVersion, fullSync);
      break;
    case CollectionKind::kQuestions: fill(request->mutable_questions_request(), heldVersion, fullSync); break;
    case CollectionKind::kQuestionSeriesMetadata:
      fill(request->mutable_question_series_metadata_request(), heldVersion, fullSync);
      break;
    case CollectionKind::kBreakoutState:
      fill(request->mutable_breakout_state_request(), heldVersion, fullSync);
      break;
    case CollectionKind::kBreakoutMembers:
      fill(request->mutable_breakout_members_request(), heldVersion, fullSync);
      break;
    case CollectionKind::kHandRaises: fill(request->mutable_hand_raises_request(), heldVersion, fullSync); break;
    case CollectionKind::kMeetingInvites:
      fill(request->mutable_meeting_invites_request(), heldVersion, fullSync);
      break;
  }
}

int64_t fullResultVersion(const v1::SyncMeetingSpaceCollectionsResponse& r, CollectionKind kind) {
  switch (kind) {
    case CollectionKind::kSpace: return fullVersion(r.has_space(), r.space());
    case CollectionKind::kDevices: return fullVersion(r.has_devices(), r.devices());
    case CollectionKind::kMessages: return fullVersion(r.has_messages(), r.messages());
    case CollectionKind::kPolls: return fullVersion(r.has_polls(), r.polls());
    case CollectionKind::kPollSeriesMetadata:
      return fullVersion(r.has_poll_series_metadata(), r.poll_series_metadata());
    case CollectionKind::kQuestions: return fullVersion(r.has_questions(), r.questions());
    case CollectionKind::kQuestionSeriesMetadata:
      return fullVersion(r.has_question_series_metadata(), r.question_series_metadata());
    case CollectionKind::kBreakoutState: return fullVersion(r.has_breakout_state(), r.breakout_state());
    case CollectionKind::kBreakoutMembers: return fullVersion(r.has_breakout_members(), r.breakout_members());
    case CollectionKind::kHandRaises: return fullVersion(r.has_hand_raises(), r.hand_raises());
    case CollectionKind::kMeetingInvites:
      return fullVersion(r.has_meeting_invites_response(), r.meeting_invites_response());
  }
  return 0;
}

PushOrder orderOfPush(int64_t held, int64_t incoming) {
  if (incoming <= held) return PushOrder::kIgnore;
  // held < incoming here, so held + 1 cannot overflow.
  if (incoming == held + 1) return PushOrder::kApply;
  return PushOrder::kHoldBack;
}

std::optional<CollectionKind> collectionOfPush(const v1::MeetingsPushNotification& push) {
  using P = v1::MeetingsPushNotification;
  switch (push.type_case()) {
    case P::kDevicesUpdate: return CollectionKind::kDevices;
    case P::kSpaceUpdate: return CollectionKind::kSpace;
    case P::kMessagesUpdate: return CollectionKind::kMessages;
    case P::kPollSeriesUpdate: return CollectionKind::kPollSeriesMetadata;
    case P::kPollsUpdate: return CollectionKind::kPolls;
    case P::kQuestionSeriesUpdate: return CollectionKind::kQuestionSeriesMetadata;
    case P::kQuestionsUpdate: return CollectionKind::kQuestions;
    case P::kBreakoutStateUpdate: return CollectionKind::kBreakoutState;
    case P::kBreakoutMembersUpdate: return CollectionKind::kBreakoutMembers;
    case P::kHandRaisesUpdate: return CollectionKind::kHandRaises;
    case P::kInvitesUpdate: return CollectionKind::kMeetingInvites;
    case P::kRecordingsUpdate:
    case P::kAttachmentsUpdate:
    case P::kMediaSessionUpdate:
    case P::kInitialMediaUpdate:
    case P::TYPE_NOT_SET:
      return std::nullopt;
  }
  return std::nullopt;
}

int64_t pushVersion(const v1::MeetingsPushNotification& push) {
  using P = v1::MeetingsPushNotification;
  switch (push.type_case()) {
    case P::kDevicesUpdate: return push.devices_update().sync_metadata().version();
    case P::kSpaceUpdate: return push.space_update().sync_metadata().version();
    case P::kRecordingsUpdate: return push.recordings_update().sync_metadata().version();
    case P::kMessagesUpdate: return push.messages_update().sync_metadata().version();
    case P::kPollSeriesUpdate: return push.poll_series_update().sync_metadata().version();
    case P::kPollsUpdate: return push.polls_update().sync_metadata().version();
    case P::kQuestionSeriesUpdate: return push.question_series_update().sync_metadata().version();
    case P::kQuestionsUpdate: return push.questions_update().sync_metadata().version();
    case P::kBreakoutStateUpdate: return push.breakout_state_update().sync_metadata().version();
    case P::kBreakoutMembersUpdate: return push.breakout_members_update().sync_metadata().version();
    case P::kHandRaisesUpdate: return push.hand_raises_update().sync_metadata().version();
    case P::kInvitesUpdate: return push.invites_update().sync_metadata().version();
    case P::kAttachmentsUpdate: return push.attachments_update().sync_metadata().version();
    case P::kMediaSessionUpdate: return push.media_session_update().sync_metadata().version();
    case P::kInitialMediaUpdate: return push.initial_media_update().sync_metadata().version();
    case P::TYPE_NOT_SET: return 0;
  }
  return 0;
}

bool pushRequestsResync(const v1::MeetingsPushNotification& push) {
  using P = v1::MeetingsPushNotification;
  switch (push.type_case()) {
    case P::kDevicesUpdate: return !push.devices_update().resync_collection().empty();
    case P::kSpaceUpdate: return !push.space_update().resync_collection().empty();
    case P::kRecordingsUpdate: return !push.recordings_update().resync_collection().empty();
    case P::kMessagesUpdate: return !push.messages_update().resync_collection().empty();
    case P::kPollSeriesUpdate: return !push.poll_series_update().resync_collection().empty();
    case P::kPollsUpdate: return !push.polls_update().resync_collection().empty();
    case P::kQuestionSeriesUpdate: return !push.question_series_update().resync_collection().empty();
    case P::kQuestionsUpdate: return !push.questions_update().resync_collection().empty();
    case P::kBreakoutStateUpdate: return !push.breakout_state_update().resync_collection().empty();
    case P::kBreakoutMembersUpdate: return !push.breakout_members_update().resync_collection().empty();
    case P::kHandRaisesUpdate: return !push.hand_raises_update().resync_collection().empty();
    case P::kInvitesUpdate: return !push.invites_update().resync_collection().empty();
    case P::kAttachmentsUpdate: return !push.attachments_update().resync_collection().empty();
    case P::kMediaSessionUpdate:
    case P::kInitialMediaUpdate:
    case P::TYPE_NOT_SET:
      return false;
  }
  return false;
}

bool isAmbiguousHandRaisePush(const v1::MeetingHandRaisesPushNotification& push) {
  return push.has_full_collection() && (push.modified_size() > 0 || push.deleted_size() > 0);
}

bool spaceBlocksDirectMedia(const v1::MeetingSpace& space) {
  const auto& call = space.call_info();
  if (sessionRunning(call.recording_session_info().session_state_info())) return true;
  if (sessionRunning(call.broadcast_session_info().session_state_info())) return true;
  for (const auto& stream : call.kinetra_broadcast_session_infos()) {
    if (sessionRunning(stream.session_state_info())) return true;
  }
  return false;
}

}  // namespace meetings
