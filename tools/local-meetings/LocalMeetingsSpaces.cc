// The meeting space and meeting device services: spaces, devices with their
// join states, host actions and the batch sync.

#include <google/protobuf/util/field_mask_util.h>

#include <algorithm>
#include <cctype>

#include "protos/wire/zintra/rtc/meetings/v1/meeting_device_service.grpc.pb.h"
#include "protos/wire/zintra/rtc/meetings/v1/meeting_space_service.grpc.pb.h"
#include "tools/local-meetings/LocalMeetingsImpl.h"

namespace local_meetings {

namespace {

using Impl = LocalMeetingsService::Impl;
using Device = v1::MeetingDevice;

// Fields of a device only the server writes.
const std::set<std::string> kLocalMeetingsServerDeviceFields = {"meeting_device_id",
                                                                "joined",
                                                                "deleted",
                                                                "deleted_by",
                                                                "host",
                                                                "meeting_role",
                                                                "privileges",
                                                                "final_state_reason",
                                                                "created_by",
                                                                "disabled_privileges"};
// Fields of a space no update may change.
const std::set<std::string> kLocalMeetingsFixedSpaceFields = {"meeting_space_id", "meeting_code", "meeting_url"};

bool localMeetingsIsRoleHost(const Device& device) {
  return device.host() || device.meeting_role() == v1::HOST || device.meeting_role() == v1::CO_HOST ||
         device.meeting_role() == v1::COHOST;
}

bool localMeetingsIsFinalState(int joinState) {
  return joinState == Device::DENIED || joinState == Device::LEFT || joinState == Device::EJECTED ||
         joinState == Device::ERROR || joinState == Device::DENIED_FULL;
}

v1::ErrorDetails localMeetingsResolveNotFound() {
  v1::ErrorDetails details;
  details.set_resolve_meeting_error(v1::MEETING_NOT_FOUND);
  return details;
}

// "abc-defg-hij", "ABCDEFGHIJ" and the like, as ten letters; empty when the
// text is not a code.
std::string localMeetingsCodeKey(const std::string& text) {
  std::string key;
  for (char c : text) {
    if (c == '-') continue;
    if (!std::isalpha(static_cast<unsigned char>(c))) return {};
    key.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  }
  return key.size() == 10 ? key : std::string();
}

bool localMeetingsAliasOk(const std::string& text) {
  if (text.empty() || text.size() > 128) return false;
  for (char c : text) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_' && c != '.') return false;
  }
  return true;
}

// The last path segment of an http(s) link; nothing for anything else.
std::optional<std::string> localMeetingsLinkCode(const std::string& url) {
  size_t scheme = url.find("://");
  if (scheme == std::string::npos) return std::nullopt;
  std::string protocol = url.substr(0, scheme);
  if (protocol != "https" && protocol != "http") return std::nullopt;
  std::string rest = url.substr(scheme + 3);
  rest = rest.substr(0, rest.find_first_of("?#"));
  size_t slash = rest.find('/');
  if (slash == std::string::npos || slash == 0) return std::nullopt;
  std::string path = rest.substr(slash + 1);
  while (!path.empty() && path.back() == '/') path.pop_back();
  std::string last = path.substr(path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1);
  if (last.empty()) return std::nullopt;
  return last;
}

// One collection's part of a sync answer: nothing when not asked for,
// "unmodified" when the client holds the current version, else all of it.
template <class GetPart, class Fill>
void localMeetingsSyncPart(bool asked, bool hasMetadata, int64_t held, int64_t current, GetPart getPart, Fill fill) {
  if (!asked) return;
  auto* part = getPart();
  if (hasMetadata && held == current) {
    part->mutable_unmodified()->mutable_sync_metadata()->set_version(current);
    return;
  }
  auto* full = part->mutable_full();
  full->mutable_sync_metadata()->set_version(current);
  fill(full);
}

// A read mask ("a,b.c", paths may go through repeated fields): the top-level
// fields it names, or nothing when a path names no field.
std::optional<google::protobuf::FieldMask> localMeetingsReadMask(const std::string& text,
                                                                 const google::protobuf::Descriptor& root) {
  if (text.size() > 1024) return std::nullopt;
  google::protobuf::FieldMask top;
  std::set<std::string> seen;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find(',', start);
    std::string path = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    start = end == std::string::npos ? text.size() + 1 : end + 1;
    const google::protobuf::Descriptor* message = &root;
    std::string first;
    size_t from = 0;
    while (true) {
      size_t dot = path.find('.', from);
      std::string name = path.substr(from, dot == std::string::npos ? std::string::npos : dot - from);
      const google::protobuf::FieldDescriptor* field = message ? message->FindFieldByName(name) : nullptr;
      if (!field) return std::nullopt;
      if (first.empty()) first = name;
      if (dot == std::string::npos) break;
      message = field->message_type();
      from = dot + 1;
    }
    if (seen.insert(first).second) top.add_paths(first);
  }
  return top;
}

void localMeetingsDebugId(const SpaceRecord& space, Answer& answer) {
  answer.header("x-qalv-meeting-debugid",
                "conference-" + space.space.meeting_space_id() + "-" + std::to_string(space.conference));
}

class LocalMeetingsSpaceService final : public v1::MeetingSpaceService::Service {
 public:
  using Generated = v1::MeetingSpaceService;

  explicit LocalMeetingsSpaceService(Impl* impl) : impl_(impl) {}

