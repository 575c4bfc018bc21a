#include "tools/local-meetings/LocalKvozBackend.h"

#include <absl/base/thread_annotations.h>
#include <absl/synchronization/mutex.h>
#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <utility>

#include "protos/wire/chat/frontend/tolvanes/bulk.pb.h"
#include "protos/wire/chat/frontend/tolvanes/media_push.pb.h"
#include "protos/wire/chat/frontend/tolvanes/push_batch.pb.h"
#include "protos/wire/chat/frontend/tolvanes/push_notification.pb.h"
#include "protos/wire/com/zintra/wolk/mediaengines/sdk/stream_registration.pb.h"
#include "protos/wire/logic/p2p_gzip.h"
#include "tools/local-meetings/LocalMeetingsService.h"

namespace local_meetings {
namespace {

namespace kvoz_fe = chat::frontend;
namespace kvoz_tv = chat::frontend::tolvanes;
namespace kvoz_sdk = com::zintra::wolk::mediaengines::sdk;
using KvozMessage = google::protobuf::Message;

constexpr char kKvozRoutingHeader[] = "X-Vorblin-Routing-Destination";
constexpr char kKvozDebugIdHeader[] = "X-Qalv-Meeting-Debugid";
constexpr char kKvozDefaultPushLabel[] = "collections";
constexpr int kKvozMaxVirtualVideoSsrcs = 16;

std::string kvozHeader(const RestRequest& request, const std::string& lowerName) {
  auto it = request.headers.find(lowerName);
  return it == request.headers.end() ? std::string() : it->second;
}

bool kvozValidId(const std::string& id) { return !id.empty() && id.size() <= kMaxTextBytes; }

// Every request and response type keeps its header in a field of this name;
// all but the registration pair also carry sync_metadata.
const google::protobuf::FieldDescriptor* kvozField(const KvozMessage& message, const char* name) {
  return message.GetDescriptor()->FindFieldByName(name);
}

void kvozSetStatus(KvozMessage* response, kvoz_fe::ClientResponseStatus status) {
  const auto* field = kvozField(*response, "response_header");
  if (!field) return;
  auto* header =
      static_cast<kvoz_fe::ClientResponseHeader*>(response->GetReflection()->MutableMessage(response, field));
  header->set_status(status);
}

// The request and response types of a path (relative to the prefix); both
// null for an unknown path.
std::pair<std::unique_ptr<KvozMessage>, std::unique_ptr<KvozMessage>> kvozMessagesFor(const std::string& path) {
  auto pair = [](auto request, auto response) {
    return std::pair<std::unique_ptr<KvozMessage>, std::unique_ptr<KvozMessage>>(
        std::make_unique<decltype(request)>(), std::make_unique<decltype(response)>());
  };
  if (path == "media_sessions/add") return pair(kvoz_tv::MediaSessionAddRequest(), kvoz_tv::MediaSessionAddResponse());
  if (path == "media_sessions/modify") {
    return pair(kvoz_tv::MediaSessionModifyRequest(), kvoz_tv::MediaSessionModifyResponse());
  }
  if (path == "media_sessions/query") {
    return pair(kvoz_tv::MediaSessionQueryRequest(), kvoz_tv::MediaSessionQueryResponse());
  }
  if (path == "media_streams/add") return pair(kvoz_tv::MediaStreamAddRequest(), kvoz_tv::MediaStreamAddResponse());
  if (path == "media_streams/modify") {
    return pair(kvoz_tv::MediaStreamModifyRequest(), kvoz_tv::MediaStreamModifyResponse());
  }
  if (path == "media_streams/search") {
    return pair(kvoz_tv::MediaStreamSearchRequest(), kvoz_tv::MediaStreamSearchResponse());
  }
  if (path == "tolvanes/bulk") return pair(kvoz_tv::TolvaneBulkRequest(), kvoz_tv::TolvaneBulkResponse());
  if (path.empty()) {
    return pair(kvoz_sdk::StreamCollectionsRegisterRequest(), kvoz_sdk::StreamCollectionsRegisterResponse());
  }
  return {};
}

// The first meeting cookie a request carries: its own sync_metadata, or that
// of a request it wraps (registrations and bulk entries), a few levels deep.
std::optional<std::string> kvozFindCookie(const KvozMessage& message, int depth = 0) {
  if (const auto* sync = dynamic_cast<const kvoz_tv::SyncMetadata*>(&message)) {
    if (sync->has_tolvane_cookie() && !sync->tolvane_cookie().cookie().empty()) return sync->tolvane_cookie().cookie();
    return std::nullopt;
  }
  if (depth > 3) return std::nullopt;
  const auto* reflection = message.GetReflection();
  std::vector<const google::protobuf::FieldDescriptor*> fields;
  reflection->ListFields(message, &fields);
  for (const auto* field : fields) {
    if (field->cpp_type() != google::protobuf::FieldDescriptor::CPPTYPE_MESSAGE) continue;
    const KvozMessage& inner = field->is_repeated() ? reflection->GetRepeatedMessage(message, field, 0)
                                                    : reflection->GetMessage(message, field);
    if (auto cookie = kvozFindCookie(inner, depth + 1)) return cookie;
  }
  return std::nullopt;
}

// Unguessable: a guest's requests are admitted by the cookies answered here.
std::string kvozCookieSecret() {
  std::random_device device;
  char buffer[33];
  std::snprintf(buffer, sizeof buffer, "%08x%08x%08x%08x", device(), device(), device(), device());
  return buffer;
}

kvoz_tv::SyncMetadata* kvozMutableSync(KvozMessage* message) {
  const auto* field = kvozField(*message, "sync_metadata");
  if (!field) return nullptr;
  return static_cast<kvoz_tv::SyncMetadata*>(message->GetReflection()->MutableMessage(message, field));
}

// Replaces every field |change| sets (other than the keys) in |stored|, so a
// repeated field sent again is not appended twice.
void kvozReplaceSetFields(KvozMessage* stored, const KvozMessage& change) {
  std::vector<const google::protobuf::FieldDescriptor*> fields;
  change.GetReflection()->ListFields(change, &fields);
  for (const auto* field : fields) stored->GetReflection()->ClearField(stored, field);
  stored->MergeFrom(change);
}

std::string kvozHex(uint64_t value, int digits) {
  std::string out(static_cast<size_t>(digits), '0');
  for (int i = digits - 1; i >= 0; --i, value >>= 4) out[static_cast<size_t>(i)] = "0123456789ABCDEF"[value & 0xf];
  return out;
}

// A synthetic bundle content: enough for the client to build its remote
// description; a media peer supplies a real one through the provider.
bool kvozDefaultServerContent(const kvoz_tv::MediaSession& client, kvoz_tv::MediaContent* server) {
  uint64_t seed = std::hash<std::string>()(client.SerializeAsString());
  auto* transport = server->mutable_transport();
  transport->set_ice_version(kvoz_tv::MediaTransport::ICE_RFC_5245);
  transport->set_username("kv" + kvozHex(seed, 6));
  transport->set_password("kvozpassword" + kvozHex(seed * 31 + 7, 12));
  transport->set_dtls_role(kvoz_tv::MediaTransport::PASSIVE);
  std::string fingerprint;
  for (int i = 0; i < 32; ++i) {
    if (i) fingerprint += ':';
    fingerprint += kvozHex((seed >> ((i % 8) * 8)) + static_cast<uint64_t>(i), 2);
  }
  transport->mutable_ssl_fingerprint()->set_algorithm("sha-256");
  transport->mutable_ssl_fingerprint()->set_fingerprint(fingerprint);
  auto* candidate = transport->add_candidate();
  candidate->set_component(kvoz_tv::MediaIceCandidate::RTP);
  candidate->set_protocol(kvoz_tv::MediaIceCandidate::UDP);
  candidate->set_ip("127.0.0.1");
  candidate->set_port(9);
  candidate->set_type(kvoz_tv::MediaIceCandidate::HOST);
  candidate->set_priority(2130706431);
  candidate->set_generation(0);
  candidate->set_media_type(kvoz_tv::BUNDLE);
  if (client.client_content_size() > 0) {
    const auto& offered = client.client_content(0);
    *server->mutable_codec() = offered.codec();
    *server->mutable_rtp_header_extension() = offered.rtp_header_extension();
    if (offered.has_dtls_crypto_suite()) server->set_dtls_crypto_suite(offered.dtls_crypto_suite());
  }
  return true;
}

void kvozAddTlsCandidate(kvoz_tv::MediaSession* session) {
  if (session->server_content_size() == 0) return;
  auto* transport = session->mutable_server_content(0)->mutable_transport();
  for (const auto& candidate : transport->candidate())
    if (candidate.protocol() == kvoz_tv::MediaIceCandidate::SSLTCP) return;
  auto* candidate = transport->add_candidate();
  candidate->set_component(kvoz_tv::MediaIceCandidate::RTP);
  candidate->set_protocol(kvoz_tv::MediaIceCandidate::SSLTCP);
  candidate->set_ip("127.0.0.1");
  candidate->set_port(443);
  candidate->set_type(kvoz_tv::MediaIceCandidate::HOST);
  candidate->set_priority(1);
  candidate->set_generation(0);
  candidate->set_media_type(kvoz_tv::BUNDLE);
}

std::string kvozDownId(const std::string& senderSessionId, const std::string& upStreamId) {
  return senderSessionId + ":" + upStreamId;
}

// The receiver's view of a sender's up stream; its own request stays.
kvoz_tv::MediaStream kvozDownCopy(const kvoz_tv::MediaStream& up, const std::string& receiverId,
                                  const kvoz_tv::MediaStream* previous) {
  kvoz_tv::MediaStream down = up;
  down.set_direction(kvoz_tv::DOWN);
  down.set_session_id(receiverId);
  down.set_stream_id(kvozDownId(up.session_id(), up.stream_id()));
  down.clear_request();
  down.clear_up_request();
  if (previous && previous->has_request()) *down.mutable_request() = previous->request();
  return down;
}

}  // namespace

// Named, not anonymous: the back end's state (external linkage) holds them.
namespace kvoz_backend_internal {

enum class KvozCollection { kSession, kUp, kDown };

struct KvozSession {
  std::string id;
  std::string meeting;
  std::string debugId;
  bool removed = false;
  bool gzip = false;
  kvoz_tv::MediaSession stored;
  int64_t versions[3] = {0, 0, 0};
  std::map<std::string, kvoz_tv::MediaStream> up;
  std::map<std::string, kvoz_tv::MediaStream> down;
  std::deque<std::string> batches;
};

// What one request changed, per collection; committed at its end so each
// collection moves one version and each owner gets one batch per request.
struct KvozChanges {
  struct Streams {
    std::map<std::string, kvoz_tv::MediaStream> modified;  // by stream id
    std::set<std::string> removed;
  };
  std::set<std::string> sessionsModified;
  std::set<std::string> sessionsRemoved;
  std::map<std::pair<std::string, KvozCollection>, Streams> streams;
};

}  // namespace kvoz_backend_internal

using kvoz_backend_internal::KvozChanges;
using kvoz_backend_internal::KvozCollection;
using kvoz_backend_internal::KvozSession;

struct LocalKvozBackend::State {
  LocalMeetingsService* service = nullptr;
  mutable absl::Mutex mutex;
  std::string routing ABSL_GUARDED_BY(mutex) = "local-kvoz-1";
  ServerContentProvider provider ABSL_GUARDED_BY(mutex);
  SessionChangeListener changeListener ABSL_GUARDED_BY(mutex);
  // Sessions changed since the listener was last told.
  std::set<std::string> changed ABSL_GUARDED_BY(mutex);
  int firstChannelId ABSL_GUARDED_BY(mutex) = 0;
  std::map<std::string, std::deque<AnswerEditor>> edits ABSL_GUARDED_BY(mutex);
  std::map<std::string, KvozSession> sessions ABSL_GUARDED_BY(mutex);
  std::vector<std::string> order ABSL_GUARDED_BY(mutex);
  std::vector<KvozLoggedRequest> log ABSL_GUARDED_BY(mutex);
  int64_t nextSession ABSL_GUARDED_BY(mutex) = 1;
  int64_t nextCookie ABSL_GUARDED_BY(mutex) = 1;
  const std::string cookieSecret = kvozCookieSecret();

