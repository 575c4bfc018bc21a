#pragma once

// The service's state and the pieces its procedures share. Internal to the
// library: the public face is LocalMeetingsService.h.

#include <absl/base/thread_annotations.h>
#include <absl/synchronization/mutex.h>
#include <google/protobuf/field_mask.pb.h>
#include <grpcpp/impl/codegen/service_type.h>
#include <grpcpp/server.h>
#include <grpcpp/server_context.h>

#include <array>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "protos/wire/zintra/rtc/meetings/v1/breakout_resources.pb.h"
#include "protos/wire/zintra/rtc/meetings/v1/media_session_resource.pb.h"
#include "protos/wire/zintra/rtc/meetings/v1/poll_resources.pb.h"
#include "protos/wire/zintra/rtc/meetings/v1/question_resources.pb.h"
#include "tools/local-meetings/LocalMeetingsService.h"

// The path of the procedure being served, "/<service>/<procedure>", inside a
// handler of a class that names its generated service as |Generated|.
#define LOCAL_MEETINGS_PATH() (std::string("/") + Generated::service_full_name() + "/" + __func__)

namespace local_meetings {

// The synced collections of a space, each with its own version.
enum class Coll {
  kSpace,
  kDevices,
  kMessages,
  kPolls,
  kPollSeries,
  kQuestions,
  kQuestionSeries,
  kBreakoutState,
  kBreakoutMembers,
  kHandRaises,
  kInvites,
  kAttachments,
  kCount,
};
const char* collName(Coll coll);
std::optional<Coll> collFromName(const std::string& name);

struct DeviceRecord {
  v1::MeetingDevice device;
  std::string user;    // empty: anonymous
  std::string cookie;  // names the device in its meeting token
  int64_t order = 0;   // creation order
};

struct SpaceRecord {
  v1::MeetingSpace space;
  std::string owner;
  std::string chatId;
  std::string chatGroupId;
  bool knockingRequired = false;
  bool ended = false;
  int conference = 1;          // a new one starts after an end
  std::string cookie;          // the space's token cookie, before a device exists
  std::set<int> requiredAcks;  // AckOperationType values
  std::set<std::string> blockedUsers;
  std::array<int64_t, static_cast<size_t>(Coll::kCount)> versions{};
  std::map<std::string, DeviceRecord> devices;  // by id
  std::vector<v1::MeetingMessage> messages;
  std::vector<v1::HandRaise> handRaises;
  std::vector<v1::MeetingInvite> invites;
  std::vector<v1::Poll> polls;
  std::vector<v1::Question> questions;
  v1::PollSeriesMetadata pollSeries;
  v1::QuestionSeriesMetadata questionSeries;
  v1::MeetingBreakoutState breakoutState;
  std::vector<v1::MeetingAttachment> attachments;

  int64_t& version(Coll coll) { return versions[static_cast<size_t>(coll)]; }
};

// Headers and error details of one answer, filled while the lock is held and
// written to the call after.
struct Answer {
  std::vector<std::pair<std::string, std::string>> headers;
  std::optional<v1::ErrorDetails> details;

  void header(const std::string& key, const std::string& value) { headers.emplace_back(key, value); }
};

// Who sent a call: the user of its access token and the device or space its
// meeting token names.
struct Caller {
  std::string user;
  std::string spaceId;
  std::string deviceId;
};

class LocalMeetingsService::Impl {
 public:
  Impl();
  ~Impl();

  // Runs one call: logs it, applies a queued fault, then runs |body| under
  // the lock and writes the answer's headers. |body| returns the status.
  grpc::Status serve(grpc::ServerContext* context, const std::string& path,
                     const std::function<grpc::Status(Answer&, const Caller&)>& body);

  // Whether serve() ran for the call of |context| (asked once per call).
  bool takeServed(const void* context);

  // --- State, all with the lock held ---
  int64_t nowMsLocked() const ABSL_EXCLUSIVE_LOCKS_REQUIRED(mu);
  SpaceRecord* spaceLocked(const std::string& id) ABSL_EXCLUSIVE_LOCKS_REQUIRED(mu);
  DeviceRecord* deviceLocked(const std::string& id, SpaceRecord** space = nullptr) ABSL_EXCLUSIVE_LOCKS_REQUIRED(mu);
  SpaceRecord* newSpaceLocked(const std::string& owner, const v1::MeetingSpace& fields)
      ABSL_EXCLUSIVE_LOCKS_REQUIRED(mu);
  std::string newCookieLocked() ABSL_EXCLUSIVE_LOCKS_REQUIRED(mu);
  std::string newIdLocked(const char* prefix) ABSL_EXCLUSIVE_LOCKS_REQUIRED(mu);
  // Bumps the version and queues |push| (its version filled in) for every
  // live device of the space. Returns the new version.
  int64_t changedLocked(SpaceRecord& space, Coll coll, v1::MeetingsPushNotification push)
      ABSL_EXCLUSIVE_LOCKS_REQUIRED(mu);
  // Pushes of device changes, in one envelope.
  void devicesChangedLocked(SpaceRecord& space, const std::vector<v1::MeetingDevice>& modified, Answer* answer)
      ABSL_EXCLUSIVE_LOCKS_REQUIRED(mu);
  // The space, its token and routing headers on an answer; the device's token
  // when the caller has one in the space.
  void spaceHeadersLocked(const SpaceRecord& space, const std::string& deviceId, Answer& answer)
      ABSL_EXCLUSIVE_LOCKS_REQUIRED(mu);
  bool isHostLocked(const SpaceRecord& space, const std::string& deviceId) ABSL_EXCLUSIVE_LOCKS_REQUIRED(mu);
  bool hostJoinedLocked(const SpaceRecord& space) ABSL_EXCLUSIVE_LOCKS_REQUIRED(mu);
  // Where a device that asks to join ends up, from the space's rules.
  void evaluateJoinLocked(SpaceRecord& space, DeviceRecord& record) ABSL_EXCLUSIVE_LOCKS_REQUIRED(mu);
  // After a host joined: waiting devices move on. Returns the moved ones.
  std::vector<v1::MeetingDevice> releaseWaitingLocked(SpaceRecord& space) ABSL_EXCLUSIVE_LOCKS_REQUIRED(mu);
  // Final state: not joined, deleted, kept as a tombstone.
  void endDeviceLocked(DeviceRecord& record, v1::MeetingDevice::JoinState state,
                       v1::MeetingDevice::FinalStateReason reason) ABSL_EXCLUSIVE_LOCKS_REQUIRED(mu);
  // A device's own update changed its role_change_request (|before|: the
  // record before the update): only the state is the device's to write, and
  // only a pending request may be answered. Not OK: the update is refused.
  grpc::Status answerRoleChangeLocked(v1::MeetingDevice& device, const v1::MeetingDevice& before)
      ABSL_EXCLUSIVE_LOCKS_REQUIRED(mu);
  std::optional<v1::MeetingDevice> addDeviceLocked(SpaceRecord& space, v1::MeetingDevice device,
                                                   const std::string& user, bool host)
      ABSL_EXCLUSIVE_LOCKS_REQUIRED(mu);