  grpc::Status CreateMeetingSpace(grpc::ServerContext* context, const v1::CreateMeetingSpaceRequest* request,
                                  v1::MeetingSpace* response) override {
    return impl_->serve(
        context, LOCAL_MEETINGS_PATH(), [&](Answer& answer, const Caller& caller) ABSL_NO_THREAD_SAFETY_ANALYSIS {
          if (caller.user.empty())
            return localMeetingsError(answer, grpc::StatusCode::UNAUTHENTICATED, "sign-in required");
          if (!localMeetingsTextOk(request->chat_id()) || request->meeting_space().ByteSizeLong() > kMaxTextBytes) {
            return localMeetingsError(answer, grpc::StatusCode::INVALID_ARGUMENT, "request too large");
          }
          v1::MeetingSpace fields;
          *fields.mutable_settings() = request->meeting_space().settings();
          SpaceRecord* space = impl_->newSpaceLocked(caller.user, fields);
          if (!space) return localMeetingsError(answer, grpc::StatusCode::RESOURCE_EXHAUSTED, "too many spaces");
          space->chatId = request->chat_id();
          *response = space->space;
          impl_->spaceHeadersLocked(*space, "", answer);
          answer.header("etag", std::to_string(space->version(Coll::kSpace)));
          return grpc::Status::OK;
        });
  }

  grpc::Status ResolveMeetingSpace(grpc::ServerContext* context, const v1::ResolveMeetingSpaceRequest* request,
                                   v1::MeetingSpace* response) override {
    return impl_->serve(
        context, LOCAL_MEETINGS_PATH(), [&](Answer& answer, const Caller&) ABSL_NO_THREAD_SAFETY_ANALYSIS {
          std::string code = request->meeting_code();
          bool alias = !request->do_not_treat_as_alias();
          if (code.empty() && !request->meeting_url().empty()) {
            std::optional<std::string> fromLink = localMeetingsTextOk(request->meeting_url())
                                                      ? localMeetingsLinkCode(request->meeting_url())
                                                      : std::nullopt;
            if (!fromLink) return localMeetingsError(answer, grpc::StatusCode::INVALID_ARGUMENT, "not a meeting link");
            code = *fromLink;
            alias = false;
          }
          if (code.empty()) return localMeetingsError(answer, grpc::StatusCode::INVALID_ARGUMENT, "no code or link");
          std::string key = localMeetingsCodeKey(code);
          if (key.empty() && !(alias && localMeetingsAliasOk(code))) {
            return localMeetingsError(answer, grpc::StatusCode::INVALID_ARGUMENT, "malformed meeting code");
          }
          for (auto& [id, space] : impl_->spaces) {
            bool match = !key.empty() ? localMeetingsCodeKey(space->space.meeting_code()) == key
                                      : (!space->space.meeting_alias().empty() && space->space.meeting_alias() == code);
            if (!match) continue;
            *response = space->space;
            impl_->spaceHeadersLocked(*space, "", answer);
            answer.header("etag", std::to_string(space->version(Coll::kSpace)));
            return grpc::Status::OK;
          }
          return localMeetingsError(answer, grpc::StatusCode::NOT_FOUND, "no such meeting",
                                    localMeetingsResolveNotFound());
        });
  }

  grpc::Status ResolveForTolvanesChat(grpc::ServerContext* context, const v1::ResolveForTolvanesChatRequest* request,
                                      v1::MeetingSpace* response) override {
    return impl_->serve(
        context, LOCAL_MEETINGS_PATH(), [&](Answer& answer, const Caller& caller) ABSL_NO_THREAD_SAFETY_ANALYSIS {
          const std::string& group = request->tolvanes_chat_group_id();
          if (group.empty() || group.size() > 256) {
            return localMeetingsError(answer, grpc::StatusCode::INVALID_ARGUMENT, "bad chat group id");
          }
          SpaceRecord* found = nullptr;
          for (auto& [id, space] : impl_->spaces) {
            if (space->chatGroupId == group) found = space.get();
          }
          if (!found) {
            if (caller.user.empty())
              return localMeetingsError(answer, grpc::StatusCode::UNAUTHENTICATED, "sign-in required");
            found = impl_->newSpaceLocked(caller.user, {});
            if (!found) return localMeetingsError(answer, grpc::StatusCode::RESOURCE_EXHAUSTED, "too many spaces");
            found->chatGroupId = group;
          }
          *response = found->space;
          impl_->spaceHeadersLocked(*found, "", answer);
          answer.header("etag", std::to_string(found->version(Coll::kSpace)));
          return grpc::Status::OK;
        });
  }

  grpc::Status GetMeetingSpace(grpc::ServerContext* context, const v1::GetMeetingSpaceRequest* request,
                               v1::MeetingSpace* response) override {
    return impl_->serve(context, LOCAL_MEETINGS_PATH(),
                        [&](Answer& answer, const Caller& caller) ABSL_NO_THREAD_SAFETY_ANALYSIS {
                          SpaceRecord* space = impl_->spaceLocked(request->meeting_space_id());
                          if (request->meeting_space_id().empty()) {
                            return localMeetingsError(answer, grpc::StatusCode::INVALID_ARGUMENT, "no space id");
                          }
                          if (!space) return localMeetingsError(answer, grpc::StatusCode::NOT_FOUND, "no such space");
                          *response = space->space;
                          impl_->spaceHeadersLocked(
                              *space, caller.spaceId == request->meeting_space_id() ? caller.deviceId : "", answer);
                          return grpc::Status::OK;
                        });
  }