  RestReply handle(const RestRequest& request);

  // A request without an access token is a guest's when it carries a cookie
  // the meetings service gave its meeting or one answered here.
  bool admitsGuest(const RestRequest& request) const {
    std::string path = request.target.substr(0, request.target.find('?'));
    constexpr size_t kPrefixLength = sizeof kRestPrefix - 1;
    if (path.compare(0, kPrefixLength, kRestPrefix) == 0) path = path.substr(kPrefixLength);
    std::unique_ptr<KvozMessage> in = kvozMessagesFor(path).first;
    if (path == "media_sessions/log") in = std::make_unique<kvoz_tv::MediaSessionLogRequest>();
    if (!in || !in->ParseFromString(request.body)) return false;
    const std::optional<std::string> cookie = kvozFindCookie(*in);
    if (!cookie) {
      // A call's log upload names its media session instead.
      const auto* upload = dynamic_cast<const kvoz_tv::MediaSessionLogRequest*>(in.get());
      if (!upload || upload->session_id().empty()) return false;
      absl::MutexLock lock(&mutex);
      auto found = sessions.find(upload->session_id());
      return found != sessions.end() && !found->second.removed;
    }
    const std::string ownSuffix = "-" + cookieSecret;
    if (cookie->size() > ownSuffix.size() && cookie->rfind("kvoz-cookie-", 0) == 0 &&
        cookie->compare(cookie->size() - ownSuffix.size(), ownSuffix.size(), ownSuffix) == 0) {
      return true;
    }
    return service && service->isMeetingCookie(*cookie);
  }

