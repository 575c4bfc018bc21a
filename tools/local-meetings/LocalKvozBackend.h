#pragma once

// The media-session ("Kvoz") back end of the local meetings service, served
// behind the REST front (install it as the front's handler). It keeps media
// sessions and their streams in memory, answers with binary protocol-buffer
// bodies, and queues the collection pushes each session would receive on its
// "collections" data channel for a media peer (or a test) to take.
//
// Paths (relative to the REST prefix, query ignored): "media_sessions/add",
// "media_sessions/modify", "media_sessions/query", "media_streams/add",
// "media_streams/modify", "media_streams/search", "tolvanes/bulk" (entries
// answered by position) and "" (stream registration, "?alt=proto").
//
// Collections: each session owns three versioned collections (its session,
// its up streams, its down streams); every change moves the owner's version
// by one and queues one push batch per request for the owner. An up stream
// of one session appears as a down stream in every other session of the same
// meeting (sessions added with the same "X-Qalv-Meeting-Identifier" header;
// without it, one shared meeting).
//
// Threading: every public method may be called from any thread; one lock
// guards the state. The server-content provider runs under it and the answer
// editors just after it; neither may call back into the back end. The
// session-change listener runs after both, without the lock.
// Errors: an unparsable body gets 400; a request naming an unknown session
// gets 200 with ERROR_NOT_FOUND in its response header, a malformed one
// ERROR_INVALID_REQUEST, a full store ERROR_QUOTA_EXCEEDED.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "protos/wire/chat/frontend/client_headers.pb.h"
#include "protos/wire/chat/frontend/tolvanes/media.pb.h"
#include "tools/local-meetings/LocalMeetingsRest.h"

namespace google::protobuf {
class Message;
}

namespace local_meetings {

class LocalMeetingsService;

inline constexpr size_t kMaxKvozStreamsPerSession = 64;
inline constexpr size_t kMaxKvozPushBatchesPerSession = 1000;
inline constexpr size_t kMaxKvozLoggedRequests = 10000;
// SCTP stream ids end at 1023.
inline constexpr int kMaxKvozDataChannelId = 1023;

// One request as the back end received it.
struct KvozLoggedRequest {
  std::string path;  // relative to the prefix, without the query
  std::string routingDestination;  // "X-Vorblin-Routing-Destination" sent, or empty
  std::string meetingIdentifier;   // "X-Qalv-Meeting-Identifier" sent, or empty
  std::string meetingDebugId;      // "X-Qalv-Meeting-Debugid" sent, or empty
  std::optional<std::string> cookie;  // sync_metadata.tolvane_cookie.cookie sent
  std::optional<uint32_t> retryAttempt;
  int status = 0;  // HTTP status answered
};

class LocalKvozBackend {
 public:
  // Edits a parsed response before it is sent (see editNextAnswer).
  using AnswerEditor = std::function<void(google::protobuf::Message* response)>;
  // Fills the server content of a new session from the client's session; the
  // default answers a synthetic bundle transport on 127.0.0.1. A media peer
  // replaces it with its own transport. False: the add is refused.
  using ServerContentProvider =
      std::function<bool(const chat::frontend::tolvanes::MediaSession& client,
                         chat::frontend::tolvanes::MediaContent* server)>;
  // Told, without the lock held, the id of a session that was added or
  // removed or got push batches queued. It may call back into the back end.
  using SessionChangeListener = std::function<void(const std::string& sessionId)>;

  // |service| (may be null) supplies the clock of cookie timestamps.
  explicit LocalKvozBackend(LocalMeetingsService* service = nullptr);
  ~LocalKvozBackend();
  LocalKvozBackend(const LocalKvozBackend&) = delete;
  LocalKvozBackend& operator=(const LocalKvozBackend&) = delete;

  // Makes this back end the REST front's handler; once the back end is gone
  // the front answers those paths with 503.
  void install(LocalMeetingsRest& rest);
  RestReply handle(const RestRequest& request);

  // The routing destination answered in "X-Vorblin-Routing-Destination"
  // (empty: none answered). Default "local-kvoz-1".
  void setRoutingDestination(const std::string& destination);
  void setServerContentProvider(ServerContentProvider provider);
  void setSessionChangeListener(SessionChangeListener listener);
  // The stream id of a new session's first server-assigned data channel
  // (0 to kMaxKvozDataChannelId; default 0). A media peer moves them above
  // the ids the client's in-band channels take.
  bool setFirstDataChannelId(int id);
  // The next |times| answers on |path| (e.g. "media_sessions/add") pass
  // through |editor| after the state changed, e.g. to clear a session id.
  void editNextAnswer(const std::string& path, AnswerEditor editor, int times = 1);
  void clearAnswerEdits();
  // A 200 answer whose only content is a response header with |status|
  // (every response type keeps its header in field 1).
  static RestFault statusFault(chat::frontend::ClientResponseStatus status, uint64_t backoffMs = 0);

  // Every session id added, oldest first.
  std::vector<std::string> sessionIds() const;
  std::optional<chat::frontend::tolvanes::MediaSession> session(const std::string& sessionId) const;
  // The session's stream collection of one direction, by stream id.
  std::vector<chat::frontend::tolvanes::MediaStream> streams(const std::string& sessionId,
                                                              chat::frontend::tolvanes::MediaStreamDirection direction) const;
  // Collection versions: "session", "up" or "down"; 0 for unknown ones.
  int64_t version(const std::string& sessionId, const std::string& collection) const;
  // Puts streams the server itself sends (a media peer's synthetic
  // participants) into the session's down collection, with one push; their
  // direction becomes DOWN and their session id the session's. False, and
  // nothing changes, for an unknown session, a stream without a valid id, or
  // more than kMaxKvozStreamsPerSession down streams.
  bool addDownStreams(const std::string& sessionId, const std::vector<chat::frontend::tolvanes::MediaStream>& streams);
  // The server's request of one of the session's up streams (e.g. send
  // video at a resolution), pushed to the session. False when the session
  // or the stream is unknown.
  bool requestUpStream(const std::string& sessionId, const std::string& streamId,
                       const chat::frontend::tolvanes::StreamRequest& request);
  // Removes a session as the server would (its down copies in the other
  // sessions go too, each with a push). False when unknown.
  bool removeSession(const std::string& sessionId);

  // The push batches (serialised TolvaneClientBatchNotification, gzip when
  // the session asked for it on its push channel) queued for |sessionId|,
  // oldest first; taking empties the queue.
  std::vector<std::string> takePushBatches(const std::string& sessionId);
  // Whether the session's push channel asked for gzip.
  bool gzipPushes(const std::string& sessionId) const;

  std::vector<KvozLoggedRequest> requests() const;
  void clearRequests();

  struct State;

 private:
  std::shared_ptr<State> state_;
};

}  // namespace local_meetings