  grpc::Status UpdateMeetingSpace(grpc::ServerContext* context, const v1::UpdateMeetingSpaceRequest* request,
                                  v1::MeetingSpace* response) override {
    return impl_->serve(
        context, LOCAL_MEETINGS_PATH(), [&](Answer& answer, const Caller& caller) ABSL_NO_THREAD_SAFETY_ANALYSIS {
          const std::string& id = request->meeting_space().meeting_space_id();
          if (id.empty()) return localMeetingsError(answer, grpc::StatusCode::INVALID_ARGUMENT, "no space id");
          SpaceRecord* space = impl_->spaceLocked(id);
          if (!space) return localMeetingsError(answer, grpc::StatusCode::NOT_FOUND, "no such space");
          if (!localMeetingsMaskOk(request->update_mask(), request->meeting_space(), kLocalMeetingsFixedSpaceFields) ||
              request->meeting_space().ByteSizeLong() > kMaxTextBytes) {
            return localMeetingsError(answer, grpc::StatusCode::INVALID_ARGUMENT, "bad update mask");
          }
          bool owner = caller.deviceId.empty() && !caller.user.empty() && caller.user == space->owner;
          if (!owner && !(caller.spaceId == id && impl_->isHostLocked(*space, caller.deviceId))) {
            return localMeetingsError(answer, grpc::StatusCode::PERMISSION_DENIED, "a host may change the meeting");
          }
          localMeetingsApply(request->meeting_space(), request->update_mask(), kLocalMeetingsFixedSpaceFields,
                             &space->space);
          v1::MeetingsPushNotification push;
          *push.mutable_space_update()->add_modified() = space->space;
          int64_t version = impl_->changedLocked(*space, Coll::kSpace, push);
          *response = space->space;
          impl_->spaceHeadersLocked(*space, caller.deviceId, answer);
          answer.header("etag", std::to_string(version));
          // Joining before the host may have just been allowed.
          impl_->devicesChangedLocked(*space, impl_->releaseWaitingLocked(*space), nullptr);
          return grpc::Status::OK;
        });
  }

  grpc::Status EndConference(grpc::ServerContext* context, const v1::EndConferenceRequest* request,
                             v1::EndConferenceResponse*) override {
    return impl_->serve(
        context, LOCAL_MEETINGS_PATH(), [&](Answer& answer, const Caller& caller) ABSL_NO_THREAD_SAFETY_ANALYSIS {
          SpaceRecord* space = impl_->spaceLocked(request->meeting_space_id());
          if (request->meeting_space_id().empty()) {
            return localMeetingsError(answer, grpc::StatusCode::INVALID_ARGUMENT, "no space id");
          }
          if (!space) return localMeetingsError(answer, grpc::StatusCode::NOT_FOUND, "no such space");
          if (caller.spaceId != space->space.meeting_space_id() || !impl_->isHostLocked(*space, caller.deviceId)) {
            return localMeetingsError(answer, grpc::StatusCode::PERMISSION_DENIED, "a host may end the conference");
          }
          std::vector<Device> ended;
          for (auto& [id, record] : space->devices) {
            if (record.device.deleted()) continue;
            impl_->endDeviceLocked(record, Device::LEFT, Device::CONFERENCE_ENDED_BY_MODERATOR);
            ended.push_back(record.device);
          }
          impl_->spaceHeadersLocked(*space, caller.deviceId, answer);
          impl_->devicesChangedLocked(*space, ended, &answer);
          space->ended = true;
          ++space->conference;
          return grpc::Status::OK;
        });
  }

  grpc::Status GetRegionalConfig(grpc::ServerContext* context, const v1::GetRegionalConfigRequest*,
                                 v1::GetRegionalConfigResponse* response) override {
    return impl_->serve(context, LOCAL_MEETINGS_PATH(), [&](Answer&, const Caller&) {
      v1::RegionalConfig& config = (*response->mutable_config())["ZZ"];
      v1::UniversalPstnNumberForRegion* number = config.add_phone_numbers();
      number->set_e164("+15550100");
      number->set_language_code("en");
      number->set_availability(v1::UniversalPstnNumber::PUBLIC);
      config.set_fallback_region("ZZ");
      return grpc::Status::OK;
    });
  }

  grpc::Status Echo(grpc::ServerContext* context, const v1::EchoRequest* request, v1::EchoResponse* response) override {
    return impl_->serve(context, LOCAL_MEETINGS_PATH(), [&](Answer& answer, const Caller&) {
      if (!localMeetingsTextOk(request->message())) {
        return localMeetingsError(answer, grpc::StatusCode::INVALID_ARGUMENT, "message too long");
      }
      response->set_message(request->message());
      return grpc::Status::OK;
    });
  }