  // Tells the listener of the changed sessions; call without the lock.
  void notifyChanged() ABSL_LOCKS_EXCLUDED(mutex) {
    SessionChangeListener listener;
    std::set<std::string> ids;
    {
      absl::MutexLock lock(&mutex);
      if (!changeListener) {
        changed.clear();
        return;
      }
      listener = changeListener;
      ids.swap(changed);
    }
    for (const std::string& id : ids) listener(id);
  }

  // Per request, under the lock.
  std::string meetingOfRequest ABSL_GUARDED_BY(mutex);
  std::string debugIdAnswered ABSL_GUARDED_BY(mutex);

  int64_t nowMs() const {
    if (service) return service->clockMs();
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
  }

  KvozSession* live(const std::string& id) ABSL_EXCLUSIVE_LOCKS_REQUIRED(mutex) {
    auto it = sessions.find(id);
    return it == sessions.end() || it->second.removed ? nullptr : &it->second;
  }

  void finish(KvozMessage* response, kvoz_fe::ClientResponseStatus status, std::optional<int64_t> version) ABSL_EXCLUSIVE_LOCKS_REQUIRED(mutex) {
    kvozSetStatus(response, status);
    kvoz_tv::SyncMetadata* sync = kvozMutableSync(response);
    if (!sync) return;
    if (version) sync->set_version(*version);
    sync->mutable_tolvane_cookie()->set_cookie("kvoz-cookie-" + std::to_string(nextCookie++) + "-" + cookieSecret);
    sync->mutable_tolvane_cookie()->set_timestamp(nowMs());
  }

  // Everything from here to handle() runs with |mutex| held.

  // --- Commit and pushes ---

  void queueBatch(KvozSession& owner, const kvoz_tv::TolvaneClientBatchNotification& batch) ABSL_EXCLUSIVE_LOCKS_REQUIRED(mutex) {
    std::string bytes = batch.SerializeAsString();
    if (owner.gzip) {
      std::optional<std::string> compressed = p2p::GzipCompress(bytes);
      if (!compressed) return;
      bytes = std::move(*compressed);
    }
    owner.batches.push_back(std::move(bytes));
    changed.insert(owner.id);
    while (owner.batches.size() > kMaxKvozPushBatchesPerSession) owner.batches.pop_front();
  }

  void commit(const KvozChanges& changes) ABSL_EXCLUSIVE_LOCKS_REQUIRED(mutex) {
    std::map<std::string, kvoz_tv::TolvaneClientBatchNotification> batches;
    for (const std::string& id : changes.sessionsModified) {
      auto it = sessions.find(id);
      if (it == sessions.end()) continue;
      KvozSession& owner = it->second;
      int64_t version = ++owner.versions[static_cast<int>(KvozCollection::kSession)];
      auto* push = batches[id].add_notification()->mutable_push_notification()->mutable_media_sessions_push();
      push->mutable_sync_metadata()->set_version(version);
      if (changes.sessionsRemoved.count(id)) {
        push->add_removed()->set_session_id(id);
      } else {
        *push->add_modified() = owner.stored;
      }
    }
    for (const auto& [key, change] : changes.streams) {
      auto it = sessions.find(key.first);
      if (it == sessions.end()) continue;
      KvozSession& owner = it->second;
      bool up = key.second == KvozCollection::kUp;
      int64_t version = ++owner.versions[static_cast<int>(key.second)];
      auto* push = batches[key.first].add_notification()->mutable_push_notification()->mutable_media_streams_push();
      push->mutable_sync_metadata()->set_version(version);
      for (const auto& [streamId, stream] : change.modified) *push->add_modified() = stream;
      for (const std::string& streamId : change.removed) {
        auto* removed = push->add_removed();
        removed->set_session_id(key.first);
        removed->set_stream_id(streamId);
        removed->set_direction(up ? kvoz_tv::UP : kvoz_tv::DOWN);
      }
    }
    for (const auto& [id, batch] : batches) queueBatch(sessions[id], batch);
  }

