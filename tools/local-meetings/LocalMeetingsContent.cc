// The services around a joined meeting: hand raises, messages, invites,
// polls, questions, breakout help requests, media sessions (stored without
// media), abuse reports, the user record, and minimal large-audience and
// support-data answers.

#include <google/protobuf/util/time_util.h>

#include "protos/wire/communication/rtctools/proto/support_data_writer_service.grpc.pb.h"
#include "protos/wire/zintra/rtc/largeaudience/v1/broadcast_view_service.grpc.pb.h"
#include "protos/wire/zintra/rtc/meetings/v1/abuse.grpc.pb.h"
#include "protos/wire/zintra/rtc/meetings/v1/breakout_service.grpc.pb.h"
#include "protos/wire/zintra/rtc/meetings/v1/hand_raise_service.grpc.pb.h"
#include "protos/wire/zintra/rtc/meetings/v1/invite_service.grpc.pb.h"
#include "protos/wire/zintra/rtc/meetings/v1/media_session_service.grpc.pb.h"
#include "protos/wire/zintra/rtc/meetings/v1/message_service.grpc.pb.h"
#include "protos/wire/zintra/rtc/meetings/v1/poll_service.grpc.pb.h"
#include "protos/wire/zintra/rtc/meetings/v1/question_service.grpc.pb.h"
#include "protos/wire/zintra/rtc/meetings/v1/user_service.grpc.pb.h"
#include "tools/local-meetings/LocalMeetingsImpl.h"

namespace local_meetings {

namespace {

using Impl = LocalMeetingsService::Impl;
namespace las = zintra::rtc::largeaudience::v1;
namespace support = communication::rtctools::proto;

// The space named by |spaceId| and the caller's live device in it; an error
// status when either is missing.
grpc::Status localMeetingsMember(Impl* impl, const std::string& spaceId, const Caller& caller, Answer& answer,
                                 SpaceRecord** space, DeviceRecord** device, bool needHost = false)
    ABSL_EXCLUSIVE_LOCKS_REQUIRED(impl->mu) {
  if (spaceId.empty() || !localMeetingsTextOk(spaceId)) {
    return localMeetingsError(answer, grpc::StatusCode::INVALID_ARGUMENT, "no space id");
  }
  *space = impl->spaceLocked(spaceId);
  if (!*space) return localMeetingsError(answer, grpc::StatusCode::NOT_FOUND, "no such space");
  auto it = (*space)->devices.find(caller.deviceId);
  if (caller.spaceId != spaceId || it == (*space)->devices.end() || !it->second.device.joined()) {
    return localMeetingsError(answer, grpc::StatusCode::PERMISSION_DENIED, "join the meeting first");
  }
  if (needHost && !impl->isHostLocked(**space, caller.deviceId)) {
    return localMeetingsError(answer, grpc::StatusCode::PERMISSION_DENIED, "a host may do this");
  }
  *device = &it->second;
  return grpc::Status::OK;
}

// The space of a resource named "<space id>/<kind>/<n>".
std::string localMeetingsSpaceOfName(const std::string& name) {
  size_t slash = name.find('/');
  return slash == std::string::npos ? std::string() : name.substr(0, slash);
}

google::protobuf::Timestamp localMeetingsTime(int64_t ms) {
  return google::protobuf::util::TimeUtil::MillisecondsToTimestamp(ms);
}

class LocalMeetingsHandRaiseService final : public v1::MeetingHandRaiseService::Service {
 public:
  using Generated = v1::MeetingHandRaiseService;

  explicit LocalMeetingsHandRaiseService(Impl* impl) : impl_(impl) {}

  grpc::Status CreateHandRaise(grpc::ServerContext* context, const v1::CreateHandRaiseRequest* request,
                               v1::HandRaise* response) override {
    return impl_->serve(
        context, LOCAL_MEETINGS_PATH(), [&](Answer& answer, const Caller& caller) ABSL_NO_THREAD_SAFETY_ANALYSIS {
          SpaceRecord* space = nullptr;
          DeviceRecord* device = nullptr;
          grpc::Status status = localMeetingsMember(impl_, request->parent(), caller, answer, &space, &device);
          if (!status.ok()) return status;
          v1::MeetingsPushNotification push;
          auto* update = push.mutable_hand_raises_update();
          // A new raise replaces the device's old one under a new name.
          for (auto it = space->handRaises.begin(); it != space->handRaises.end();) {
            if (it->meeting_device_id() != caller.deviceId) {
              ++it;
              continue;
            }
            update->add_deleted(it->name());
            it = space->handRaises.erase(it);
          }
          v1::HandRaise hand;
          hand.set_name(space->space.meeting_space_id() + "/handRaises/" + impl_->newIdLocked(""));
          *hand.mutable_hand_raise_time() = localMeetingsTime(impl_->nowMsLocked());
          hand.set_hand_raised(true);
          hand.set_meeting_device_id(caller.deviceId);
          space->handRaises.push_back(hand);
          *update->add_modified() = hand;
          answer.header("etag", std::to_string(impl_->changedLocked(*space, Coll::kHandRaises, push)));
          impl_->spaceHeadersLocked(*space, caller.deviceId, answer);
          *response = hand;
          return grpc::Status::OK;
        });
  }