  grpc::Status SyncMeetingSpaceCollections(grpc::ServerContext* context,
                                           const v1::SyncMeetingSpaceCollectionsRequest* request,
                                           v1::SyncMeetingSpaceCollectionsResponse* response) override {
    return impl_->serve(
        context, LOCAL_MEETINGS_PATH(), [&](Answer& answer, const Caller& caller) ABSL_NO_THREAD_SAFETY_ANALYSIS {
          if (request->meeting_space_id().empty()) {
            return localMeetingsError(answer, grpc::StatusCode::INVALID_ARGUMENT, "no space id");
          }
          SpaceRecord* space = impl_->spaceLocked(request->meeting_space_id());
          if (!space) return localMeetingsError(answer, grpc::StatusCode::NOT_FOUND, "no such space");
          if (space->ended) {
            v1::ErrorDetails details;
            details.set_sync_meeting_space_error(v1::SYNC_MEETING_SPACE_COLLECTIONS_CONFERENCE_GONE);
            return localMeetingsError(answer, grpc::StatusCode::FAILED_PRECONDITION, "conference ended", details);
          }
          SpaceRecord& s = *space;
          const auto& r = *request;
          auto* out = response;
          localMeetingsSyncPart(
              r.has_space_request(), r.space_request().has_sync_metadata(), r.space_request().sync_metadata().version(),
              s.version(Coll::kSpace), [&] { return out->mutable_space(); },
              [&](auto* full) { *full->mutable_space() = s.space; });
          localMeetingsSyncPart(
              r.has_devices_request(), r.devices_request().has_sync_metadata(),
              r.devices_request().sync_metadata().version(), s.version(Coll::kDevices),
              [&] { return out->mutable_devices(); },
              [&](auto* full) {
                for (const auto& [id, record] : s.devices) *full->add_devices() = record.device;
              });
          localMeetingsSyncPart(
              r.has_messages_request(), r.messages_request().has_sync_metadata(),
              r.messages_request().sync_metadata().version(), s.version(Coll::kMessages),
              [&] { return out->mutable_messages(); },
              [&](auto* full) {
                for (const auto& message : s.messages) *full->add_messages() = message;
              });
          localMeetingsSyncPart(
              r.has_polls_request(), r.polls_request().has_sync_metadata(), r.polls_request().sync_metadata().version(),
              s.version(Coll::kPolls), [&] { return out->mutable_polls(); },
              [&](auto* full) {
                for (const auto& poll : s.polls) *full->add_polls() = poll;
              });
          localMeetingsSyncPart(
              r.has_poll_series_metadata_request(), r.poll_series_metadata_request().has_sync_metadata(),
              r.poll_series_metadata_request().sync_metadata().version(), s.version(Coll::kPollSeries),
              [&] { return out->mutable_poll_series_metadata(); },
              [&](auto* full) { *full->add_poll_series_metadata() = s.pollSeries; });
          localMeetingsSyncPart(
              r.has_questions_request(), r.questions_request().has_sync_metadata(),
              r.questions_request().sync_metadata().version(), s.version(Coll::kQuestions),
              [&] { return out->mutable_questions(); },
              [&](auto* full) {
                for (const auto& question : s.questions) *full->add_questions() = question;
              });
          localMeetingsSyncPart(
              r.has_question_series_metadata_request(), r.question_series_metadata_request().has_sync_metadata(),
              r.question_series_metadata_request().sync_metadata().version(), s.version(Coll::kQuestionSeries),
              [&] { return out->mutable_question_series_metadata(); },
              [&](auto* full) { *full->add_question_series_metadata() = s.questionSeries; });
          localMeetingsSyncPart(
              r.has_breakout_state_request(), r.breakout_state_request().has_sync_metadata(),
              r.breakout_state_request().sync_metadata().version(), s.version(Coll::kBreakoutState),
              [&] { return out->mutable_breakout_state(); },
              [&](auto* full) { *full->mutable_breakout_state() = s.breakoutState; });
          localMeetingsSyncPart(
              r.has_breakout_members_request(), r.breakout_members_request().has_sync_metadata(),
              r.breakout_members_request().sync_metadata().version(), s.version(Coll::kBreakoutMembers),
              [&] { return out->mutable_breakout_members(); }, [&](auto*) {});
          localMeetingsSyncPart(
              r.has_hand_raises_request(), r.hand_raises_request().has_sync_metadata(),
              r.hand_raises_request().sync_metadata().version(), s.version(Coll::kHandRaises),
              [&] { return out->mutable_hand_raises(); },
              [&](auto* full) {
                for (const auto& hand : s.handRaises) *full->add_hand_raises() = hand;
              });
          localMeetingsSyncPart(
              r.has_meeting_invites_request(), r.meeting_invites_request().has_sync_metadata(),
              r.meeting_invites_request().sync_metadata().version(), s.version(Coll::kInvites),
              [&] { return out->mutable_meeting_invites_response(); },
              [&](auto* full) {
                for (const auto& invite : s.invites) *full->add_invites() = invite;
              });
          localMeetingsSyncPart(
              r.has_attachments_request(), r.attachments_request().has_sync_metadata(),
              r.attachments_request().sync_metadata().version(), s.version(Coll::kAttachments),
              [&] { return out->mutable_attachments(); },
              [&](auto* full) {
                for (const auto& attachment : s.attachments) *full->add_attachments() = attachment;
              });
          if (r.has_media_session_request()) {
            auto session = impl_->mediaSessions.find(r.media_session_request().name());
            if (session != impl_->mediaSessions.end()) {
              auto* full = out->mutable_media_session_response()->mutable_full();
              full->mutable_sync_metadata()->set_version(1);
              *full->mutable_media_session() = session->second;
            }
          }
          impl_->spaceHeadersLocked(s, caller.spaceId == s.space.meeting_space_id() ? caller.deviceId : "", answer);
          return grpc::Status::OK;
        });
  }

 private:
  Impl* impl_;
};

class LocalMeetingsDeviceService final : public v1::MeetingDeviceService::Service {
 public:
  using Generated = v1::MeetingDeviceService;

  explicit LocalMeetingsDeviceService(Impl* impl) : impl_(impl) {}