  // Recomputes the down copies of |sender|'s up stream in the other live
  // sessions of its meeting.
  void spreadUp(const KvozSession& sender, const kvoz_tv::MediaStream& up, KvozChanges& changes) ABSL_EXCLUSIVE_LOCKS_REQUIRED(mutex) {
    for (auto& [id, receiver] : sessions) {
      if (receiver.removed || id == sender.id || receiver.meeting != sender.meeting) continue;
      std::string downId = kvozDownId(sender.id, up.stream_id());
      auto previous = receiver.down.find(downId);
      kvoz_tv::MediaStream copy =
          kvozDownCopy(up, id, previous == receiver.down.end() ? nullptr : &previous->second);
      receiver.down[downId] = copy;
      changes.streams[{id, KvozCollection::kDown}].modified[downId] = copy;
    }
  }

  // --- Media sessions ---

  void sessionAdd(const kvoz_tv::MediaSessionAddRequest& request, kvoz_tv::MediaSessionAddResponse* response) {
    if (request.resource_size() != 1) return finish(response, kvoz_fe::ERROR_INVALID_REQUEST, std::nullopt);
    size_t live = 0;
    for (const auto& [id, session] : sessions) live += session.removed ? 0 : 1;
    if (live >= kMaxMediaSessions) return finish(response, kvoz_fe::ERROR_QUOTA_EXCEEDED, std::nullopt);
    const kvoz_tv::MediaSession& client = request.resource(0);

    // The server's copy echoes the client's choices and replaces what the
    // server decides: contents, channels, identifiers.
    kvoz_tv::MediaSession server = client;
    server.clear_client_content();
    server.clear_server_content();
    server.clear_push_channel();
    server.clear_data_channels();
    server.clear_virtual_audio_ssrc();
    server.clear_virtual_video_ssrc_configs();
    std::string id = "kvoz-session-" + std::to_string(nextSession++);
    server.set_session_id(id);
    server.set_type(kvoz_tv::MediaSession::TYPE_CLOUD);

    kvoz_tv::MediaContent* content = server.add_server_content();
    content->set_media_type(kvoz_tv::BUNDLE);
    bool provided = provider ? provider(client, content) : kvozDefaultServerContent(client, content);
    if (!provided) return finish(response, kvoz_fe::ERROR_UNEXPECTED, std::nullopt);
    content->set_media_type(kvoz_tv::BUNDLE);
    content->set_sctp_protocol("webrtc-datachannel");
    if (server.enable_tls_transport()) kvozAddTlsCandidate(&server);

    // Channels: the push channel first, then every prenegotiated label once,
    // each with the client's first choice of compression.
    kvoz_tv::PushChannel offeredPush;
    if (client.push_channel_size() > 0) offeredPush = client.push_channel(0);
    std::string pushLabel = offeredPush.label().empty() ? kKvozDefaultPushLabel : offeredPush.label();
    if (pushLabel.size() > kMaxTextBytes) return finish(response, kvoz_fe::ERROR_INVALID_REQUEST, std::nullopt);
    kvoz_tv::Compression pushCompression =
        offeredPush.has_compression() ? offeredPush.compression() : kvoz_tv::COMPRESSION_NONE;
    // Every channel needs a valid SCTP stream id.
    if (firstChannelId + client.data_channels_size() > kMaxKvozDataChannelId)
      return finish(response, kvoz_fe::ERROR_INVALID_REQUEST, std::nullopt);
    std::set<std::string> labels;
    int nextChannelId = firstChannelId;
    auto addChannel = [&](const std::string& label, kvoz_tv::Compression compression) {
      if (!labels.insert(label).second) return -1;
      auto* channel = server.add_data_channels();
      channel->set_label(label);
      channel->set_ordered(true);
      channel->set_id(nextChannelId);
      channel->set_reliable(true);
      channel->add_compression(compression);
      return nextChannelId++;
    };
    // The push channel's compression is the push processor's gzip of each
    // batch, never the data channel's wrapper on top of it.
    int pushId = addChannel(pushLabel, kvoz_tv::COMPRESSION_NONE);
    for (const auto& offered : client.data_channels()) {
      if (offered.label().empty() || offered.label().size() > kMaxTextBytes)
        return finish(response, kvoz_fe::ERROR_INVALID_REQUEST, std::nullopt);
      addChannel(offered.label(),
                 offered.compression_size() > 0 ? offered.compression(0) : kvoz_tv::COMPRESSION_NONE);
    }
    auto* push = server.add_push_channel();
    push->set_channel_id(id + "/" + pushLabel);
    push->set_label(pushLabel);
    push->set_format(offeredPush.has_format() ? offeredPush.format() : kvoz_tv::PushChannel::FORMAT_PROTOBUF);
    push->set_compression(pushCompression);
    push->set_first_stream_id(pushId);

    if (client.enable_virtual_audio_ssrcs())
      for (uint32_t ssrc : {0x10001u, 0x10002u, 0x10003u}) server.add_virtual_audio_ssrc(ssrc);
    if (server.speaker_switching_level() == kvoz_tv::MediaSession::SPEAKER_SWITCHING_LOUDEST)
      server.set_loudest_speaker_csrc(0x10001u);
    int videoSsrcs = std::min(std::max(client.virtual_video_ssrc_count(), 0), kKvozMaxVirtualVideoSsrcs);
    for (int i = 0; i < videoSsrcs; ++i) {
      auto* config = server.add_virtual_video_ssrc_configs();
      config->set_primary_ssrc(0x20000 + 2 * i);
      config->set_rtx_ssrc(0x20001 + 2 * i);
    }

    KvozSession& stored = sessions[id];
    changed.insert(id);
    stored.id = id;
    stored.meeting = meetingOfRequest;
    stored.debugId = "kvoz-debug-" + id.substr(sizeof "kvoz-session-" - 1);
    stored.gzip = pushCompression == kvoz_tv::COMPRESSION_GZIP;
    stored.stored = server;
    stored.versions[0] = stored.versions[1] = stored.versions[2] = 1;
    order.push_back(id);
    debugIdAnswered = stored.debugId;
    // A newcomer sees the streams already sent in its meeting.
    for (const auto& [otherId, other] : sessions) {
      if (other.removed || otherId == id || other.meeting != stored.meeting) continue;
      for (const auto& [streamId, up] : other.up)
        stored.down[kvozDownId(otherId, streamId)] = kvozDownCopy(up, id, nullptr);
    }
    *response->add_resource() = server;
    finish(response, kvoz_fe::OK, stored.versions[0]);
  }