  grpc::Status ListHandRaises(grpc::ServerContext* context, const v1::ListHandRaisesRequest* request,
                              v1::ListHandRaisesResponse* response) override {
    return impl_->serve(
        context, LOCAL_MEETINGS_PATH(), [&](Answer& answer, const Caller& caller) ABSL_NO_THREAD_SAFETY_ANALYSIS {
          SpaceRecord* space = nullptr;
          DeviceRecord* device = nullptr;
          grpc::Status status = localMeetingsMember(impl_, request->parent(), caller, answer, &space, &device);
          if (!status.ok()) return status;
          for (const auto& hand : space->handRaises) *response->add_hand_raises() = hand;
          answer.header("etag", std::to_string(space->version(Coll::kHandRaises)));
          return grpc::Status::OK;
        });
  }

  grpc::Status DeleteHandRaise(grpc::ServerContext* context, const v1::DeleteHandRaiseRequest* request,
                               google::protobuf::Empty*) override {
    return impl_->serve(
        context, LOCAL_MEETINGS_PATH(), [&](Answer& answer, const Caller& caller) ABSL_NO_THREAD_SAFETY_ANALYSIS {
          SpaceRecord* space = nullptr;
          DeviceRecord* device = nullptr;
          grpc::Status status =
              localMeetingsMember(impl_, localMeetingsSpaceOfName(request->name()), caller, answer, &space, &device);
          if (!status.ok()) return status;
          auto it = std::find_if(space->handRaises.begin(), space->handRaises.end(),
                                 [&](const v1::HandRaise& hand) { return hand.name() == request->name(); });
          if (it == space->handRaises.end())
            return localMeetingsError(answer, grpc::StatusCode::NOT_FOUND, "no such hand");
          if (it->meeting_device_id() != caller.deviceId && !impl_->isHostLocked(*space, caller.deviceId)) {
            return localMeetingsError(answer, grpc::StatusCode::PERMISSION_DENIED, "a host may lower others' hands");
          }
          space->handRaises.erase(it);
          v1::MeetingsPushNotification push;
          push.mutable_hand_raises_update()->add_deleted(request->name());
          answer.header("etag", std::to_string(impl_->changedLocked(*space, Coll::kHandRaises, push)));
          impl_->spaceHeadersLocked(*space, caller.deviceId, answer);
          return grpc::Status::OK;
        });
  }

  grpc::Status ClearHandRaises(grpc::ServerContext* context, const v1::ClearHandRaisesRequest* request,
                               v1::ClearHandRaisesResponse*) override {
    return impl_->serve(
        context, LOCAL_MEETINGS_PATH(), [&](Answer& answer, const Caller& caller) ABSL_NO_THREAD_SAFETY_ANALYSIS {
          SpaceRecord* space = nullptr;
          DeviceRecord* device = nullptr;
          grpc::Status status =
              localMeetingsMember(impl_, request->meeting_space_id(), caller, answer, &space, &device, true);
          if (!status.ok()) return status;
          v1::MeetingsPushNotification push;
          push.mutable_hand_raises_update()->mutable_full_collection();
          space->handRaises.clear();
          answer.header("etag", std::to_string(impl_->changedLocked(*space, Coll::kHandRaises, push)));
          impl_->spaceHeadersLocked(*space, caller.deviceId, answer);
          return grpc::Status::OK;
        });
  }

 private:
  Impl* impl_;
};

class LocalMeetingsMessageService final : public v1::MeetingMessageService::Service {
 public:
  using Generated = v1::MeetingMessageService;

  explicit LocalMeetingsMessageService(Impl* impl) : impl_(impl) {}

  grpc::Status CreateMeetingMessage(grpc::ServerContext* context, const v1::CreateMeetingMessageRequest* request,
                                    v1::MeetingMessage* response) override {
    return impl_->serve(
        context, LOCAL_MEETINGS_PATH(), [&](Answer& answer, const Caller& caller) ABSL_NO_THREAD_SAFETY_ANALYSIS {
          if (request->meeting_message().ByteSizeLong() > kMaxTextBytes) {
            return localMeetingsError(answer, grpc::StatusCode::INVALID_ARGUMENT, "message too long");
          }
          SpaceRecord* space = nullptr;
          DeviceRecord* device = nullptr;
          grpc::Status status =
              localMeetingsMember(impl_, request->meeting_space_id(), caller, answer, &space, &device);
          if (!status.ok()) return status;
          bool chatLocked = space->space.call_info().settings().chat_lock() || space->space.settings().chat_lock();
          if (chatLocked && !impl_->isHostLocked(*space, caller.deviceId)) {
            return localMeetingsError(answer, grpc::StatusCode::PERMISSION_DENIED, "chat is locked");
          }
          if (space->messages.size() >= kMaxItemsPerCollection) space->messages.erase(space->messages.begin());
          v1::MeetingMessage message = request->meeting_message();
          message.set_meeting_message_id(space->space.meeting_space_id() + "/messages/" + impl_->newIdLocked(""));
          message.set_sender_device_id(caller.deviceId);
          *message.mutable_timestamp() = localMeetingsTime(impl_->nowMsLocked());
          space->messages.push_back(message);
          v1::MeetingsPushNotification push;
          *push.mutable_messages_update()->add_modified() = message;
          answer.header("etag", std::to_string(impl_->changedLocked(*space, Coll::kMessages, push)));
          impl_->spaceHeadersLocked(*space, caller.deviceId, answer);
          *response = message;
          return grpc::Status::OK;
        });
  }

  grpc::Status ListMeetingMessages(grpc::ServerContext* context, const v1::ListMeetingMessagesRequest* request,
                                   v1::ListMeetingMessagesResponse* response) override {
    return impl_->serve(context, LOCAL_MEETINGS_PATH(),
                        [&](Answer& answer, const Caller& caller) ABSL_NO_THREAD_SAFETY_ANALYSIS {
                          SpaceRecord* space = nullptr;
                          DeviceRecord* device = nullptr;
                          grpc::Status status =
                              localMeetingsMember(impl_, request->meeting_space_id(), caller, answer, &space, &device);
                          if (!status.ok()) return status;
                          for (const auto& message : space->messages) *response->add_meeting_messages() = message;
                          answer.header("etag", std::to_string(space->version(Coll::kMessages)));
                          impl_->spaceHeadersLocked(*space, caller.deviceId, answer);
                          return grpc::Status::OK;
                        });
  }