  grpc::Status CreateMeetingDevice(grpc::ServerContext* context, const v1::CreateMeetingDeviceRequest* request,
                                   Device* response) override {
    return impl_->serve(
        context, LOCAL_MEETINGS_PATH(), [&](Answer& answer, const Caller& caller) ABSL_NO_THREAD_SAFETY_ANALYSIS {
          if (request->meeting_space_id().empty()) {
            return localMeetingsError(answer, grpc::StatusCode::INVALID_ARGUMENT, "no space id");
          }
          const std::string& clientId = request->client_id();
          bool clientIdOk = clientId.empty() || clientId.size() == 32;
          for (char c : clientId)
            clientIdOk = clientIdOk && std::isxdigit(static_cast<unsigned char>(c)) && !std::isupper(c);
          int asked = request->meeting_device().join_state();
          if (!clientIdOk ||
              (asked != Device::JOIN_STATE_UNSPECIFIED && asked != Device::JOINED && asked != Device::HIDDEN) ||
              request->meeting_device().ByteSizeLong() > kMaxTextBytes || !localMeetingsTextOk(request->invite_id())) {
            return localMeetingsError(answer, grpc::StatusCode::INVALID_ARGUMENT, "malformed device request");
          }
          SpaceRecord* space = impl_->spaceLocked(request->meeting_space_id());
          if (!space) return localMeetingsError(answer, grpc::StatusCode::NOT_FOUND, "no such space");
          if (!caller.user.empty() && space->blockedUsers.count(caller.user)) {
            return localMeetingsError(answer, grpc::StatusCode::PERMISSION_DENIED, "blocked from this meeting");
          }
          // A guest (no account) is known to the others only by the name it
          // gives, so it must give one.
          const bool guest = caller.user.empty();
          if (guest && !localMeetingsHasVisibleText(request->meeting_device().display_name())) {
            return localMeetingsError(answer, grpc::StatusCode::INVALID_ARGUMENT, "a guest needs a display name");
          }
          bool host = !guest && caller.user == space->owner;
          Device fields = request->meeting_device();
          fields.set_join_state(Device::JOIN_STATE_UNSPECIFIED);
          fields.set_anonymous(guest);
          std::optional<Device> added = impl_->addDeviceLocked(*space, fields, caller.user, host);
          if (!added) return localMeetingsError(answer, grpc::StatusCode::RESOURCE_EXHAUSTED, "meeting is full");
          DeviceRecord& record = space->devices[added->meeting_device_id()];
          if (asked == Device::HIDDEN) {
            // Before joining, a guest waits in the lobby; a signed-in user
            // stays hidden.
            record.device.set_join_state(guest ? Device::LOBBY : Device::HIDDEN);
            record.device.set_joined(false);
          } else {
            impl_->evaluateJoinLocked(*space, record);
          }
          std::vector<Device> changed{record.device};
          for (Device& moved : impl_->releaseWaitingLocked(*space)) changed.push_back(moved);
          *response = record.device;
          impl_->spaceHeadersLocked(*space, record.device.meeting_device_id(), answer);
          localMeetingsDebugId(*space, answer);
          impl_->devicesChangedLocked(*space, changed, &answer);
          return grpc::Status::OK;
        });
  }

  grpc::Status GetMeetingDevice(grpc::ServerContext* context, const v1::GetMeetingDeviceRequest* request,
                                Device* response) override {
    return impl_->serve(
        context, LOCAL_MEETINGS_PATH(), [&](Answer& answer, const Caller& caller) ABSL_NO_THREAD_SAFETY_ANALYSIS {
          if (request->device_id().empty())
            return localMeetingsError(answer, grpc::StatusCode::INVALID_ARGUMENT, "no id");
          SpaceRecord* space = nullptr;
          DeviceRecord* record = impl_->deviceLocked(request->device_id(), &space);
          if (!record) return localMeetingsError(answer, grpc::StatusCode::NOT_FOUND, "no such device");
          *response = record->device;
          auto mask = context->client_metadata().find("x-qalv-fieldmask");
          if (mask != context->client_metadata().end()) {
            std::optional<google::protobuf::FieldMask> kept =
                localMeetingsReadMask(std::string(mask->second.data(), mask->second.size()), *Device::descriptor());
            if (!kept) return localMeetingsError(answer, grpc::StatusCode::INVALID_ARGUMENT, "bad field mask");
            google::protobuf::util::FieldMaskUtil::TrimMessage(*kept, response);
          }
          impl_->spaceHeadersLocked(*space, caller.deviceId, answer);
          localMeetingsDebugId(*space, answer);
          return grpc::Status::OK;
        });
  }

  grpc::Status ListMeetingDevices(grpc::ServerContext* context, const v1::ListMeetingDevicesRequest* request,
                                  v1::ListMeetingDevicesResponse* response) override {
    return impl_->serve(context, LOCAL_MEETINGS_PATH(),
                        [&](Answer& answer, const Caller& caller) ABSL_NO_THREAD_SAFETY_ANALYSIS {
                          if (request->meeting_space_id().empty()) {
                            return localMeetingsError(answer, grpc::StatusCode::INVALID_ARGUMENT, "no space id");
                          }
                          SpaceRecord* space = impl_->spaceLocked(request->meeting_space_id());
                          if (!space) return localMeetingsError(answer, grpc::StatusCode::NOT_FOUND, "no such space");
                          for (const auto& [id, record] : space->devices)
                            *response->add_meeting_devices() = record.device;
                          impl_->spaceHeadersLocked(*space, caller.deviceId, answer);
                          localMeetingsDebugId(*space, answer);
                          answer.header("etag", std::to_string(space->version(Coll::kDevices)));
                          return grpc::Status::OK;
                        });
  }

