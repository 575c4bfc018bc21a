#include "tools/local-meetings/LocalMeetingsService.h"

#include <algorithm>
#include <cctype>
#include <absl/time/time.h>
#include <google/protobuf/util/field_mask_util.h>
#include <grpcpp/security/server_credentials.h>
#include <grpcpp/server_builder.h>
#include <grpcpp/support/server_interceptor.h>

#include <chrono>
#include <cstdio>
#include <ctime>

#include "protos/wire/logic/meetings_error_details.h"
#include "tools/local-meetings/LocalKvozBackend.h"
#include "tools/local-meetings/LocalMeetingsImpl.h"

namespace local_meetings {

namespace {

constexpr const char* kLocalMeetingsCollNames[] = {
    "space",           "devices",        "messages",         "polls",       "poll_series", "questions",
    "question_series", "breakout_state", "breakout_members", "hand_raises", "invites",     "attachments",
};
static_assert(sizeof(kLocalMeetingsCollNames) / sizeof(kLocalMeetingsCollNames[0]) ==
              static_cast<size_t>(Coll::kCount));

// The procedure name: the part after the last slash of the path.
std::string localMeetingsProcedureOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string localMeetingsLower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

bool localMeetingsIsHostRole(const v1::MeetingDevice& device) {
  return device.host() || device.meeting_role() == v1::HOST || device.meeting_role() == v1::CO_HOST ||
         device.meeting_role() == v1::COHOST;
}

const v1::MeetingDevice::Privilege kLocalMeetingsHostPrivileges[] = {
    v1::MeetingDevice::MAY_EJECT,
    v1::MeetingDevice::MAY_REMOTE_MUTE,
    v1::MeetingDevice::MAY_END_CONFERENCE,
    v1::MeetingDevice::MAY_MANAGE_ACCESS_LOCK,
    v1::MeetingDevice::MAY_MANAGE_POLLS,
    v1::MeetingDevice::MAY_MANAGE_QUESTIONS,
    v1::MeetingDevice::MAY_LOWER_OTHERS_HAND,
    v1::MeetingDevice::MAY_MANAGE_BREAKOUT_SESSIONS,
};
const v1::MeetingDevice::Privilege kLocalMeetingsMemberPrivileges[] = {
    v1::MeetingDevice::MAY_RAISE_HAND,   v1::MeetingDevice::MAY_SEND_MESSAGES, v1::MeetingDevice::MAY_PRESENT,
    v1::MeetingDevice::MAY_SEND_AUDIO,   v1::MeetingDevice::MAY_SEND_VIDEO,    v1::MeetingDevice::MAY_ASK_QUESTIONS,
    v1::MeetingDevice::MAY_ANSWER_POLLS,
};

// gRPC answers a request that does not parse with INTERNAL before any
// procedure runs; the service calls that what it is, a malformed request.
class LocalMeetingsParseErrorInterceptor final : public grpc::experimental::Interceptor {
 public:
  LocalMeetingsParseErrorInterceptor(LocalMeetingsService::Impl* impl, grpc::experimental::ServerRpcInfo* info)
      : impl_(impl), info_(info) {}

  void Intercept(grpc::experimental::InterceptorBatchMethods* methods) override {
    if (methods->QueryInterceptionHookPoint(grpc::experimental::InterceptionHookPoints::PRE_SEND_STATUS)) {
      bool served = impl_->takeServed(info_->server_context());
      grpc::Status status = methods->GetSendStatus();
      if (!served && status.error_code() == grpc::StatusCode::INTERNAL) {
        methods->ModifySendStatus(grpc::Status(grpc::StatusCode::INVALID_ARGUMENT, "malformed request"));
      }
    }
    methods->Proceed();
  }

 private:
  LocalMeetingsService::Impl* impl_;
  grpc::experimental::ServerRpcInfo* info_;
};

class LocalMeetingsParseErrorInterceptorFactory final : public grpc::experimental::ServerInterceptorFactoryInterface {
 public:
  explicit LocalMeetingsParseErrorInterceptorFactory(LocalMeetingsService::Impl* impl) : impl_(impl) {}
  grpc::experimental::Interceptor* CreateServerInterceptor(grpc::experimental::ServerRpcInfo* info) override {
    return new LocalMeetingsParseErrorInterceptor(impl_, info);
  }