 private:
  Impl* impl_;
};

class LocalMeetingsInviteService final : public v1::MeetingInviteService::Service {
 public:
  using Generated = v1::MeetingInviteService;

  explicit LocalMeetingsInviteService(Impl* impl) : impl_(impl) {}

  grpc::Status BatchCreateMeetingInvites(grpc::ServerContext* context,
                                         const v1::BatchCreateMeetingInvitesRequest* request,
                                         v1::BatchCreateMeetingInvitesResponse* response) override {
    return impl_->serve(
        context, LOCAL_MEETINGS_PATH(), [&](Answer& answer, const Caller& caller) ABSL_NO_THREAD_SAFETY_ANALYSIS {
          if (request->requests_size() == 0 || request->requests_size() > static_cast<int>(kMaxBatch)) {
            return localMeetingsError(answer, grpc::StatusCode::INVALID_ARGUMENT, "no invites or too many");
          }
          SpaceRecord* space = nullptr;
          DeviceRecord* device = nullptr;
          grpc::Status status = localMeetingsMember(impl_, request->parent(), caller, answer, &space, &device);
          if (!status.ok()) return status;
          if (space->invites.size() + request->requests_size() > kMaxItemsPerCollection) {
            return localMeetingsError(answer, grpc::StatusCode::RESOURCE_EXHAUSTED, "too many invites");
          }
          v1::MeetingsPushNotification push;
          for (const v1::CreateMeetingInviteRequest& one : request->requests()) {
            auto* item = response->add_response_items();
            *item->mutable_invitee_info() = one.invitee_info();
            const v1::InviteeInfo& who = one.invitee_info();
            std::string target = who.has_email() ? who.email() : who.has_user_id() ? who.user_id() : who.phone_number();
            if (target.empty() || !localMeetingsTextOk(target)) {
              item->mutable_status()->set_code(grpc::StatusCode::INVALID_ARGUMENT);
              item->mutable_status()->set_canonical_code(grpc::StatusCode::INVALID_ARGUMENT);
              item->mutable_status()->set_message("no invitee");
              continue;
            }
            v1::MeetingInvite invite;
            invite.set_name(space->space.meeting_space_id() + "/invites/" + impl_->newIdLocked(""));
            invite.mutable_inviter_info()->set_display_name(device->device.display_name());
            invite.mutable_invitee_info()->set_display_name(target);
            invite.set_requested_notification_type(one.requested_notification_type());
            invite.set_dispatched_notification_type(one.requested_notification_type());
            invite.set_notification_state(one.requested_notification_type() == v1::EMAIL
                                              ? v1::MeetingInvite::EMAIL_SENT
                                              : v1::MeetingInvite::RING_REQUESTED);
            *invite.mutable_create_time() = localMeetingsTime(impl_->nowMsLocked());
            space->invites.push_back(invite);
            *item->mutable_meeting_invite() = invite;
            *push.mutable_invites_update()->add_modified() = invite;
          }
          if (push.has_invites_update()) {
            answer.header("etag", std::to_string(impl_->changedLocked(*space, Coll::kInvites, push)));
          }
          impl_->spaceHeadersLocked(*space, caller.deviceId, answer);
          return grpc::Status::OK;
        });
  }

  grpc::Status GetMeetingInvite(grpc::ServerContext* context, const v1::GetMeetingInviteRequest* request,
                                v1::MeetingInvite* response) override {
    return impl_->serve(
        context, LOCAL_MEETINGS_PATH(), [&](Answer& answer, const Caller& caller) ABSL_NO_THREAD_SAFETY_ANALYSIS {
          SpaceRecord* space = nullptr;
          DeviceRecord* device = nullptr;
          grpc::Status status =
              localMeetingsMember(impl_, localMeetingsSpaceOfName(request->name()), caller, answer, &space, &device);
          if (!status.ok()) return status;
          for (const auto& invite : space->invites) {
            if (invite.name() != request->name()) continue;
            *response = invite;
            answer.header("etag", std::to_string(space->version(Coll::kInvites)));
            impl_->spaceHeadersLocked(*space, caller.deviceId, answer);
            return grpc::Status::OK;
          }
          return localMeetingsError(answer, grpc::StatusCode::NOT_FOUND, "no such invite");
        });
  }

  // Rings reach the invitee from elsewhere; any named ring may be answered.
  grpc::Status DeclineMeetingInvite(grpc::ServerContext* context, const v1::DeclineMeetingInviteRequest* request,
                                    google::protobuf::Empty*) override {
    return impl_->serve(context, LOCAL_MEETINGS_PATH(), [&](Answer& answer, const Caller&) {
      if (request->name().empty() || !localMeetingsTextOk(request->name()) ||
          !localMeetingsTextOk(request->invitee_endpoint_id()) || !localMeetingsTextOk(request->client_id())) {
        return localMeetingsError(answer, grpc::StatusCode::INVALID_ARGUMENT, "no invite name");
      }
      return grpc::Status::OK;
    });
  }