  grpc::Status UpdateMeetingDevice(grpc::ServerContext* context, const v1::UpdateMeetingDeviceRequest* request,
                                   Device* response) override {
    return impl_->serve(
        context, LOCAL_MEETINGS_PATH(), [&](Answer& answer, const Caller& caller) ABSL_NO_THREAD_SAFETY_ANALYSIS {
          const Device& wanted = request->meeting_device();
          if (wanted.meeting_device_id().empty() || wanted.ByteSizeLong() > kMaxTextBytes) {
            return localMeetingsError(answer, grpc::StatusCode::INVALID_ARGUMENT, "malformed device");
          }
          SpaceRecord* space = nullptr;
          DeviceRecord* record = impl_->deviceLocked(wanted.meeting_device_id(), &space);
          if (!record) return localMeetingsError(answer, grpc::StatusCode::NOT_FOUND, "no such device");
          if (caller.spaceId != space->space.meeting_space_id() || caller.deviceId.empty()) {
            return localMeetingsError(answer, grpc::StatusCode::PERMISSION_DENIED, "no device in this meeting");
          }
          std::vector<Device> changed;
          grpc::Status status =
              caller.deviceId == wanted.meeting_device_id()
                  ? updateOwnLocked(*space, *record, wanted, request->update_mask(), answer)
                  : hostChangeLocked(*space, caller.deviceId, *record, wanted, request->update_mask(), answer);
          if (!status.ok()) return status;
          changed.push_back(record->device);
          for (Device& moved : impl_->releaseWaitingLocked(*space)) changed.push_back(moved);
          *response = record->device;
          impl_->spaceHeadersLocked(*space, caller.deviceId, answer);
          localMeetingsDebugId(*space, answer);
          impl_->devicesChangedLocked(*space, changed, &answer);
          return grpc::Status::OK;
        });
  }

  grpc::Status BulkUpdateMeetingDevices(grpc::ServerContext* context,
                                        const v1::BulkUpdateMeetingDevicesRequest* request,
                                        v1::BulkUpdateMeetingDevicesResponse* response) override {
    return impl_->serve(
        context, LOCAL_MEETINGS_PATH(), [&](Answer& answer, const Caller& caller) ABSL_NO_THREAD_SAFETY_ANALYSIS {
          if (request->meeting_space_id().empty() || request->meeting_device_id_size() > static_cast<int>(kMaxBatch) ||
              request->desired_state().ByteSizeLong() > kMaxTextBytes) {
            return localMeetingsError(answer, grpc::StatusCode::INVALID_ARGUMENT, "malformed bulk update");
          }
          SpaceRecord* space = impl_->spaceLocked(request->meeting_space_id());
          if (!space) return localMeetingsError(answer, grpc::StatusCode::NOT_FOUND, "no such space");
          if (caller.spaceId != request->meeting_space_id() || !impl_->isHostLocked(*space, caller.deviceId)) {
            return localMeetingsError(answer, grpc::StatusCode::PERMISSION_DENIED, "a host may change devices");
          }
          std::vector<Device> changed;
          for (const std::string& id : request->meeting_device_id()) {
            auto* item = response->add_response_items();
            item->set_meeting_device_id(id);
            auto it = space->devices.find(id);
            grpc::Status status(grpc::StatusCode::NOT_FOUND, "no such device");
            if (it != space->devices.end()) {
              Device desired = request->desired_state();
              desired.set_meeting_device_id(id);
              Answer ignored;
              status =
                  id == caller.deviceId
                      ? updateOwnLocked(*space, it->second, desired, request->update_mask(), ignored)
                      : hostChangeLocked(*space, caller.deviceId, it->second, desired, request->update_mask(), ignored);
            }
            if (status.ok()) {
              *item->mutable_meeting_device() = it->second.device;
              changed.push_back(it->second.device);
            } else {
              item->mutable_status()->set_code(status.error_code());
              item->mutable_status()->set_canonical_code(status.error_code());
              item->mutable_status()->set_message(status.error_message());
            }
          }
          for (Device& moved : impl_->releaseWaitingLocked(*space)) changed.push_back(moved);
          impl_->spaceHeadersLocked(*space, caller.deviceId, answer);
          localMeetingsDebugId(*space, answer);
          impl_->devicesChangedLocked(*space, changed, &answer);
          return grpc::Status::OK;
        });
  }

  grpc::Status PromoteCohost(grpc::ServerContext* context, const v1::PromoteCohostRequest* request,
                             v1::PromoteCohostResponse* response) override {
    return roleChange(context, LOCAL_MEETINGS_PATH(), request->device_id(), true, response->mutable_meeting_devices());
  }

  grpc::Status DemoteCohost(grpc::ServerContext* context, const v1::DemoteCohostRequest* request,
                            v1::DemoteCohostResponse* response) override {
    return roleChange(context, LOCAL_MEETINGS_PATH(), request->device_id(), false, response->mutable_meeting_devices());
  }