  absl::Mutex mu;
  absl::CondVar changed;  // the clock moved, or the service stops
  std::unique_ptr<grpc::Server> server;
  std::vector<std::unique_ptr<grpc::Service>> services;
  int port = 0;
  bool stopping ABSL_GUARDED_BY(mu) = false;
  std::optional<int64_t> manualNowMs ABSL_GUARDED_BY(mu);
  int64_t nextId ABSL_GUARDED_BY(mu) = 1;
  // Meeting tokens carry strictly increasing times, so a client that keeps
  // only newer tokens takes each new one even while the clock stands still.
  int64_t lastTokenMs ABSL_GUARDED_BY(mu) = 0;
  uint64_t cookieSeed ABSL_GUARDED_BY(mu) = 0x9e3779b97f4a7c15ull;
  std::map<std::string, std::unique_ptr<SpaceRecord>> spaces ABSL_GUARDED_BY(mu);
  std::map<std::string, std::string> deviceSpace ABSL_GUARDED_BY(mu);                      // device id to space id
  std::map<std::string, std::pair<std::string, std::string>> cookies ABSL_GUARDED_BY(mu);  // to space, device
  std::map<std::string, std::string> tokenUsers ABSL_GUARDED_BY(mu);
  std::map<std::string, v1::MediaSession> mediaSessions ABSL_GUARDED_BY(mu);
  int joinViewerWaiting ABSL_GUARDED_BY(mu) = 0;  // answers left that say "not started"
  std::optional<int64_t> joinViewerPollingSeconds ABSL_GUARDED_BY(mu);
  LocalMeetingsService::ViewerSessionProvider viewerSessionProvider ABSL_GUARDED_BY(mu);
  LocalMeetingsService::MediaSessionProvider mediaSessionProvider ABSL_GUARDED_BY(mu);
  std::optional<std::string> mediaSessionEtag ABSL_GUARDED_BY(mu);
  std::map<std::string, std::deque<Fault>> faults ABSL_GUARDED_BY(mu);
  std::set<const void*> served ABSL_GUARDED_BY(mu);  // contexts of calls serve() took
  std::deque<LoggedCall> log ABSL_GUARDED_BY(mu);
  size_t logDropped ABSL_GUARDED_BY(mu) = 0;  // entries dropped from the front so far
  std::map<std::string, std::deque<v1::MeetingsPushNotification>> outlets ABSL_GUARDED_BY(mu);
};

// Building the gRPC services over the state.
std::vector<std::unique_ptr<grpc::Service>> makeLocalMeetingsServices(LocalMeetingsService::Impl* impl);
std::unique_ptr<grpc::Service> makeLocalMeetingsSpaceService(LocalMeetingsService::Impl* impl);
std::unique_ptr<grpc::Service> makeLocalMeetingsDeviceService(LocalMeetingsService::Impl* impl);

// Helpers shared by the procedures.
bool localMeetingsTextOk(const std::string& text);
// Some character other than white space.
bool localMeetingsHasVisibleText(const std::string& text);
// An "E, d MMM yyyy HH:mm:ss zzz" date (GMT) for |ms| since 1970.
std::string localMeetingsHttpDate(int64_t ms);
// Field masks: a mask naming a field outside |message|, or one of |locked|
// (top-level names), is invalid.
bool localMeetingsMaskOk(const google::protobuf::FieldMask& mask, const google::protobuf::Message& message,
                         const std::set<std::string>& locked);
// Applies |from| to |to|: the mask's paths, or with an empty mask the fields
// set in |from| except |locked|; repeated fields are replaced, not appended.
void localMeetingsApply(const google::protobuf::Message& from, const google::protobuf::FieldMask& mask,
                        const std::set<std::string>& locked, google::protobuf::Message* to);
grpc::Status localMeetingsError(Answer& answer, grpc::StatusCode code, const std::string& message,
                                std::optional<v1::ErrorDetails> details = std::nullopt);

}  // namespace local_meetings