  grpc::Status LogEvent(grpc::ServerContext* context, const v1::LogEventRequest* request,
                        google::protobuf::Empty*) override {
    return impl_->serve(context, LOCAL_MEETINGS_PATH(), [&](Answer& answer, const Caller&) {
      if (request->name().empty() || !localMeetingsTextOk(request->name()) ||
          !localMeetingsTextOk(request->invitee_endpoint_id())) {
        return localMeetingsError(answer, grpc::StatusCode::INVALID_ARGUMENT, "no invite name");
      }
      return grpc::Status::OK;
    });
  }

 private:
  Impl* impl_;
};

class LocalMeetingsPollService final : public v1::MeetingPollService::Service {
 public:
  using Generated = v1::MeetingPollService;

  explicit LocalMeetingsPollService(Impl* impl) : impl_(impl) {}

  grpc::Status CreatePoll(grpc::ServerContext* context, const v1::CreatePollRequest* request,
                          v1::Poll* response) override {
    return impl_->serve(
        context, LOCAL_MEETINGS_PATH(), [&](Answer& answer, const Caller& caller) ABSL_NO_THREAD_SAFETY_ANALYSIS {
          if (request->poll().ByteSizeLong() > kMaxTextBytes) {
            return localMeetingsError(answer, grpc::StatusCode::INVALID_ARGUMENT, "poll too large");
          }
          SpaceRecord* space = nullptr;
          DeviceRecord* device = nullptr;
          grpc::Status status = localMeetingsMember(impl_, request->parent(), caller, answer, &space, &device, true);
          if (!status.ok()) return status;
          if (space->polls.size() >= kMaxItemsPerCollection) {
            return localMeetingsError(answer, grpc::StatusCode::RESOURCE_EXHAUSTED, "too many polls");
          }
          v1::Poll poll = request->poll();
          poll.set_name(space->space.meeting_space_id() + "/polls/" + impl_->newIdLocked(""));
          space->polls.push_back(poll);
          *response = poll;
          changed(*space, caller, answer, poll, false);
          return grpc::Status::OK;
        });
  }

  grpc::Status UpdatePoll(grpc::ServerContext* context, const v1::UpdatePollRequest* request,
                          v1::Poll* response) override {
    return impl_->serve(
        context, LOCAL_MEETINGS_PATH(), [&](Answer& answer, const Caller& caller) ABSL_NO_THREAD_SAFETY_ANALYSIS {
          const std::string& name = request->poll().name();
          if (!localMeetingsMaskOk(request->update_mask(), request->poll(), {"name"}) ||
              request->poll().ByteSizeLong() > kMaxTextBytes) {
            return localMeetingsError(answer, grpc::StatusCode::INVALID_ARGUMENT, "bad update");
          }
          SpaceRecord* space = nullptr;
          DeviceRecord* device = nullptr;
          grpc::Status status =
              localMeetingsMember(impl_, localMeetingsSpaceOfName(name), caller, answer, &space, &device, true);
          if (!status.ok()) return status;
          v1::Poll* poll = find(*space, name);
          if (!poll) return localMeetingsError(answer, grpc::StatusCode::NOT_FOUND, "no such poll");
          localMeetingsApply(request->poll(), request->update_mask(), {"name"}, poll);
          *response = *poll;
          changed(*space, caller, answer, *poll, false);
          return grpc::Status::OK;
        });
  }

  grpc::Status DeletePoll(grpc::ServerContext* context, const v1::DeletePollRequest* request,
                          google::protobuf::Empty*) override {
    return impl_->serve(context, LOCAL_MEETINGS_PATH(),
                        [&](Answer& answer, const Caller& caller) ABSL_NO_THREAD_SAFETY_ANALYSIS {
                          SpaceRecord* space = nullptr;
                          DeviceRecord* device = nullptr;
                          grpc::Status status = localMeetingsMember(impl_, localMeetingsSpaceOfName(request->name()),
                                                                    caller, answer, &space, &device, true);
                          if (!status.ok()) return status;
                          v1::Poll* poll = find(*space, request->name());
                          if (!poll) return localMeetingsError(answer, grpc::StatusCode::NOT_FOUND, "no such poll");
                          v1::Poll removed = *poll;
                          space->polls.erase(space->polls.begin() + (poll - space->polls.data()));
                          changed(*space, caller, answer, removed, true);
                          return grpc::Status::OK;
                        });
  }

  grpc::Status SubmitPollAnswer(grpc::ServerContext* context, const v1::SubmitPollAnswerRequest* request,
                                v1::SubmitPollAnswerResponse*) override {
    return impl_->serve(
        context, LOCAL_MEETINGS_PATH(), [&](Answer& answer, const Caller& caller) ABSL_NO_THREAD_SAFETY_ANALYSIS {
          SpaceRecord* space = nullptr;
          DeviceRecord* device = nullptr;
          grpc::Status status =
              localMeetingsMember(impl_, localMeetingsSpaceOfName(request->poll()), caller, answer, &space, &device);
          if (!status.ok()) return status;
          v1::Poll* poll = find(*space, request->poll());
          if (!poll) return localMeetingsError(answer, grpc::StatusCode::NOT_FOUND, "no such poll");
          for (auto& question : *poll->mutable_questions()) {
            for (auto& choice : *question.mutable_multiple_choice()->mutable_choices()) {
              if (choice.text() != request->choice().text()) continue;
              choice.mutable_answer()->set_selections(choice.answer().selections() + 1);
              changed(*space, caller, answer, *poll, false);
              return grpc::Status::OK;
            }
          }
          return localMeetingsError(answer, grpc::StatusCode::INVALID_ARGUMENT, "no such choice");
        });
  }