  grpc::Status BlockUser(grpc::ServerContext* context, const v1::BlockUserRequest* request,
                         v1::BlockUserResponse* response) override {
    return impl_->serve(
        context, LOCAL_MEETINGS_PATH(), [&](Answer& answer, const Caller& caller) ABSL_NO_THREAD_SAFETY_ANALYSIS {
          SpaceRecord* space = nullptr;
          DeviceRecord* target = nullptr;
          grpc::Status status = hostAndTargetLocked(request->device_id(), caller, answer, &space, &target);
          if (!status.ok()) return status;
          if (target->device.meeting_device_id() == caller.deviceId) {
            return localMeetingsError(answer, grpc::StatusCode::FAILED_PRECONDITION, "cannot block yourself");
          }
          std::vector<Device> removed;
          if (!target->user.empty()) space->blockedUsers.insert(target->user);
          for (auto& [id, record] : space->devices) {
            bool same = &record == target || (!target->user.empty() && record.user == target->user);
            if (!same || record.device.deleted()) continue;
            impl_->endDeviceLocked(record, Device::EJECTED, Device::FINAL_STATE_REASON_UNSPECIFIED);
            record.device.set_deleted_by(caller.deviceId);
            removed.push_back(record.device);
            *response->add_meeting_devices() = record.device;
          }
          impl_->spaceHeadersLocked(*space, caller.deviceId, answer);
          localMeetingsDebugId(*space, answer);
          impl_->devicesChangedLocked(*space, removed, &answer);
          return grpc::Status::OK;
        });
  }

 private:
  grpc::Status hostAndTargetLocked(const std::string& deviceId, const Caller& caller, Answer& answer,
                                   SpaceRecord** space, DeviceRecord** target)
      ABSL_EXCLUSIVE_LOCKS_REQUIRED(impl_->mu) {
    if (deviceId.empty() || !localMeetingsTextOk(deviceId)) {
      return localMeetingsError(answer, grpc::StatusCode::INVALID_ARGUMENT, "no device id");
    }
    *target = impl_->deviceLocked(deviceId, space);
    if (!*target) return localMeetingsError(answer, grpc::StatusCode::NOT_FOUND, "no such device");
    if (caller.spaceId != (*space)->space.meeting_space_id() || !impl_->isHostLocked(**space, caller.deviceId)) {
      return localMeetingsError(answer, grpc::StatusCode::PERMISSION_DENIED, "a host may do this");
    }
    if ((*target)->device.deleted()) {
      return localMeetingsError(answer, grpc::StatusCode::FAILED_PRECONDITION, "device has left");
    }
    return grpc::Status::OK;
  }

  grpc::Status roleChange(grpc::ServerContext* context, const std::string& path, const std::string& deviceId,
                          bool promote, google::protobuf::RepeatedPtrField<Device>* devices) {
    return impl_->serve(context, path, [&](Answer& answer, const Caller& caller) ABSL_NO_THREAD_SAFETY_ANALYSIS {
      SpaceRecord* space = nullptr;
      DeviceRecord* target = nullptr;
      grpc::Status status = hostAndTargetLocked(deviceId, caller, answer, &space, &target);
      if (!status.ok()) return status;
      Device& device = target->device;
      bool cohost = device.meeting_role() == v1::COHOST || device.meeting_role() == v1::CO_HOST;
      if (promote ? localMeetingsIsRoleHost(device) : !cohost) {
        v1::ErrorDetails details;
        details.set_cohost_error(promote ? v1::CANNOT_PROMOTE_DEVICE : v1::CANNOT_DEMOTE_DEVICE);
        return localMeetingsError(answer, grpc::StatusCode::FAILED_PRECONDITION, "role cannot change", details);
      }
      device.set_meeting_role(promote ? v1::COHOST : v1::CONTRIBUTOR);
      // Clients that read the host flag rather than the role see the change too.
      device.set_host(promote);
      if (promote) {
        device.add_privileges(Device::MAY_EJECT);
        device.add_privileges(Device::MAY_REMOTE_MUTE);
      } else {
        auto* privileges = device.mutable_privileges();
        for (int i = privileges->size() - 1; i >= 0; --i) {
          if (privileges->Get(i) == Device::MAY_EJECT || privileges->Get(i) == Device::MAY_REMOTE_MUTE) {
            privileges->erase(privileges->begin() + i);
          }
        }
      }
      *devices->Add() = device;
      impl_->spaceHeadersLocked(*space, caller.deviceId, answer);
      localMeetingsDebugId(*space, answer);
      impl_->devicesChangedLocked(*space, {device}, &answer);
      return grpc::Status::OK;
    });
  }