  void sessionModify(const kvoz_tv::MediaSessionModifyRequest& request, kvoz_tv::MediaSessionModifyResponse* response,
                     KvozChanges& changes) {
    if (request.resource_size() != 1) return finish(response, kvoz_fe::ERROR_INVALID_REQUEST, std::nullopt);
    const kvoz_tv::MediaSession& change = request.resource(0);
    KvozSession* session = live(change.session_id());
    if (!session) return finish(response, kvoz_fe::ERROR_NOT_FOUND, std::nullopt);
    // The server decides these; a client's copy of them is ignored.
    kvoz_tv::MediaSession accepted = change;
    accepted.clear_server_content();
    accepted.clear_push_channel();
    accepted.clear_data_channels();
    accepted.clear_virtual_audio_ssrc();
    accepted.clear_virtual_video_ssrc_configs();
    kvozReplaceSetFields(&session->stored, accepted);
    if (session->stored.enable_tls_transport()) kvozAddTlsCandidate(&session->stored);
    changes.sessionsModified.insert(session->id);
    response->add_resource();
  }

  void sessionQuery(const kvoz_tv::MediaSessionQueryRequest& request, kvoz_tv::MediaSessionQueryResponse* response) {
    KvozSession* session = live(request.session_id());
    if (!session) return finish(response, kvoz_fe::ERROR_NOT_FOUND, std::nullopt);
    *response->mutable_session() = session->stored;
    finish(response, kvoz_fe::OK, session->versions[static_cast<int>(KvozCollection::kSession)]);
  }

  // --- Media streams ---

  void streamAdd(const kvoz_tv::MediaStreamAddRequest& request, kvoz_tv::MediaStreamAddResponse* response,
                 KvozChanges& changes) {
    // Check everything first: a refused request changes nothing.
    std::map<std::string, size_t> added;
    for (const auto& stream : request.resource()) {
      KvozSession* session = live(stream.session_id());
      if (!session) return finish(response, kvoz_fe::ERROR_NOT_FOUND, std::nullopt);
      if (!kvozValidId(stream.stream_id()) || (stream.has_direction() && stream.direction() != kvoz_tv::UP))
        return finish(response, kvoz_fe::ERROR_INVALID_REQUEST, std::nullopt);
      if (!session->up.count(stream.stream_id())) ++added[session->id];
    }
    if (request.resource_size() == 0) return finish(response, kvoz_fe::ERROR_INVALID_REQUEST, std::nullopt);
    for (const auto& [id, count] : added)
      if (sessions[id].up.size() + count > kMaxKvozStreamsPerSession)
        return finish(response, kvoz_fe::ERROR_QUOTA_EXCEEDED, std::nullopt);
    for (const auto& stream : request.resource()) {
      KvozSession& session = sessions[stream.session_id()];
      kvoz_tv::MediaStream stored = stream;
      stored.set_direction(kvoz_tv::UP);
      session.up[stored.stream_id()] = stored;
      changes.streams[{session.id, KvozCollection::kUp}].modified[stored.stream_id()] = stored;
      spreadUp(session, stored, changes);
    }
  }

  void streamModify(const kvoz_tv::MediaStreamModifyRequest& request, kvoz_tv::MediaStreamModifyResponse* response,
                    KvozChanges& changes) {
    if (request.resource_size() == 0) return finish(response, kvoz_fe::ERROR_INVALID_REQUEST, std::nullopt);
    for (const auto& stream : request.resource()) {
      KvozSession* session = live(stream.session_id());
      if (!session) return finish(response, kvoz_fe::ERROR_NOT_FOUND, std::nullopt);
      if (!stream.has_direction()) return finish(response, kvoz_fe::ERROR_INVALID_REQUEST, std::nullopt);
      auto& collection = stream.direction() == kvoz_tv::UP ? session->up : session->down;
      if (!collection.count(stream.stream_id())) return finish(response, kvoz_fe::ERROR_NOT_FOUND, std::nullopt);
    }
    for (const auto& stream : request.resource()) {
      KvozSession& session = sessions[stream.session_id()];
      bool up = stream.direction() == kvoz_tv::UP;
      kvoz_tv::MediaStream& stored = (up ? session.up : session.down)[stream.stream_id()];
      kvozReplaceSetFields(&stored, stream);
      changes.streams[{session.id, up ? KvozCollection::kUp : KvozCollection::kDown}].modified[stored.stream_id()] =
          stored;
      if (up) spreadUp(session, stored, changes);
    }
  }

