#pragma once

// A meetings back end in one process, for tests and for running the app
// without a network: the meetings API, a minimal large-audience service and a
// minimal support-data service over gRPC on 127.0.0.1, with in-memory state.
//
// Threading: gRPC's own threads run the calls; one lock guards all state, and
// every public method may be called from any thread. Nothing calls out while
// holding the lock.
// Ownership: the service owns its server; stop() (or the destructor) shuts it
// down, ending calls that are still held by a fault.
// Errors: bad requests get INVALID_ARGUMENT, unknown resources NOT_FOUND,
// actions of a non-host PERMISSION_DENIED, full state RESOURCE_EXHAUSTED;
// meetings-API errors carry error details in the trailer
// "zintra.rtc.meetings.v1.errordetails-bin" where the client reads one.
//
// Caps (RESOURCE_EXHAUSTED past them): kMaxSpaces spaces, kMaxDevicesPerSpace
// devices per space (left ones included), kMaxItemsPerCollection messages,
// hand raises, invites, polls and questions per space, kMaxMediaSessions media
// sessions, kMaxBatch entries in one batch request. Kept bounded by dropping
// the oldest: kMaxPushesPerOutlet pushes per device, kMaxLoggedCalls calls.

#include <grpcpp/support/status.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "protos/wire/zintra/rtc/meetings/v1/error_details.pb.h"
#include "protos/wire/zintra/rtc/meetings/v1/meeting_resources.pb.h"
#include "protos/wire/zintra/rtc/meetings/v1/push_notifications.pb.h"

namespace local_meetings {

namespace v1 = zintra::rtc::meetings::v1;

inline constexpr size_t kMaxSpaces = 1000;
inline constexpr size_t kMaxDevicesPerSpace = 200;
inline constexpr size_t kMaxItemsPerCollection = 500;
inline constexpr size_t kMaxMediaSessions = 1000;
inline constexpr size_t kMaxBatch = 100;
inline constexpr size_t kMaxPushesPerOutlet = 1000;
inline constexpr size_t kMaxLoggedCalls = 10000;
// Text fields (ids, names, message text) longer than this are refused.
inline constexpr size_t kMaxTextBytes = 8192;
// Largest request the server reads.
inline constexpr int kMaxRequestBytes = 1 << 20;

// What happens to the next calls of one procedure.
struct Fault {
  enum class Kind {
    kStatus,  // answer |code| with |message| and, when set, |details|
    kDelay,   // answer normally once the service clock has moved |delayMs|
    kDrop,    // never answer; the call stays open until the client cancels
  };
  Kind kind = Kind::kStatus;
  grpc::StatusCode code = grpc::StatusCode::UNAVAILABLE;
  std::string message;
  std::optional<v1::ErrorDetails> details;
  int64_t delayMs = 0;

  static Fault status(grpc::StatusCode code, std::optional<v1::ErrorDetails> details = std::nullopt);
  static Fault delay(int64_t delayMs);
  static Fault drop();
};

// One call as the service received it.
struct LoggedCall {
  std::string method;                                // the full path, "/package.Service/Procedure"
  std::multimap<std::string, std::string> metadata;  // keys lower-case
  grpc::StatusCode code = grpc::StatusCode::OK;      // how it was answered
};

// What a test needs to know about a space it made.
struct SpaceRef {
  std::string meetingSpaceId;
  std::string meetingCode;
  std::string meetingUrl;
};

// Content a test adds to a space (see addContent).
struct SpaceContent {
  std::vector<v1::MeetingMessage> messages;
  std::vector<v1::MeetingAttachment> attachments;
  std::vector<std::string> breakoutSessionIds;
};

class LocalKvozBackend;

class LocalMeetingsService {
 public:
  LocalMeetingsService();
  ~LocalMeetingsService();
  LocalMeetingsService(const LocalMeetingsService&) = delete;
  LocalMeetingsService& operator=(const LocalMeetingsService&) = delete;

  // Listens on 127.0.0.1:|port| (0: a free port) and returns the bound port,
  // or 0 when the server could not start.
  int start(int port);
  void stop();
  int port() const;
  // "127.0.0.1:<port>"
  std::string target() const;

  // The service clock (milliseconds since 1970): the system clock until a
  // test sets it. Delays, token times and "date" headers follow it.
  void setClockMs(int64_t nowMs);
  void advanceClockMs(int64_t deltaMs);
  int64_t clockMs() const;

  // --- Test controls ---