  grpc::Status UpdatePollSeriesMetadata(grpc::ServerContext* context,
                                        const v1::UpdatePollSeriesMetadataRequest* request,
                                        v1::PollSeriesMetadata* response) override {
    return impl_->serve(
        context, LOCAL_MEETINGS_PATH(), [&](Answer& answer, const Caller& caller) ABSL_NO_THREAD_SAFETY_ANALYSIS {
          if (!localMeetingsMaskOk(request->update_mask(), request->poll_series_metadata(), {"name"})) {
            return localMeetingsError(answer, grpc::StatusCode::INVALID_ARGUMENT, "bad update mask");
          }
          SpaceRecord* space = nullptr;
          DeviceRecord* device = nullptr;
          grpc::Status status =
              localMeetingsMember(impl_, localMeetingsSpaceOfName(request->poll_series_metadata().name()), caller,
                                  answer, &space, &device, true);
          if (!status.ok()) return status;
          localMeetingsApply(request->poll_series_metadata(), request->update_mask(), {"name"}, &space->pollSeries);
          v1::MeetingsPushNotification push;
          *push.mutable_poll_series_update()->add_modified() = space->pollSeries;
          answer.header("etag", std::to_string(impl_->changedLocked(*space, Coll::kPollSeries, push)));
          impl_->spaceHeadersLocked(*space, caller.deviceId, answer);
          *response = space->pollSeries;
          return grpc::Status::OK;
        });
  }

 private:
  v1::Poll* find(SpaceRecord& space, const std::string& name) {
    for (auto& poll : space.polls) {
      if (poll.name() == name) return &poll;
    }
    return nullptr;
  }

  void changed(SpaceRecord& space, const Caller& caller, Answer& answer, const v1::Poll& poll, bool deleted)
      ABSL_EXCLUSIVE_LOCKS_REQUIRED(impl_->mu) {
    v1::MeetingsPushNotification push;
    if (deleted) {
      push.mutable_polls_update()->add_deleted(poll.name());
    } else {
      *push.mutable_polls_update()->add_modified() = poll;
    }
    answer.header("etag", std::to_string(impl_->changedLocked(space, Coll::kPolls, push)));
    impl_->spaceHeadersLocked(space, caller.deviceId, answer);
  }

  Impl* impl_;
};

class LocalMeetingsQuestionService final : public v1::MeetingQuestionService::Service {
 public:
  using Generated = v1::MeetingQuestionService;

  explicit LocalMeetingsQuestionService(Impl* impl) : impl_(impl) {}

  grpc::Status CreateQuestion(grpc::ServerContext* context, const v1::CreateQuestionRequest* request,
                              v1::Question* response) override {
    return impl_->serve(
        context, LOCAL_MEETINGS_PATH(), [&](Answer& answer, const Caller& caller) ABSL_NO_THREAD_SAFETY_ANALYSIS {
          if (request->question().text().empty() || request->question().ByteSizeLong() > kMaxTextBytes) {
            return localMeetingsError(answer, grpc::StatusCode::INVALID_ARGUMENT, "no question text or too long");
          }
          SpaceRecord* space = nullptr;
          DeviceRecord* device = nullptr;
          grpc::Status status = localMeetingsMember(impl_, request->parent(), caller, answer, &space, &device);
          if (!status.ok()) return status;
          if (space->questions.size() >= kMaxItemsPerCollection) {
            return localMeetingsError(answer, grpc::StatusCode::RESOURCE_EXHAUSTED, "too many questions");
          }
          v1::Question question = request->question();
          question.set_name(space->space.meeting_space_id() + "/questions/" + impl_->newIdLocked(""));
          question.mutable_asker()->set_display_name(device->device.display_name());
          *question.mutable_create_time() = localMeetingsTime(impl_->nowMsLocked());
          space->questions.push_back(question);
          *response = question;
          changed(*space, caller, answer, question, false);
          return grpc::Status::OK;
        });
  }

  grpc::Status DeleteQuestion(grpc::ServerContext* context, const v1::DeleteQuestionRequest* request,
                              google::protobuf::Empty*) override {
    return impl_->serve(
        context, LOCAL_MEETINGS_PATH(), [&](Answer& answer, const Caller& caller) ABSL_NO_THREAD_SAFETY_ANALYSIS {
          SpaceRecord* space = nullptr;
          DeviceRecord* device = nullptr;
          grpc::Status status = localMeetingsMember(impl_, localMeetingsSpaceOfName(request->name()), caller, answer,
                                                    &space, &device, true);
          if (!status.ok()) return status;
          auto it = std::find_if(space->questions.begin(), space->questions.end(),
                                 [&](const v1::Question& question) { return question.name() == request->name(); });
          if (it == space->questions.end()) {
            return localMeetingsError(answer, grpc::StatusCode::NOT_FOUND, "no such question");
          }
          v1::Question removed = *it;
          space->questions.erase(it);
          changed(*space, caller, answer, removed, true);
          return grpc::Status::OK;
        });
  }

  grpc::Status CastQuestionVote(grpc::ServerContext* context, const v1::CastQuestionVoteRequest* request,
                                v1::CastQuestionVoteResponse*) override {
    return impl_->serve(
        context, LOCAL_MEETINGS_PATH(), [&](Answer& answer, const Caller& caller) ABSL_NO_THREAD_SAFETY_ANALYSIS {
          if (request->vote_type() != v1::UP && request->vote_type() != v1::NEUTRAL) {
            return localMeetingsError(answer, grpc::StatusCode::INVALID_ARGUMENT, "bad vote");
          }
          SpaceRecord* space = nullptr;
          DeviceRecord* device = nullptr;
          grpc::Status status = localMeetingsMember(impl_, localMeetingsSpaceOfName(request->question()), caller,
                                                    answer, &space, &device);
          if (!status.ok()) return status;
          for (auto& question : space->questions) {
            if (question.name() != request->question()) continue;
            int delta = request->vote_type() == v1::UP ? 1 : (question.my_vote() == v1::UP ? -1 : 0);
            question.mutable_voting_summary()->set_up_vote_count(question.voting_summary().up_vote_count() + delta);
            changed(*space, caller, answer, question, false);
            return grpc::Status::OK;
          }
          return localMeetingsError(answer, grpc::StatusCode::NOT_FOUND, "no such question");
        });
  }