  void streamSearch(const kvoz_tv::MediaStreamSearchRequest& request, kvoz_tv::MediaStreamSearchResponse* response) {
    KvozSession* session = live(request.session_id());
    if (!session) return finish(response, kvoz_fe::ERROR_NOT_FOUND, std::nullopt);
    if (!request.has_direction()) return finish(response, kvoz_fe::ERROR_INVALID_REQUEST, std::nullopt);
    bool up = request.direction() == kvoz_tv::UP;
    for (const auto& [id, stream] : up ? session->up : session->down) *response->add_result() = stream;
    finish(response, kvoz_fe::OK, session->versions[static_cast<int>(up ? KvozCollection::kUp : KvozCollection::kDown)]);
  }

  // --- After the commit: answers that carry the new versions ---

  void completeSessionModify(const kvoz_tv::MediaSessionModifyRequest& request,
                             kvoz_tv::MediaSessionModifyResponse* response) {
    if (response->response_header().has_status()) return;
    const KvozSession& session = sessions[request.resource(0).session_id()];
    *response->mutable_resource(0) = session.stored;
    finish(response, kvoz_fe::OK, session.versions[static_cast<int>(KvozCollection::kSession)]);
  }

  void completeStreamAdd(const kvoz_tv::MediaStreamAddRequest& request, kvoz_tv::MediaStreamAddResponse* response) {
    if (response->response_header().has_status()) return;
    // The add answer is the sender's whole up collection.
    const KvozSession& session = sessions[request.resource(0).session_id()];
    for (const auto& [id, stream] : session.up) *response->add_resource() = stream;
    finish(response, kvoz_fe::OK, session.versions[static_cast<int>(KvozCollection::kUp)]);
  }