  // A space owned by |ownerUser| (the user of an access token, see below).
  SpaceRef addSpace(const std::string& ownerUser, const v1::MeetingSpace& fields = {});
  // Devices that ask to join wait in KNOCKING until admitted or denied.
  void setKnockingRequired(const std::string& meetingSpaceId, bool required);
  // New devices wait in MISSING_PREREQUISITES until they acknowledge |type|.
  void requireAcknowledgement(const std::string& meetingSpaceId, v1::AckOperationType type);
  // Adds a device as the server would (a phone, a room, another client),
  // bumping the devices version. Returns the device as stored, or nothing
  // for an unknown space or a full one.
  std::optional<v1::MeetingDevice> addDevice(const std::string& meetingSpaceId, const v1::MeetingDevice& device,
                                             bool host = false);
  // Applies |change| (fields set in it) to a stored device, as a push would.
  bool modifyDevice(const std::string& meetingDeviceId, const v1::MeetingDevice& change);
  // The device leaves the meeting (left, deleted).
  bool removeDevice(const std::string& meetingDeviceId);
  // A knocking device is admitted (joined) or denied.
  bool admit(const std::string& meetingDeviceId);
  bool deny(const std::string& meetingDeviceId);
  // A host (|requesterDeviceId|) asks a device to take |role|; to accept, the
  // device must acknowledge |acknowledgements| (asked as requirements). The
  // device answers by updating role_change_request.state: approving with every
  // asked acknowledgement acked gives it the role (a viewer becoming a
  // contributor may then send audio and video); declining keeps its role.
  bool requestRoleChange(const std::string& meetingDeviceId, const std::string& requesterDeviceId,
                         v1::MeetingRole role, const std::vector<v1::AckOperationType>& acknowledgements = {});
  // Replace a device's granted or disabled privileges (an empty list clears).
  bool setPrivileges(const std::string& meetingDeviceId, const std::vector<v1::MeetingDevice::Privilege>& privileges);
  bool setDisabledPrivileges(const std::string& meetingDeviceId,
                             const std::vector<v1::MeetingDevice::DisabledPrivilege>& disabled);
  bool addContent(const std::string& meetingSpaceId, const SpaceContent& content);
  // The space's presenter (an empty id: nobody presents), pushed as a space
  // change. False for an unknown space, or a device that is not joined in it.
  bool setPresenter(const std::string& meetingSpaceId, const std::string& meetingDeviceId);
  // Maps an access token to a user; unmapped tokens name their own user.
  void mapAccessToken(const std::string& accessToken, const std::string& user);
  // Whether |cookie| is one a meeting token of this service carried (a
  // space's or a device's).
  bool isMeetingCookie(const std::string& cookie) const;

  std::optional<v1::MeetingDevice> device(const std::string& meetingDeviceId) const;
  // Every device the space holds (left ones included), oldest first.
  std::vector<v1::MeetingDevice> devices(const std::string& meetingSpaceId) const;
  std::optional<v1::MeetingSpace> space(const std::string& meetingSpaceId) const;
  // The collection's current version; 0 for an unknown space.
  int64_t version(const std::string& meetingSpaceId, const std::string& collection) const;

  // The next |times| JoinViewer answers say the conference has not started:
  // no media session, and |pollingSeconds| as the polling interval (none
  // when unset).
  void answerJoinViewerWaiting(int times, std::optional<int64_t> pollingSeconds);
  // Makes a started JoinViewer's media session: the request's session in,
  // the answered one (name, server config) out; false refuses the join
  // (UNAVAILABLE). Runs on the gRPC thread without the service's lock.
  // Unset (the default), the request's session is echoed.
  using ViewerSessionProvider = std::function<bool(const v1::MediaSession& request, v1::MediaSession* answer)>;
  void setViewerSessionProvider(ViewerSessionProvider provider);
  // Makes a CreateMediaSession's session the same way: the client's session
  // in, the answered one (name, server config) out, kept as the service's
  // record; false refuses it (UNAVAILABLE, nothing kept). Runs on the gRPC
  // thread without the service's lock. Unset (the default), the session is
  // kept with a local name and an empty server config.
  using MediaSessionProvider = ViewerSessionProvider;
  void setMediaSessionProvider(MediaSessionProvider provider);
  // Media-session answers (Create/Get/UpdateMediaSession, JoinViewer) carry
  // this "etag" header; none when unset (the default).
  void setMediaSessionEtag(std::optional<std::string> etag);

  // The next |times| calls of |procedure| ("CreateMeetingDevice") get |fault|.
  // Faults of one procedure queue up in the order given.
  void injectFault(const std::string& procedure, const Fault& fault, int times = 1);
  void clearFaults();

  // Every call received, oldest first.
  std::vector<LoggedCall> calls() const;
  std::vector<LoggedCall> callsTo(const std::string& procedure) const;
  void clearCalls();

  // The push envelopes queued for a device, oldest first; taking empties the
  // outlet. A test may deliver them in any order or not at all.
  std::vector<v1::MeetingsPushNotification> takePushes(const std::string& meetingDeviceId);

  // The media-session back end served behind the REST front (install it
  // with kvoz().install(rest)); it follows the service clock.
  LocalKvozBackend& kvoz();

  class Impl;

 private:
  std::unique_ptr<Impl> impl_;
  std::unique_ptr<LocalKvozBackend> kvoz_;
};

}  // namespace local_meetings