  grpc::Status UpdateQuestionSeriesMetadata(grpc::ServerContext* context,
                                            const v1::UpdateQuestionSeriesMetadataRequest* request,
                                            v1::QuestionSeriesMetadata* response) override {
    return impl_->serve(
        context, LOCAL_MEETINGS_PATH(), [&](Answer& answer, const Caller& caller) ABSL_NO_THREAD_SAFETY_ANALYSIS {
          if (!localMeetingsMaskOk(request->update_mask(), request->question_series_metadata(), {"name"})) {
            return localMeetingsError(answer, grpc::StatusCode::INVALID_ARGUMENT, "bad update mask");
          }
          SpaceRecord* space = nullptr;
          DeviceRecord* device = nullptr;
          grpc::Status status =
              localMeetingsMember(impl_, localMeetingsSpaceOfName(request->question_series_metadata().name()), caller,
                                  answer, &space, &device, true);
          if (!status.ok()) return status;
          localMeetingsApply(request->question_series_metadata(), request->update_mask(), {"name"},
                             &space->questionSeries);
          v1::MeetingsPushNotification push;
          *push.mutable_question_series_update()->add_modified() = space->questionSeries;
          answer.header("etag", std::to_string(impl_->changedLocked(*space, Coll::kQuestionSeries, push)));
          impl_->spaceHeadersLocked(*space, caller.deviceId, answer);
          *response = space->questionSeries;
          return grpc::Status::OK;
        });
  }

 private:
  void changed(SpaceRecord& space, const Caller& caller, Answer& answer, const v1::Question& question, bool deleted)
      ABSL_EXCLUSIVE_LOCKS_REQUIRED(impl_->mu) {
    v1::MeetingsPushNotification push;
    if (deleted) {
      push.mutable_questions_update()->add_deleted(question.name());
    } else {
      *push.mutable_questions_update()->add_modified() = question;
    }
    answer.header("etag", std::to_string(impl_->changedLocked(space, Coll::kQuestions, push)));
    impl_->spaceHeadersLocked(space, caller.deviceId, answer);
  }

  Impl* impl_;
};

class LocalMeetingsBreakoutService final : public v1::MeetingBreakoutStateService::Service {
 public:
  using Generated = v1::MeetingBreakoutStateService;

  explicit LocalMeetingsBreakoutService(Impl* impl) : impl_(impl) {}

  grpc::Status ToggleAskForHelp(grpc::ServerContext* context, const v1::ToggleAskForHelpRequest* request,
                                v1::ToggleAskForHelpResponse*) override {
    return impl_->serve(
        context, LOCAL_MEETINGS_PATH(), [&](Answer& answer, const Caller& caller) ABSL_NO_THREAD_SAFETY_ANALYSIS {
          SpaceRecord* space = nullptr;
          DeviceRecord* device = nullptr;
          grpc::Status status =
              localMeetingsMember(impl_, request->meeting_space_id(), caller, answer, &space, &device);
          if (!status.ok()) return status;
          for (auto& session : *space->breakoutState.mutable_breakout_sessions()) {
            if (session.breakout_session_id() != request->breakout_session_id()) continue;
            if (request->help_request().active() && session.help_request().active()) {
              v1::ErrorDetails details;
              details.set_toggle_ask_for_help_error(v1::MODERATOR_ALREADY_IN_SESSION);
              return localMeetingsError(answer, grpc::StatusCode::FAILED_PRECONDITION, "help already asked", details);
            }
            session.mutable_help_request()->set_active(request->help_request().active());
            session.mutable_help_request()->set_last_updating_member(caller.deviceId);
            *session.mutable_help_request()->mutable_last_update_time() = localMeetingsTime(impl_->nowMsLocked());
            v1::MeetingsPushNotification push;
            *push.mutable_breakout_state_update()->add_modified() = space->breakoutState;
            answer.header("etag", std::to_string(impl_->changedLocked(*space, Coll::kBreakoutState, push)));
            impl_->spaceHeadersLocked(*space, caller.deviceId, answer);
            return grpc::Status::OK;
          }
          return localMeetingsError(answer, grpc::StatusCode::NOT_FOUND, "no such breakout session");
        });
  }

 private:
  Impl* impl_;
};

// The session version a test chose for media-session answers, if any.
void localMeetingsSessionEtagLocked(Impl* impl, Answer& answer) ABSL_NO_THREAD_SAFETY_ANALYSIS {
  if (impl->mediaSessionEtag) answer.header("etag", *impl->mediaSessionEtag);
}

// Media sessions are kept as the client sent them, with a name and an empty
// server configuration (no media flows here), unless a media-session
// provider answers them.
class LocalMeetingsMediaSessionService final : public v1::MediaSessionService::Service {
 public:
  using Generated = v1::MediaSessionService;

  explicit LocalMeetingsMediaSessionService(Impl* impl) : impl_(impl) {}