  void completeStreamModify(const kvoz_tv::MediaStreamModifyRequest& request,
                            kvoz_tv::MediaStreamModifyResponse* response) {
    if (response->response_header().has_status()) return;
    for (const auto& stream : request.resource()) {
      const KvozSession& session = sessions[stream.session_id()];
      *response->add_resource() = (stream.direction() == kvoz_tv::UP ? session.up : session.down).at(stream.stream_id());
    }
    const auto& first = request.resource(0);
    finish(response, kvoz_fe::OK,
           sessions[first.session_id()]
               .versions[static_cast<int>(first.direction() == kvoz_tv::UP ? KvozCollection::kUp : KvozCollection::kDown)]);
  }
};

LocalKvozBackend::LocalKvozBackend(LocalMeetingsService* service) : state_(std::make_shared<State>()) {
  state_->service = service;
}

LocalKvozBackend::~LocalKvozBackend() = default;

void LocalKvozBackend::install(LocalMeetingsRest& rest) {
  // Weak: a front that outlives the back end answers 503 instead of
  // touching freed state.
  std::weak_ptr<State> weak = state_;
  rest.setHandler([weak](const RestRequest& request) {
    std::shared_ptr<State> state = weak.lock();
    if (!state) return RestReply{503, "media-session back end gone", {}};
    return state->handle(request);
  });
  rest.setGuestAdmission([weak](const RestRequest& request) {
    std::shared_ptr<State> state = weak.lock();
    return state && state->admitsGuest(request);
  });
}

RestReply LocalKvozBackend::handle(const RestRequest& request) { return state_->handle(request); }

RestReply LocalKvozBackend::State::handle(const RestRequest& request) {
  std::string path = request.target.substr(0, request.target.find('?'));
  constexpr size_t kPrefixLength = sizeof kRestPrefix - 1;
  if (path.compare(0, kPrefixLength, kRestPrefix) == 0) path = path.substr(kPrefixLength);

  KvozLoggedRequest logged;
  logged.path = path;
  logged.routingDestination = kvozHeader(request, "x-vorblin-routing-destination");
  logged.meetingIdentifier = kvozHeader(request, "x-qalv-meeting-identifier");
  logged.meetingDebugId = kvozHeader(request, "x-qalv-meeting-debugid");

  // One request and response pair per path.
  auto [in, out] = kvozMessagesFor(path);

  RestReply reply;
  if (!in) {
    reply = {404, "unknown media-session path", {}};
  } else if (!in->ParseFromString(request.body)) {
    reply = {400, "unparsable " + in->GetTypeName(), {}};
  }
  if (in) {
    if (const auto* syncField = kvozField(*in, "sync_metadata");
        syncField && in->GetReflection()->HasField(*in, syncField)) {
      const auto& sync = static_cast<const kvoz_tv::SyncMetadata&>(in->GetReflection()->GetMessage(*in, syncField));
      if (sync.has_tolvane_cookie() && sync.tolvane_cookie().has_cookie()) logged.cookie = sync.tolvane_cookie().cookie();
    }
    if (const auto* headerField = kvozField(*in, "request_header")) {
      const auto& header =
          static_cast<const kvoz_fe::ClientRequestHeader&>(in->GetReflection()->GetMessage(*in, headerField));
      if (header.has_retry_attempt()) logged.retryAttempt = header.retry_attempt();
    }
  }

  std::string routing;
  std::string debugId;
  AnswerEditor editor;
  if (reply.status == 200) {
    absl::MutexLock lock(&mutex);
    State& s = *this;
    s.meetingOfRequest = logged.meetingIdentifier;
    s.debugIdAnswered.clear();
    KvozChanges changes;
    if (path == "media_sessions/add") {
      s.sessionAdd(static_cast<kvoz_tv::MediaSessionAddRequest&>(*in),
                   static_cast<kvoz_tv::MediaSessionAddResponse*>(out.get()));
    } else if (path == "media_sessions/modify") {
      const auto& modify = static_cast<kvoz_tv::MediaSessionModifyRequest&>(*in);
      auto* response = static_cast<kvoz_tv::MediaSessionModifyResponse*>(out.get());
      s.sessionModify(modify, response, changes);
      s.commit(changes);
      s.completeSessionModify(modify, response);
    } else if (path == "media_sessions/query") {
      s.sessionQuery(static_cast<kvoz_tv::MediaSessionQueryRequest&>(*in),
                     static_cast<kvoz_tv::MediaSessionQueryResponse*>(out.get()));
    } else if (path == "media_streams/add") {
      const auto& add = static_cast<kvoz_tv::MediaStreamAddRequest&>(*in);
      auto* response = static_cast<kvoz_tv::MediaStreamAddResponse*>(out.get());
      s.streamAdd(add, response, changes);
      s.commit(changes);
      s.completeStreamAdd(add, response);
    } else if (path == "media_streams/modify") {
      const auto& modify = static_cast<kvoz_tv::MediaStreamModifyRequest&>(*in);
      auto* response = static_cast<kvoz_tv::MediaStreamModifyResponse*>(out.get());
      s.streamModify(modify, response, changes);
      s.commit(changes);
      s.completeStreamModify(modify, response);
    } else if (path == "media_streams/search") {
      s.streamSearch(static_cast<kvoz_tv::MediaStreamSearchRequest&>(*in),
                     static_cast<kvoz_tv::MediaStreamSearchResponse*>(out.get()));
    } else if (path == "tolvanes/bulk") {
      const auto& bulk = static_cast<kvoz_tv::TolvaneBulkRequest&>(*in);
      auto* response = static_cast<kvoz_tv::TolvaneBulkResponse*>(out.get());
      if (bulk.entry_size() > static_cast<int>(kMaxBatch)) {
        s.finish(response, kvoz_fe::ERROR_INVALID_REQUEST, std::nullopt);
      } else {
        // Entries run in order, each committed before the next, and are
        // answered by position; an entry of a kind not served here gets an
        // empty answer.
        for (const auto& entry : bulk.entry()) {
          kvoz_tv::TolvaneBulkResponseEntry* answer = response->add_entry();
          KvozChanges entryChanges;
          if (entry.has_media_session_add_request()) {
            s.sessionAdd(entry.media_session_add_request(), answer->mutable_media_session_add_response());
          } else if (entry.has_media_stream_add_request()) {
            s.streamAdd(entry.media_stream_add_request(), answer->mutable_media_stream_add_response(), entryChanges);
            s.commit(entryChanges);
            s.completeStreamAdd(entry.media_stream_add_request(), answer->mutable_media_stream_add_response());
          } else if (entry.has_media_stream_search_request()) {
            s.streamSearch(entry.media_stream_search_request(), answer->mutable_media_stream_search_response());
          } else if (entry.has_media_session_query_request()) {
            s.sessionQuery(entry.media_session_query_request(), answer->mutable_media_session_query_response());
          }
        }
        s.finish(response, kvoz_fe::OK, std::nullopt);
      }
    } else {
      const auto& registration = static_cast<kvoz_sdk::StreamCollectionsRegisterRequest&>(*in);
      auto* response = static_cast<kvoz_sdk::StreamCollectionsRegisterResponse*>(out.get());
      if (registration.has_media_stream_add_request()) {
        s.streamAdd(registration.media_stream_add_request(), response->mutable_media_stream_add_response(), changes);
        s.commit(changes);
        s.completeStreamAdd(registration.media_stream_add_request(), response->mutable_media_stream_add_response());
      }
      if (registration.has_media_stream_search_request())
        s.streamSearch(registration.media_stream_search_request(), response->mutable_media_stream_search_response());
      s.finish(response, kvoz_fe::OK, std::nullopt);
    }
    routing = s.routing;
    debugId = s.debugIdAnswered;
    auto edits = s.edits.find(path);
    if (edits != s.edits.end() && !edits->second.empty()) {
      editor = std::move(edits->second.front());
      edits->second.pop_front();
    }
  }

  if (reply.status == 200) {
    if (editor) editor(out.get());
    reply.body = out->SerializeAsString();
    if (!routing.empty()) reply.headers[kKvozRoutingHeader] = routing;
    if (!debugId.empty()) reply.headers[kKvozDebugIdHeader] = debugId;
  }
  logged.status = reply.status;
  {
    absl::MutexLock lock(&mutex);
    log.push_back(std::move(logged));
    if (log.size() > kMaxKvozLoggedRequests) log.erase(log.begin());
  }
  notifyChanged();
  return reply;
}

void LocalKvozBackend::setRoutingDestination(const std::string& destination) {
  absl::MutexLock lock(&state_->mutex);
  state_->routing = destination;
}

void LocalKvozBackend::setServerContentProvider(ServerContentProvider provider) {
  absl::MutexLock lock(&state_->mutex);
  state_->provider = std::move(provider);
}

void LocalKvozBackend::setSessionChangeListener(SessionChangeListener listener) {
  absl::MutexLock lock(&state_->mutex);
  state_->changeListener = std::move(listener);
  state_->changed.clear();
}

bool LocalKvozBackend::setFirstDataChannelId(int id) {
  if (id < 0 || id > kMaxKvozDataChannelId) return false;
  absl::MutexLock lock(&state_->mutex);
  state_->firstChannelId = id;
  return true;
}

void LocalKvozBackend::editNextAnswer(const std::string& path, AnswerEditor editor, int times) {
  absl::MutexLock lock(&state_->mutex);
  for (int i = 0; i < times; ++i) state_->edits[path].push_back(editor);
}

void LocalKvozBackend::clearAnswerEdits() {
  absl::MutexLock lock(&state_->mutex);
  state_->edits.clear();
}

RestFault LocalKvozBackend::statusFault(chat::frontend::ClientResponseStatus status, uint64_t backoffMs) {
  kvoz_tv::MediaSessionAddResponse response;
  response.mutable_response_header()->set_status(status);
  if (backoffMs > 0) response.mutable_response_header()->set_backoff_duration_millis(backoffMs);
  return RestFault::answer(200, response.SerializeAsString());
}

std::vector<std::string> LocalKvozBackend::sessionIds() const {
  absl::MutexLock lock(&state_->mutex);
  return state_->order;
}

std::optional<chat::frontend::tolvanes::MediaSession> LocalKvozBackend::session(const std::string& sessionId) const {
  absl::MutexLock lock(&state_->mutex);
  const KvozSession* session = state_->live(sessionId);
  if (!session) return std::nullopt;
  return session->stored;
}

std::vector<chat::frontend::tolvanes::MediaStream> LocalKvozBackend::streams(
    const std::string& sessionId, chat::frontend::tolvanes::MediaStreamDirection direction) const {
  absl::MutexLock lock(&state_->mutex);
  std::vector<kvoz_tv::MediaStream> out;
  const KvozSession* session = state_->live(sessionId);
  if (!session) return out;
  for (const auto& [id, stream] : direction == kvoz_tv::UP ? session->up : session->down) out.push_back(stream);
  return out;
}

int64_t LocalKvozBackend::version(const std::string& sessionId, const std::string& collection) const {
  absl::MutexLock lock(&state_->mutex);
  const KvozSession* session = state_->live(sessionId);
  if (!session) return 0;
  if (collection == "session") return session->versions[static_cast<int>(KvozCollection::kSession)];
  if (collection == "up") return session->versions[static_cast<int>(KvozCollection::kUp)];
  if (collection == "down") return session->versions[static_cast<int>(KvozCollection::kDown)];
  return 0;
}

bool LocalKvozBackend::addDownStreams(const std::string& sessionId, const std::vector<kvoz_tv::MediaStream>& streams) {
  {
    absl::MutexLock lock(&state_->mutex);
    KvozSession* session = state_->live(sessionId);
    if (!session || streams.empty()) return false;
    std::set<std::string> ids;
    for (const auto& stream : streams) {
      if (!kvozValidId(stream.stream_id())) return false;
      if (!session->down.count(stream.stream_id())) ids.insert(stream.stream_id());
    }
    if (session->down.size() + ids.size() > kMaxKvozStreamsPerSession) return false;
    KvozChanges changes;
    for (const auto& stream : streams) {
      kvoz_tv::MediaStream down = stream;
      down.set_session_id(sessionId);
      down.set_direction(kvoz_tv::DOWN);
      session->down[down.stream_id()] = down;
      changes.streams[{sessionId, KvozCollection::kDown}].modified[down.stream_id()] = down;
    }
    state_->commit(changes);
  }
  state_->notifyChanged();
  return true;
}

bool LocalKvozBackend::requestUpStream(const std::string& sessionId, const std::string& streamId,
                                       const kvoz_tv::StreamRequest& request) {
  {
    absl::MutexLock lock(&state_->mutex);
    KvozSession* session = state_->live(sessionId);
    if (!session) return false;
    auto it = session->up.find(streamId);
    if (it == session->up.end()) return false;
    *it->second.mutable_request() = request;
    KvozChanges changes;
    changes.streams[{sessionId, KvozCollection::kUp}].modified[streamId] = it->second;
    state_->commit(changes);
  }
  state_->notifyChanged();
  return true;
}

bool LocalKvozBackend::removeSession(const std::string& sessionId) {
  {
    absl::MutexLock lock(&state_->mutex);
    KvozSession* session = state_->live(sessionId);
    if (!session) return false;
    state_->changed.insert(sessionId);
    KvozChanges changes;
    changes.sessionsModified.insert(sessionId);
    changes.sessionsRemoved.insert(sessionId);
    for (auto& [id, receiver] : state_->sessions) {
      if (receiver.removed || id == sessionId || receiver.meeting != session->meeting) continue;
      for (const auto& [streamId, up] : session->up) {
        std::string downId = kvozDownId(sessionId, streamId);
        if (receiver.down.erase(downId)) changes.streams[{id, KvozCollection::kDown}].removed.insert(downId);
      }
    }
    state_->commit(changes);
    // Kept (marked) so its last pushes can still be taken.
    session->removed = true;
    session->up.clear();
    session->down.clear();
  }
  state_->notifyChanged();
  return true;
}

std::vector<std::string> LocalKvozBackend::takePushBatches(const std::string& sessionId) {
  absl::MutexLock lock(&state_->mutex);
  std::vector<std::string> out;
  auto it = state_->sessions.find(sessionId);
  if (it == state_->sessions.end()) return out;
  out.assign(std::make_move_iterator(it->second.batches.begin()), std::make_move_iterator(it->second.batches.end()));
  it->second.batches.clear();
  return out;
}

bool LocalKvozBackend::gzipPushes(const std::string& sessionId) const {
  absl::MutexLock lock(&state_->mutex);
  auto it = state_->sessions.find(sessionId);
  return it != state_->sessions.end() && it->second.gzip;
}

std::vector<KvozLoggedRequest> LocalKvozBackend::requests() const {
  absl::MutexLock lock(&state_->mutex);
  return state_->log;
}

void LocalKvozBackend::clearRequests() {
  absl::MutexLock lock(&state_->mutex);
  state_->log.clear();
}

}  // namespace local_meetings