  // The device's own update: fields it may write, and the join-state moves a
  // device makes itself (join from hidden or after acknowledging, leave).
  grpc::Status updateOwnLocked(SpaceRecord& space, DeviceRecord& record, const Device& wanted,
                               const google::protobuf::FieldMask& mask, Answer& answer)
      ABSL_EXCLUSIVE_LOCKS_REQUIRED(impl_->mu) {
    if (!localMeetingsMaskOk(mask, wanted, kLocalMeetingsServerDeviceFields)) {
      return localMeetingsError(answer, grpc::StatusCode::INVALID_ARGUMENT, "bad update mask");
    }
    Device& device = record.device;
    if (localMeetingsIsFinalState(device.join_state()) || device.deleted()) {
      return localMeetingsError(answer, grpc::StatusCode::FAILED_PRECONDITION, "device has left");
    }
    bool maskNamesJoinState = false;
    google::protobuf::FieldMask fieldsOnly;
    for (const std::string& path : mask.paths()) {
      if (path == "join_state") {
        maskNamesJoinState = true;
      } else {
        fieldsOnly.add_paths(path);
      }
    }
    int asked = (mask.paths_size() == 0 || maskNamesJoinState) ? wanted.join_state() : 0;
    if (asked != 0 && asked != Device::JOINED && asked != Device::LEFT && asked != Device::HIDDEN) {
      return localMeetingsError(answer, grpc::StatusCode::INVALID_ARGUMENT, "a device cannot move itself there");
    }
    std::set<std::string> locked = kLocalMeetingsServerDeviceFields;
    locked.insert("join_state");
    const Device before = device;
    if (mask.paths_size() == 0 || fieldsOnly.paths_size() > 0) {
      localMeetingsApply(wanted, fieldsOnly, locked, &device);
    }
    if (grpc::Status roles = impl_->answerRoleChangeLocked(device, before); !roles.ok()) {
      device = before;
      return localMeetingsError(answer, roles.error_code(), roles.error_message());
    }
    bool acknowledged = true;
    for (int type : space.requiredAcks) {
      bool found = false;
      for (const v1::AckRequirement& ack : device.ack_requirements()) {
        found = found || (ack.ack_operation_type() == type && ack.ack_state() == v1::ACK_STATE_ACKED);
      }
      acknowledged = acknowledged && found;
    }
    if (asked == Device::LEFT) {
      impl_->endDeviceLocked(record, Device::LEFT, Device::FINAL_STATE_REASON_UNSPECIFIED);
    } else if (asked == Device::JOINED &&
               (device.join_state() == Device::HIDDEN || device.join_state() == Device::LOBBY)) {
      device.set_join_state(Device::JOIN_STATE_UNSPECIFIED);
      impl_->evaluateJoinLocked(space, record);
    } else if (device.join_state() == Device::MISSING_PREREQUISITES && acknowledged) {
      device.set_join_state(Device::JOIN_STATE_UNSPECIFIED);
      impl_->evaluateJoinLocked(space, record);
    }
    return grpc::Status::OK;
  }

  // A host's change of another device: admit or deny a knocking device,
  // eject one, or ask it to mute.
  grpc::Status hostChangeLocked(SpaceRecord& space, const std::string& hostId, DeviceRecord& record,
                                const Device& wanted, const google::protobuf::FieldMask& mask, Answer& answer)
      ABSL_EXCLUSIVE_LOCKS_REQUIRED(impl_->mu) {
    static const std::set<std::string> kHostWritable = {"join_state", "audio_mute_request", "video_mute_request"};
    if (!impl_->isHostLocked(space, hostId)) {
      return localMeetingsError(answer, grpc::StatusCode::PERMISSION_DENIED, "a host may change other devices");
    }
    std::set<std::string> locked;
    for (int i = 0; i < Device::descriptor()->field_count(); ++i) {
      const std::string& name = Device::descriptor()->field(i)->name();
      if (!kHostWritable.count(name)) locked.insert(name);
    }
    if (!localMeetingsMaskOk(mask, wanted, locked)) {
      return localMeetingsError(answer, grpc::StatusCode::INVALID_ARGUMENT, "bad update mask");
    }
    Device& device = record.device;
    if (device.deleted()) return localMeetingsError(answer, grpc::StatusCode::FAILED_PRECONDITION, "device has left");
    bool namesJoinState = mask.paths_size() == 0 || std::find(mask.paths().begin(), mask.paths().end(),
                                                              std::string("join_state")) != mask.paths().end();
    int asked = namesJoinState ? wanted.join_state() : 0;
    if (asked == Device::JOINED || asked == Device::DENIED) {
      if (device.join_state() != Device::KNOCKING) {
        return localMeetingsError(answer, grpc::StatusCode::FAILED_PRECONDITION, "device is not knocking");
      }
    } else if (asked != 0 && asked != Device::EJECTED) {
      return localMeetingsError(answer, grpc::StatusCode::INVALID_ARGUMENT, "a host cannot move a device there");
    }
    std::set<std::string> lockedWithState = locked;
    lockedWithState.insert("join_state");
    google::protobuf::FieldMask fieldsOnly;
    for (const std::string& path : mask.paths()) {
      if (path != "join_state") fieldsOnly.add_paths(path);
    }
    if (mask.paths_size() == 0 || fieldsOnly.paths_size() > 0) {
      localMeetingsApply(wanted, fieldsOnly, lockedWithState, &device);
    }
    if (asked == Device::JOINED) {
      device.set_join_state(Device::JOINED);  // admitted: no more knocking
      impl_->evaluateJoinLocked(space, record);
    } else if (asked == Device::DENIED) {
      impl_->endDeviceLocked(record, Device::DENIED, Device::FINAL_STATE_REASON_UNSPECIFIED);
    } else if (asked == Device::EJECTED) {
      impl_->endDeviceLocked(record, Device::EJECTED, Device::FINAL_STATE_REASON_UNSPECIFIED);
      device.set_deleted_by(hostId);
    }
    return grpc::Status::OK;
  }

  Impl* impl_;
};

}  // namespace

std::unique_ptr<grpc::Service> makeLocalMeetingsSpaceService(LocalMeetingsService::Impl* impl) {
  return std::make_unique<LocalMeetingsSpaceService>(impl);
}

std::unique_ptr<grpc::Service> makeLocalMeetingsDeviceService(LocalMeetingsService::Impl* impl) {
  return std::make_unique<LocalMeetingsDeviceService>(impl);
}

}  // namespace local_meetings