  grpc::Status CreateMediaSession(grpc::ServerContext* context, const v1::CreateMediaSessionRequest* request,
                                  v1::MediaSession* response) override {
    LocalMeetingsService::MediaSessionProvider provider;
    grpc::Status status = impl_->serve(
        context, LOCAL_MEETINGS_PATH(), [&](Answer& answer, const Caller&) ABSL_NO_THREAD_SAFETY_ANALYSIS {
          if (impl_->mediaSessions.size() >= kMaxMediaSessions) {
            return localMeetingsError(answer, grpc::StatusCode::RESOURCE_EXHAUSTED, "too many media sessions");
          }
          localMeetingsSessionEtagLocked(impl_, answer);
          provider = impl_->mediaSessionProvider;
          if (provider) return grpc::Status::OK;  // kept once answered, below
          v1::MediaSession session = request->media_session();
          session.set_name("mediasessions/" + impl_->newIdLocked("session-"));
          session.mutable_server_config();
          impl_->mediaSessions[session.name()] = session;
          *response = session;
          return grpc::Status::OK;
        });
    // Outside the lock: the provider adds a media session to the back end.
    if (!status.ok() || !provider) return status;
    v1::MediaSession answered;
    if (!provider(request->media_session(), &answered)) {
      return grpc::Status(grpc::StatusCode::UNAVAILABLE, "media session refused");
    }
    absl::MutexLock lock(&impl_->mu);
    if (answered.name().empty()) answered.set_name("mediasessions/" + impl_->newIdLocked("session-"));
    answered.mutable_server_config();
    impl_->mediaSessions[answered.name()] = answered;
    *response = std::move(answered);
    return status;
  }

  grpc::Status GetMediaSession(grpc::ServerContext* context, const v1::GetMediaSessionRequest* request,
                               v1::MediaSession* response) override {
    return impl_->serve(context, LOCAL_MEETINGS_PATH(),
                        [&](Answer& answer, const Caller&) ABSL_NO_THREAD_SAFETY_ANALYSIS {
                          auto it = impl_->mediaSessions.find(request->name());
                          if (request->name().empty())
                            return localMeetingsError(answer, grpc::StatusCode::INVALID_ARGUMENT, "no name");
                          if (it == impl_->mediaSessions.end()) {
                            return localMeetingsError(answer, grpc::StatusCode::NOT_FOUND, "no such media session");
                          }
                          *response = it->second;
                          localMeetingsSessionEtagLocked(impl_, answer);
                          return grpc::Status::OK;
                        });
  }

  grpc::Status UpdateMediaSession(grpc::ServerContext* context, const v1::UpdateMediaSessionRequest* request,
                                  v1::MediaSession* response) override {
    return impl_->serve(
        context, LOCAL_MEETINGS_PATH(), [&](Answer& answer, const Caller&) ABSL_NO_THREAD_SAFETY_ANALYSIS {
          static const std::set<std::string> kFixed = {"name", "server_config"};
          auto it = impl_->mediaSessions.find(request->media_session().name());
          if (request->media_session().name().empty() ||
              !localMeetingsMaskOk(request->update_mask(), request->media_session(), kFixed)) {
            return localMeetingsError(answer, grpc::StatusCode::INVALID_ARGUMENT, "bad media session update");
          }
          if (it == impl_->mediaSessions.end()) {
            return localMeetingsError(answer, grpc::StatusCode::NOT_FOUND, "no such media session");
          }
          localMeetingsApply(request->media_session(), request->update_mask(), kFixed, &it->second);
          *response = it->second;
          localMeetingsSessionEtagLocked(impl_, answer);
          return grpc::Status::OK;
        });
  }

 private:
  Impl* impl_;
};

class LocalMeetingsAbuseService final : public v1::MeetingAbuseService::Service {
 public:
  using Generated = v1::MeetingAbuseService;

  explicit LocalMeetingsAbuseService(Impl* impl) : impl_(impl) {}

  grpc::Status ReportAbuse(grpc::ServerContext* context, const v1::ReportAbuseRequest* request,
                           v1::ReportAbuseResponse*) override {
    return impl_->serve(context, LOCAL_MEETINGS_PATH(), [&](Answer& answer, const Caller&) {
      if (request->meeting_space_id().empty() || request->ByteSizeLong() > kMaxTextBytes) {
        return localMeetingsError(answer, grpc::StatusCode::INVALID_ARGUMENT, "malformed report");
      }
      return grpc::Status::OK;
    });
  }

  grpc::Status ReserveAbuseRecording(grpc::ServerContext* context, const v1::ReserveAbuseRecordingRequest* request,
                                     v1::ReserveAbuseRecordingResponse* response) override {
    return impl_->serve(
        context, LOCAL_MEETINGS_PATH(), [&](Answer& answer, const Caller&) ABSL_NO_THREAD_SAFETY_ANALYSIS {
          if (request->meeting_space_id().empty() || !localMeetingsTextOk(request->meeting_space_id())) {
            return localMeetingsError(answer, grpc::StatusCode::INVALID_ARGUMENT, "no space id");
          }
          response->set_abuse_recording_id(impl_->newIdLocked("abuse-recording-"));
          return grpc::Status::OK;
        });
  }

 private:
  Impl* impl_;
};

class LocalMeetingsUserService final : public v1::MeetingUserService::Service {
 public:
  using Generated = v1::MeetingUserService;

  explicit LocalMeetingsUserService(Impl* impl) : impl_(impl) {}