 private:
  LocalMeetingsService::Impl* impl_;
};

}  // namespace

bool LocalMeetingsService::Impl::takeServed(const void* context) {
  absl::MutexLock lock(&mu);
  return served.erase(context) > 0;
}

const char* collName(Coll coll) { return kLocalMeetingsCollNames[static_cast<size_t>(coll)]; }

std::optional<Coll> collFromName(const std::string& name) {
  for (size_t i = 0; i < static_cast<size_t>(Coll::kCount); ++i) {
    if (name == kLocalMeetingsCollNames[i]) return static_cast<Coll>(i);
  }
  return std::nullopt;
}

Fault Fault::status(grpc::StatusCode code, std::optional<v1::ErrorDetails> details) {
  Fault fault;
  fault.kind = Kind::kStatus;
  fault.code = code;
  fault.message = "injected fault";
  fault.details = std::move(details);
  return fault;
}

Fault Fault::delay(int64_t delayMs) {
  Fault fault;
  fault.kind = Kind::kDelay;
  fault.delayMs = delayMs;
  return fault;
}

Fault Fault::drop() {
  Fault fault;
  fault.kind = Kind::kDrop;
  return fault;
}

// --- Shared helpers ---

bool localMeetingsTextOk(const std::string& text) { return text.size() <= kMaxTextBytes; }

bool localMeetingsHasVisibleText(const std::string& text) {
  return std::any_of(text.begin(), text.end(), [](unsigned char c) { return !std::isspace(c); });
}

std::string localMeetingsHttpDate(int64_t ms) {
  std::time_t seconds = static_cast<std::time_t>(ms / 1000);
  std::tm tm{};
  gmtime_r(&seconds, &tm);
  char buffer[64];
  std::strftime(buffer, sizeof(buffer), "%a, %d %b %Y %H:%M:%S GMT", &tm);
  return buffer;
}

bool localMeetingsMaskOk(const google::protobuf::FieldMask& mask, const google::protobuf::Message& message,
                         const std::set<std::string>& locked) {
  for (const std::string& path : mask.paths()) {
    if (path.empty() || path.size() > 256) return false;
    if (!google::protobuf::util::FieldMaskUtil::GetFieldDescriptors(message.GetDescriptor(), path, nullptr)) {
      return false;
    }
    if (locked.count(path.substr(0, path.find('.')))) return false;
  }
  return true;
}

void localMeetingsApply(const google::protobuf::Message& from, const google::protobuf::FieldMask& mask,
                        const std::set<std::string>& locked, google::protobuf::Message* to) {
  if (mask.paths_size() > 0) {
    google::protobuf::util::FieldMaskUtil::MergeOptions options;
    options.set_replace_repeated_fields(true);
    google::protobuf::util::FieldMaskUtil::MergeMessageTo(from, mask, options, to);
    return;
  }
  std::unique_ptr<google::protobuf::Message> copy(from.New());
  copy->CopyFrom(from);
  const google::protobuf::Reflection* reflection = copy->GetReflection();
  std::vector<const google::protobuf::FieldDescriptor*> fields;
  reflection->ListFields(*copy, &fields);
  for (const google::protobuf::FieldDescriptor* field : fields) {
    if (locked.count(field->name())) {
      reflection->ClearField(copy.get(), field);
    } else if (field->is_repeated()) {
      to->GetReflection()->ClearField(to, field);
    }
  }
  to->MergeFrom(*copy);
}

grpc::Status localMeetingsError(Answer& answer, grpc::StatusCode code, const std::string& message,
                                std::optional<v1::ErrorDetails> details) {
  answer.details = std::move(details);
  return grpc::Status(code, message);
}

// --- Impl ---

LocalMeetingsService::Impl::Impl() = default;
LocalMeetingsService::Impl::~Impl() = default;

int64_t LocalMeetingsService::Impl::nowMsLocked() const {
  if (manualNowMs) return *manualNowMs;
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

SpaceRecord* LocalMeetingsService::Impl::spaceLocked(const std::string& id) {
  auto it = spaces.find(id);
  return it == spaces.end() ? nullptr : it->second.get();
}

DeviceRecord* LocalMeetingsService::Impl::deviceLocked(const std::string& id, SpaceRecord** spaceOut) {
  auto it = deviceSpace.find(id);
  if (it == deviceSpace.end()) return nullptr;
  SpaceRecord* space = spaceLocked(it->second);
  if (!space) return nullptr;
  auto device = space->devices.find(id);
  if (device == space->devices.end()) return nullptr;
  if (spaceOut) *spaceOut = space;
  return &device->second;
}

std::string LocalMeetingsService::Impl::newIdLocked(const char* prefix) {
  return std::string(prefix) + std::to_string(nextId++);
}

std::string LocalMeetingsService::Impl::newCookieLocked() {
  // Unguessable enough for a local service; unique by the counter.
  cookieSeed ^= cookieSeed << 13;
  cookieSeed ^= cookieSeed >> 7;
  cookieSeed ^= cookieSeed << 17;
  char buffer[40];
  std::snprintf(buffer, sizeof(buffer), "%016llx%llx", static_cast<unsigned long long>(cookieSeed),
                static_cast<unsigned long long>(nextId++));
  return buffer;
}

SpaceRecord* LocalMeetingsService::Impl::newSpaceLocked(const std::string& owner, const v1::MeetingSpace& fields) {
  if (spaces.size() >= kMaxSpaces) return nullptr;
  auto record = std::make_unique<SpaceRecord>();
  int64_t n = nextId++;
  // Codes look like the real ones: three, four and three lower-case letters.
  std::string letters;
  for (int64_t v = n * 7919 + 104729, i = 0; i < 10; ++i, v /= 26) letters.push_back(static_cast<char>('a' + v % 26));
  std::string code = letters.substr(0, 3) + "-" + letters.substr(3, 4) + "-" + letters.substr(7, 3);
  record->space = fields;
  record->space.set_meeting_space_id("space-" + std::to_string(n));
  record->space.set_meeting_code(code);
  record->space.set_meeting_url("https://meet.orvanda.localhost/" + code);
  record->owner = owner;
  record->cookie = newCookieLocked();
  cookies[record->cookie] = {record->space.meeting_space_id(), ""};
  for (int64_t& version : record->versions) version = 1;
  record->pollSeries.set_name(record->space.meeting_space_id() + "/pollSeries");
  record->questionSeries.set_name(record->space.meeting_space_id() + "/questionSeries");
  record->breakoutState.set_name(record->space.meeting_space_id() + "/breakoutState");
  SpaceRecord* raw = record.get();
  spaces[record->space.meeting_space_id()] = std::move(record);
  return raw;
}

int64_t LocalMeetingsService::Impl::changedLocked(SpaceRecord& space, Coll coll, v1::MeetingsPushNotification push) {
  int64_t version = ++space.version(coll);
  const google::protobuf::Reflection* reflection = push.GetReflection();
  std::vector<const google::protobuf::FieldDescriptor*> fields;
  reflection->ListFields(push, &fields);
  for (const google::protobuf::FieldDescriptor* field : fields) {
    google::protobuf::Message* inner = reflection->MutableMessage(&push, field);
    const google::protobuf::FieldDescriptor* meta = inner->GetDescriptor()->FindFieldByName("sync_metadata");
    if (!meta) continue;
    auto* metadata = static_cast<v1::SyncMetadata*>(inner->GetReflection()->MutableMessage(inner, meta));
    metadata->set_version(version);
  }
  for (const auto& [id, record] : space.devices) {
    if (record.device.deleted()) continue;
    std::deque<v1::MeetingsPushNotification>& outlet = outlets[id];
    outlet.push_back(push);
    while (outlet.size() > kMaxPushesPerOutlet) outlet.pop_front();
  }
  return version;
}

void LocalMeetingsService::Impl::devicesChangedLocked(SpaceRecord& space,
                                                      const std::vector<v1::MeetingDevice>& modified, Answer* answer) {
  if (modified.empty()) return;
  v1::MeetingsPushNotification push;
  for (const v1::MeetingDevice& device : modified) *push.mutable_devices_update()->add_modified() = device;
  // Devices that just left still get the push that says so.
  std::vector<std::string> leavers;
  for (const v1::MeetingDevice& device : modified) {
    if (device.deleted()) leavers.push_back(device.meeting_device_id());
  }
  int64_t version = changedLocked(space, Coll::kDevices, push);
  for (const std::string& id : leavers) {
    v1::MeetingsPushNotification copy = push;
    copy.mutable_devices_update()->mutable_sync_metadata()->set_version(version);
    outlets[id].push_back(copy);
  }
  if (answer) answer->header("etag", std::to_string(version));
}

void LocalMeetingsService::Impl::spaceHeadersLocked(const SpaceRecord& space, const std::string& deviceId,
                                                    Answer& answer) {
  std::string cookie = space.cookie;
  auto it = space.devices.find(deviceId);
  if (it != space.devices.end()) cookie = it->second.cookie;
  lastTokenMs = std::max(nowMsLocked(), lastTokenMs + 1);
  answer.header("x-qalv-meeting-token", std::to_string(lastTokenMs) + ";" + cookie);
  answer.header("x-ferrow-routing-destination", "local/" + space.space.meeting_space_id());
}

bool LocalMeetingsService::Impl::isHostLocked(const SpaceRecord& space, const std::string& deviceId) {
  auto it = space.devices.find(deviceId);
  if (it == space.devices.end() || it->second.device.deleted()) return false;
  return localMeetingsIsHostRole(it->second.device);
}

bool LocalMeetingsService::Impl::hostJoinedLocked(const SpaceRecord& space) {
  for (const auto& [id, record] : space.devices) {
    if (record.device.joined() && localMeetingsIsHostRole(record.device)) return true;
  }
  return false;
}

void LocalMeetingsService::Impl::evaluateJoinLocked(SpaceRecord& space, DeviceRecord& record) {
  v1::MeetingDevice& device = record.device;
  bool host = localMeetingsIsHostRole(device);
  const v1::MeetingSpace::Settings& settings = space.space.settings();
  bool needsHost = settings.has_allow_joining_before_host() && !settings.allow_joining_before_host();
  size_t joined = 0;
  for (const auto& [id, other] : space.devices) joined += other.device.joined() ? 1 : 0;
  std::set<int> acked;
  for (const v1::AckRequirement& ack : device.ack_requirements()) {
    if (ack.ack_state() == v1::ACK_STATE_ACKED) acked.insert(ack.ack_operation_type());
  }
  device.clear_ack_requirements();
  if (joined >= kMaxDevicesPerSpace) {
    endDeviceLocked(record, v1::MeetingDevice::DENIED_FULL, v1::MeetingDevice::CONFERENCE_FULL);
    return;
  }
  bool admitted = device.join_state() == v1::MeetingDevice::JOINED;  // by a host, or it is one
  if (!host && !admitted && needsHost && !hostJoinedLocked(space)) {
    device.set_join_state(v1::MeetingDevice::WAITING);
    device.set_joined(false);
    return;
  }
  bool locked = space.knockingRequired || settings.access_lock() || space.space.call_info().settings().access_lock() ||
                settings.access_type() == v1::ACCESS_TYPE_RESTRICTED ||
                (settings.access_type() == v1::ACCESS_TYPE_TRUSTED && record.user.empty());
  if (!host && !admitted && locked) {
    device.set_join_state(v1::MeetingDevice::KNOCKING);
    device.set_joined(false);
    return;
  }
  bool missing = false;
  for (int type : space.requiredAcks) {
    v1::AckRequirement* requirement = device.add_ack_requirements();
    requirement->set_ack_operation_type(static_cast<v1::AckOperationType>(type));
    requirement->set_ack_state(acked.count(type) ? v1::ACK_STATE_ACKED : v1::ACK_STATE_REQUESTED);
    missing = missing || !acked.count(type);
  }
  if (missing) {
    device.set_join_state(v1::MeetingDevice::MISSING_PREREQUISITES);
    device.set_joined(false);
    return;
  }
  device.set_join_state(v1::MeetingDevice::JOINED);
  device.set_joined(true);
}

std::vector<v1::MeetingDevice> LocalMeetingsService::Impl::releaseWaitingLocked(SpaceRecord& space) {
  std::vector<v1::MeetingDevice> moved;
  if (!hostJoinedLocked(space)) return moved;
  for (auto& [id, record] : space.devices) {
    if (record.device.join_state() != v1::MeetingDevice::WAITING) continue;
    record.device.set_join_state(v1::MeetingDevice::JOIN_STATE_UNSPECIFIED);
    evaluateJoinLocked(space, record);
    moved.push_back(record.device);
  }
  return moved;
}

void LocalMeetingsService::Impl::endDeviceLocked(DeviceRecord& record, v1::MeetingDevice::JoinState state,
                                                 v1::MeetingDevice::FinalStateReason reason) {
  record.device.set_join_state(state);
  record.device.set_joined(false);
  record.device.set_deleted(true);
  record.device.set_final_state_reason(reason);
}

std::optional<v1::MeetingDevice> LocalMeetingsService::Impl::addDeviceLocked(SpaceRecord& space,
                                                                             v1::MeetingDevice device,
                                                                             const std::string& user, bool host) {
  if (space.devices.size() >= kMaxDevicesPerSpace) {
    // Make room by forgetting the oldest device that ended.
    auto oldest = space.devices.end();
    for (auto it = space.devices.begin(); it != space.devices.end(); ++it) {
      if (it->second.device.deleted() && (oldest == space.devices.end() || it->second.order < oldest->second.order)) {
        oldest = it;
      }
    }
    if (oldest == space.devices.end()) return std::nullopt;
    cookies.erase(oldest->second.cookie);
    deviceSpace.erase(oldest->first);
    outlets.erase(oldest->first);
    space.devices.erase(oldest);
  }
  std::string id = space.space.meeting_space_id() + "/devices/" + std::to_string(nextId++);
  device.set_meeting_device_id(id);
  device.set_deleted(false);
  device.clear_privileges();
  if (host) {
    device.set_host(true);
    device.set_meeting_role(v1::HOST);
    for (auto privilege : kLocalMeetingsHostPrivileges) device.add_privileges(privilege);
  } else {
    device.set_host(false);
    bool viewer = space.space.settings().default_as_viewer();
    device.set_meeting_role(viewer ? v1::VIEWER : v1::CONTRIBUTOR);
  }
  for (auto privilege : kLocalMeetingsMemberPrivileges) device.add_privileges(privilege);
  DeviceRecord record;
  record.device = std::move(device);
  record.user = user;
  record.cookie = newCookieLocked();
  record.order = nextId++;
  cookies[record.cookie] = {space.space.meeting_space_id(), id};
  deviceSpace[id] = space.space.meeting_space_id();
  space.ended = false;
  DeviceRecord& stored = space.devices[id] = std::move(record);
  return stored.device;
}

grpc::Status LocalMeetingsService::Impl::serve(grpc::ServerContext* context, const std::string& path,
                                               const std::function<grpc::Status(Answer&, const Caller&)>& body) {
  std::string procedure = localMeetingsProcedureOf(path);
  // The interceptor knows the call by its context's base.
  const void* servedKey = static_cast<grpc::ServerContextBase*>(context);
  std::optional<Fault> fault;
  size_t logIndex = 0;
  int64_t arrivedMs = 0;
  Caller caller;
  {
    absl::MutexLock lock(&mu);
    // A delay counts from the call's arrival, which is also when the log
    // shows it: a clock moved after that moves the answer.
    arrivedMs = nowMsLocked();
    served.insert(servedKey);
    LoggedCall call;
    call.method = path;
    for (const auto& [key, value] : context->client_metadata()) {
      call.metadata.emplace(localMeetingsLower(std::string(key.data(), key.size())),
                            std::string(value.data(), value.size()));
    }
    if (auto it = call.metadata.find("authorization"); it != call.metadata.end()) {
      const std::string prefix = "Bearer ";
      if (it->second.compare(0, prefix.size(), prefix) == 0 && it->second.size() > prefix.size()) {
        std::string token = it->second.substr(prefix.size());
        auto mapped = tokenUsers.find(token);
        caller.user = mapped == tokenUsers.end() ? token : mapped->second;
      }
    }
    if (auto it = call.metadata.find("x-qalv-meeting-token"); it != call.metadata.end()) {
      size_t semicolon = it->second.find(';');
      if (semicolon != std::string::npos) {
        auto cookie = cookies.find(it->second.substr(semicolon + 1));
        if (cookie != cookies.end()) {
          caller.spaceId = cookie->second.first;
          caller.deviceId = cookie->second.second;
        }
      }
    }
    log.push_back(std::move(call));
    while (log.size() > kMaxLoggedCalls) {
      log.pop_front();
      ++logDropped;
    }
    logIndex = logDropped + log.size() - 1;
    auto queued = faults.find(procedure);
    if (queued != faults.end() && !queued->second.empty()) {
      fault = queued->second.front();
      queued->second.pop_front();
    }
  }
  auto finish = [&](grpc::Status status, const Answer& answer) {
    absl::MutexLock lock(&mu);
    context->AddInitialMetadata("date", localMeetingsHttpDate(nowMsLocked()));
    for (const auto& [key, value] : answer.headers) context->AddInitialMetadata(key, value);
    if (!status.ok() && answer.details) {
      context->AddTrailingMetadata(meetings::kErrorDetailsTrailerKey, answer.details->SerializeAsString());
    }
    // The log may have dropped old entries meanwhile, this one included.
    if (logIndex >= logDropped && logIndex - logDropped < log.size())
      log[logIndex - logDropped].code = status.error_code();
    return status;
  };
  if (fault) {
    absl::MutexLock lock(&mu);
    if (fault->kind == Fault::Kind::kDrop) {
      while (!stopping && !context->IsCancelled()) changed.WaitWithTimeout(&mu, absl::Milliseconds(20));
      served.erase(servedKey);  // a cancelled call may never reach the status hook
      return grpc::Status(grpc::StatusCode::CANCELLED, "dropped");
    }
    if (fault->kind == Fault::Kind::kDelay) {
      int64_t until = arrivedMs + fault->delayMs;
      while (!stopping && !context->IsCancelled() && nowMsLocked() < until) {
        changed.WaitWithTimeout(&mu, absl::Milliseconds(20));
      }
      if (stopping || context->IsCancelled()) {
        served.erase(servedKey);
        return grpc::Status(grpc::StatusCode::CANCELLED, "cancelled");
      }
    }
  }
  if (fault && fault->kind == Fault::Kind::kStatus) {
    Answer answer;
    answer.details = fault->details;
    return finish(grpc::Status(fault->code, fault->message), answer);
  }
  Answer answer;
  grpc::Status status;
  {
    absl::MutexLock lock(&mu);
    status = body(answer, caller);
  }
  return finish(status, answer);
}

// --- Public face ---

LocalMeetingsService::LocalMeetingsService()
    : impl_(std::make_unique<Impl>()), kvoz_(std::make_unique<LocalKvozBackend>(this)) {}

LocalMeetingsService::~LocalMeetingsService() { stop(); }

LocalKvozBackend& LocalMeetingsService::kvoz() { return *kvoz_; }

int LocalMeetingsService::start(int port) {
  if (impl_->server || port < 0 || port > 65535) return impl_->server ? impl_->port : 0;
  {
    absl::MutexLock lock(&impl_->mu);
    impl_->stopping = false;
  }
  impl_->services = makeLocalMeetingsServices(impl_.get());
  grpc::ServerBuilder builder;
  builder.AddListeningPort("127.0.0.1:" + std::to_string(port), grpc::InsecureServerCredentials(), &impl_->port);
  builder.SetMaxReceiveMessageSize(kMaxRequestBytes);
  for (auto& service : impl_->services) builder.RegisterService(service.get());
  std::vector<std::unique_ptr<grpc::experimental::ServerInterceptorFactoryInterface>> interceptors;
  interceptors.push_back(std::make_unique<LocalMeetingsParseErrorInterceptorFactory>(impl_.get()));
  builder.experimental().SetInterceptorCreators(std::move(interceptors));
  impl_->server = builder.BuildAndStart();
  if (!impl_->server || impl_->port <= 0) {
    impl_->server.reset();
    impl_->port = 0;
  }
  return impl_->port;
}

void LocalMeetingsService::stop() {
  if (!impl_->server) return;
  {
    absl::MutexLock lock(&impl_->mu);
    impl_->stopping = true;
    impl_->changed.SignalAll();
  }
  impl_->server->Shutdown(std::chrono::system_clock::now() + std::chrono::seconds(2));
  impl_->server->Wait();
  impl_->server.reset();
  impl_->services.clear();
  impl_->port = 0;
}

int LocalMeetingsService::port() const { return impl_->port; }

std::string LocalMeetingsService::target() const { return "127.0.0.1:" + std::to_string(impl_->port); }

void LocalMeetingsService::setClockMs(int64_t nowMs) {
  absl::MutexLock lock(&impl_->mu);
  impl_->manualNowMs = nowMs;
  impl_->changed.SignalAll();
}

void LocalMeetingsService::advanceClockMs(int64_t deltaMs) {
  absl::MutexLock lock(&impl_->mu);
  impl_->manualNowMs = impl_->nowMsLocked() + deltaMs;
  impl_->changed.SignalAll();
}

int64_t LocalMeetingsService::clockMs() const {
  absl::MutexLock lock(&impl_->mu);
  return impl_->nowMsLocked();
}

SpaceRef LocalMeetingsService::addSpace(const std::string& ownerUser, const v1::MeetingSpace& fields) {
  absl::MutexLock lock(&impl_->mu);
  SpaceRecord* space = impl_->newSpaceLocked(ownerUser, fields);
  if (!space) return {};
  return {space->space.meeting_space_id(), space->space.meeting_code(), space->space.meeting_url()};
}

void LocalMeetingsService::setKnockingRequired(const std::string& meetingSpaceId, bool required) {
  absl::MutexLock lock(&impl_->mu);
  if (SpaceRecord* space = impl_->spaceLocked(meetingSpaceId)) space->knockingRequired = required;
}

void LocalMeetingsService::requireAcknowledgement(const std::string& meetingSpaceId, v1::AckOperationType type) {
  absl::MutexLock lock(&impl_->mu);
  if (SpaceRecord* space = impl_->spaceLocked(meetingSpaceId)) space->requiredAcks.insert(type);
}

std::optional<v1::MeetingDevice> LocalMeetingsService::addDevice(const std::string& meetingSpaceId,
                                                                 const v1::MeetingDevice& device, bool host) {
  absl::MutexLock lock(&impl_->mu);
  SpaceRecord* space = impl_->spaceLocked(meetingSpaceId);
  if (!space) return std::nullopt;
  v1::MeetingDevice fields = device;
  if (fields.join_state() == v1::MeetingDevice::JOIN_STATE_UNSPECIFIED)
    fields.set_join_state(v1::MeetingDevice::JOINED);
  fields.set_joined(fields.join_state() == v1::MeetingDevice::JOINED);
  std::optional<v1::MeetingDevice> added = impl_->addDeviceLocked(*space, fields, host ? space->owner : "", host);
  if (!added) return std::nullopt;
  std::vector<v1::MeetingDevice> changed{*added};
  for (v1::MeetingDevice& moved : impl_->releaseWaitingLocked(*space)) changed.push_back(moved);
  impl_->devicesChangedLocked(*space, changed, nullptr);
  return added;
}

bool LocalMeetingsService::modifyDevice(const std::string& meetingDeviceId, const v1::MeetingDevice& change) {
  absl::MutexLock lock(&impl_->mu);
  SpaceRecord* space = nullptr;
  DeviceRecord* record = impl_->deviceLocked(meetingDeviceId, &space);
  if (!record) return false;
  localMeetingsApply(change, {}, {"meeting_device_id"}, &record->device);
  impl_->devicesChangedLocked(*space, {record->device}, nullptr);
  return true;
}

bool LocalMeetingsService::removeDevice(const std::string& meetingDeviceId) {
  absl::MutexLock lock(&impl_->mu);
  SpaceRecord* space = nullptr;
  DeviceRecord* record = impl_->deviceLocked(meetingDeviceId, &space);
  if (!record || record->device.deleted()) return false;
  impl_->endDeviceLocked(*record, v1::MeetingDevice::LEFT, v1::MeetingDevice::FINAL_STATE_REASON_UNSPECIFIED);
  impl_->devicesChangedLocked(*space, {record->device}, nullptr);
  return true;
}

bool LocalMeetingsService::admit(const std::string& meetingDeviceId) {
  absl::MutexLock lock(&impl_->mu);
  SpaceRecord* space = nullptr;
  DeviceRecord* record = impl_->deviceLocked(meetingDeviceId, &space);
  if (!record || record->device.join_state() != v1::MeetingDevice::KNOCKING) return false;
  record->device.set_join_state(v1::MeetingDevice::JOINED);
  impl_->evaluateJoinLocked(*space, *record);
  impl_->devicesChangedLocked(*space, {record->device}, nullptr);
  return true;
}

bool LocalMeetingsService::deny(const std::string& meetingDeviceId) {
  absl::MutexLock lock(&impl_->mu);
  SpaceRecord* space = nullptr;
  DeviceRecord* record = impl_->deviceLocked(meetingDeviceId, &space);
  if (!record || record->device.join_state() != v1::MeetingDevice::KNOCKING) return false;
  impl_->endDeviceLocked(*record, v1::MeetingDevice::DENIED, v1::MeetingDevice::FINAL_STATE_REASON_UNSPECIFIED);
  impl_->devicesChangedLocked(*space, {record->device}, nullptr);
  return true;
}

bool LocalMeetingsService::addContent(const std::string& meetingSpaceId, const SpaceContent& content) {
  absl::MutexLock lock(&impl_->mu);
  SpaceRecord* space = impl_->spaceLocked(meetingSpaceId);
  if (!space) return false;
  if (!content.messages.empty()) {
    v1::MeetingsPushNotification push;
    for (v1::MeetingMessage message : content.messages) {
      if (message.meeting_message_id().empty()) message.set_meeting_message_id(impl_->newIdLocked("message-"));
      space->messages.push_back(message);
      *push.mutable_messages_update()->add_modified() = message;
    }
    while (space->messages.size() > kMaxItemsPerCollection) space->messages.erase(space->messages.begin());
    impl_->changedLocked(*space, Coll::kMessages, push);
  }
  if (!content.attachments.empty()) {
    v1::MeetingsPushNotification push;
    for (v1::MeetingAttachment attachment : content.attachments) {
      if (attachment.name().empty()) attachment.set_name(impl_->newIdLocked("attachment-"));
      space->attachments.push_back(attachment);
      *push.mutable_attachments_update()->add_modified() = attachment;
    }
    while (space->attachments.size() > kMaxItemsPerCollection) space->attachments.erase(space->attachments.begin());
    impl_->changedLocked(*space, Coll::kAttachments, push);
  }
  if (!content.breakoutSessionIds.empty()) {
    for (const std::string& id : content.breakoutSessionIds) {
      if (space->breakoutState.breakout_sessions_size() >= static_cast<int>(kMaxItemsPerCollection)) break;
      auto* session = space->breakoutState.add_breakout_sessions();
      session->set_breakout_session_id(id);
    }
    v1::MeetingsPushNotification push;
    *push.mutable_breakout_state_update()->add_modified() = space->breakoutState;
    impl_->changedLocked(*space, Coll::kBreakoutState, push);
  }
  return true;
}

void LocalMeetingsService::mapAccessToken(const std::string& accessToken, const std::string& user) {
  absl::MutexLock lock(&impl_->mu);
  impl_->tokenUsers[accessToken] = user;
}

bool LocalMeetingsService::isMeetingCookie(const std::string& cookie) const {
  absl::MutexLock lock(&impl_->mu);
  return impl_->cookies.count(cookie) > 0;
}

std::optional<v1::MeetingDevice> LocalMeetingsService::device(const std::string& meetingDeviceId) const {
  absl::MutexLock lock(&impl_->mu);
  DeviceRecord* record = impl_->deviceLocked(meetingDeviceId);
  if (!record) return std::nullopt;
  return record->device;
}

std::vector<v1::MeetingDevice> LocalMeetingsService::devices(const std::string& meetingSpaceId) const {
  absl::MutexLock lock(&impl_->mu);
  SpaceRecord* space = impl_->spaceLocked(meetingSpaceId);
  if (!space) return {};
  std::vector<const DeviceRecord*> records;
  for (const auto& [id, record] : space->devices) records.push_back(&record);
  std::sort(records.begin(), records.end(),
            [](const DeviceRecord* a, const DeviceRecord* b) { return a->order < b->order; });
  std::vector<v1::MeetingDevice> devices;
  for (const DeviceRecord* record : records) devices.push_back(record->device);
  return devices;
}

std::optional<v1::MeetingSpace> LocalMeetingsService::space(const std::string& meetingSpaceId) const {
  absl::MutexLock lock(&impl_->mu);
  SpaceRecord* record = impl_->spaceLocked(meetingSpaceId);
  if (!record) return std::nullopt;
  return record->space;
}

int64_t LocalMeetingsService::version(const std::string& meetingSpaceId, const std::string& collection) const {
  absl::MutexLock lock(&impl_->mu);
  SpaceRecord* record = impl_->spaceLocked(meetingSpaceId);
  std::optional<Coll> coll = collFromName(collection);
  if (!record || !coll) return 0;
  return record->version(*coll);
}

void LocalMeetingsService::injectFault(const std::string& procedure, const Fault& fault, int times) {
  absl::MutexLock lock(&impl_->mu);
  for (int i = 0; i < times; ++i) impl_->faults[procedure].push_back(fault);
}

void LocalMeetingsService::setViewerSessionProvider(ViewerSessionProvider provider) {
  absl::MutexLock lock(&impl_->mu);
  impl_->viewerSessionProvider = std::move(provider);
}

void LocalMeetingsService::setMediaSessionProvider(MediaSessionProvider provider) {
  absl::MutexLock lock(&impl_->mu);
  impl_->mediaSessionProvider = std::move(provider);
}

void LocalMeetingsService::answerJoinViewerWaiting(int times, std::optional<int64_t> pollingSeconds) {
  absl::MutexLock lock(&impl_->mu);
  impl_->joinViewerWaiting = std::max(times, 0);
  impl_->joinViewerPollingSeconds = pollingSeconds;
}

void LocalMeetingsService::setMediaSessionEtag(std::optional<std::string> etag) {
  absl::MutexLock lock(&impl_->mu);
  impl_->mediaSessionEtag = std::move(etag);
}

void LocalMeetingsService::clearFaults() {
  absl::MutexLock lock(&impl_->mu);
  impl_->faults.clear();
}

std::vector<LoggedCall> LocalMeetingsService::calls() const {
  absl::MutexLock lock(&impl_->mu);
  return {impl_->log.begin(), impl_->log.end()};
}

std::vector<LoggedCall> LocalMeetingsService::callsTo(const std::string& procedure) const {
  absl::MutexLock lock(&impl_->mu);
  std::vector<LoggedCall> matching;
  for (const LoggedCall& call : impl_->log) {
    if (localMeetingsProcedureOf(call.method) == procedure) matching.push_back(call);
  }
  return matching;
}

void LocalMeetingsService::clearCalls() {
  absl::MutexLock lock(&impl_->mu);
  impl_->logDropped += impl_->log.size();
  impl_->log.clear();
}

std::vector<v1::MeetingsPushNotification> LocalMeetingsService::takePushes(const std::string& meetingDeviceId) {
  absl::MutexLock lock(&impl_->mu);
  auto it = impl_->outlets.find(meetingDeviceId);
  if (it == impl_->outlets.end()) return {};
  std::vector<v1::MeetingsPushNotification> pushes(it->second.begin(), it->second.end());
  it->second.clear();
  return pushes;
}

}  // namespace local_meetings