  grpc::Status GetUser(grpc::ServerContext* context, const v1::GetUserRequest* request, v1::User* response) override {
    return impl_->serve(context, LOCAL_MEETINGS_PATH(), [&](Answer& answer, const Caller& caller) {
      if (caller.user.empty()) return localMeetingsError(answer, grpc::StatusCode::UNAUTHENTICATED, "sign-in required");
      if (!localMeetingsTextOk(request->name())) {
        return localMeetingsError(answer, grpc::StatusCode::INVALID_ARGUMENT, "name too long");
      }
      response->set_name("users/" + caller.user);
      response->set_display_name(caller.user);
      response->set_may_create_meeting_space(true);
      response->set_may_create_meeting_device(true);
      response->set_may_resolve_meeting_space_by_alias(true);
      return grpc::Status::OK;
    });
  }

 private:
  Impl* impl_;
};

class LocalMeetingsBroadcastViewService final : public las::BroadcastViewService::Service {
 public:
  using Generated = las::BroadcastViewService;

  explicit LocalMeetingsBroadcastViewService(Impl* impl) : impl_(impl) {}

  grpc::Status GetMeetingBroadcastView(grpc::ServerContext* context, const las::GetMeetingBroadcastViewRequest* request,
                                       las::MeetingBroadcastView* response) override {
    return impl_->serve(context, LOCAL_MEETINGS_PATH(), [&](Answer& answer, const Caller&) {
      if (request->name().empty() || !localMeetingsTextOk(request->name())) {
        return localMeetingsError(answer, grpc::StatusCode::INVALID_ARGUMENT, "no name");
      }
      response->set_name(request->name());
      response->mutable_polling_interval()->set_seconds(10);
      return grpc::Status::OK;
    });
  }

  grpc::Status ReportViewerEvent(grpc::ServerContext* context, const las::ReportViewerEventRequest* request,
                                 las::ReportViewerEventResponse*) override {
    return impl_->serve(context, LOCAL_MEETINGS_PATH(), [&](Answer& answer, const Caller&) {
      if (request->ByteSizeLong() > kMaxTextBytes) {
        return localMeetingsError(answer, grpc::StatusCode::INVALID_ARGUMENT, "request too large");
      }
      return grpc::Status::OK;
    });
  }

  grpc::Status JoinViewer(grpc::ServerContext* context, const las::JoinViewerRequest* request,
                          las::JoinViewerResponse* response) override {
    LocalMeetingsService::ViewerSessionProvider provider;
    grpc::Status status = impl_->serve(
        context, LOCAL_MEETINGS_PATH(), [&](Answer& answer, const Caller&) ABSL_NO_THREAD_SAFETY_ANALYSIS {
          if (request->name().empty() || !localMeetingsTextOk(request->name())) {
            return localMeetingsError(answer, grpc::StatusCode::INVALID_ARGUMENT, "no name");
          }
          localMeetingsSessionEtagLocked(impl_, answer);
          if (impl_->joinViewerWaiting > 0) {
            // Not started yet: no session, poll again.
            --impl_->joinViewerWaiting;
            if (impl_->joinViewerPollingSeconds) {
              response->mutable_polling_interval()->set_seconds(*impl_->joinViewerPollingSeconds);
            }
            return grpc::Status::OK;
          }
          response->mutable_polling_interval()->set_seconds(10);
          *response->mutable_media_session() = request->media_session();
          provider = impl_->viewerSessionProvider;
          return grpc::Status::OK;
        });
    // Outside the lock: the provider adds a media session to the back end.
    if (!status.ok() || !provider || !response->has_media_session()) return status;
    v1::MediaSession answered;
    if (!provider(request->media_session(), &answered)) {
      response->clear_media_session();
      return grpc::Status(grpc::StatusCode::UNAVAILABLE, "media session refused");
    }
    *response->mutable_media_session() = std::move(answered);
    return status;
  }

 private:
  Impl* impl_;
};

class LocalMeetingsSupportDataService final : public support::ExternalSupportDataWriterService::Service {
 public:
  using Generated = support::ExternalSupportDataWriterService;

  explicit LocalMeetingsSupportDataService(Impl* impl) : impl_(impl) {}

  grpc::Status WriteConferenceSessionLog(grpc::ServerContext* context, const support::WriteConferenceSessionLogRequest*,
                                         support::WriteConferenceSessionLogResponse*) override {
    return impl_->serve(context, LOCAL_MEETINGS_PATH(), [](Answer&, const Caller&) { return grpc::Status::OK; });
  }

 private:
  Impl* impl_;
};

}  // namespace

std::vector<std::unique_ptr<grpc::Service>> makeLocalMeetingsServices(LocalMeetingsService::Impl* impl) {
  std::vector<std::unique_ptr<grpc::Service>> services;
  services.push_back(makeLocalMeetingsSpaceService(impl));
  services.push_back(makeLocalMeetingsDeviceService(impl));
  services.push_back(std::make_unique<LocalMeetingsHandRaiseService>(impl));
  services.push_back(std::make_unique<LocalMeetingsMessageService>(impl));
  services.push_back(std::make_unique<LocalMeetingsInviteService>(impl));
  services.push_back(std::make_unique<LocalMeetingsPollService>(impl));
  services.push_back(std::make_unique<LocalMeetingsQuestionService>(impl));
  services.push_back(std::make_unique<LocalMeetingsBreakoutService>(impl));
  services.push_back(std::make_unique<LocalMeetingsMediaSessionService>(impl));
  services.push_back(std::make_unique<LocalMeetingsAbuseService>(impl));
  services.push_back(std::make_unique<LocalMeetingsUserService>(impl));
  services.push_back(std::make_unique<LocalMeetingsBroadcastViewService>(impl));
  services.push_back(std::make_unique<LocalMeetingsSupportDataService>(impl));
  return services;
}

}  // namespace local_meetings
