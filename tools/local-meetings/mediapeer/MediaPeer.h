#pragma once

// The media peer of the local meetings service: the far end of every media
// session its Kvoz back end adds, so a whole join runs on 127.0.0.1.
//
// Per add, the client's content becomes a remote offer; the peer's own peer
// connection (its own factory and threads, 127.0.0.1 only, no STUN or TURN)
// answers, and as soon as its first UDP host candidate is gathered (on
// 127.0.0.1 the only one the client can reach) the answer goes back as the
// session's server content. When the back end has numbered the session's
// channels the peer opens them as negotiated channels (the push channel among
// them) and accepts whatever the client opens in-band. The session's push
// batches go out on the push channel once it is open; a removed session gets
// its last batches, then its channels and connection are closed. Synthetic
// participants send audio and video to every session (see the options).
// Every video stream the client offers is asked for (640x360, 30 fps), and
// the client's RTP is counted. A session whose client connection goes is
// removed from the back end. Frames on "dcrpc" (media-stream add, search
// and modify) are answered by
// the back end, as the REST calls would be; unreadable ones are dropped.
// Channels configured for gzip carry every message in the compressed
// envelope both ways; "reactions" answers each request (a reaction is also
// pushed back) and "k12v-sync" relays each update back.
// For viewers, "viewer" answers each RPC (a subscription is followed by one
// snapshot: the participant count, a tile per synthetic participant on its
// video SSRC, the session status) and counts acknowledgments; "logs"
// answers every upload with the status set by setLogUploadStatus.
//
// Threading: every public method may be called from any thread except the
// peer's own; the peer's objects live on its signalling thread and never
// take the back end's lock there.
// Ownership: the back end must outlive the peer; the destructor detaches
// from it, closes every connection and stops the threads.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zintra::rtc::meetings::v1 {
class MediaSession;
}  // namespace zintra::rtc::meetings::v1

namespace local_meetings {

class LocalKvozBackend;

// The peer's negotiated channels start here, above the ids in-band channels
// take (each side numbers those from 0 or 1 upwards).
inline constexpr int kMediaPeerFirstChannelId = 256;
inline constexpr int kMaxMediaPeerSyntheticParticipants = 16;

struct MediaPeerOptions {
  // How long an add waits for the answer and its candidates.
  std::chrono::milliseconds gatherTimeout{10000};
  // How long the answer, once made, waits for a first UDP host candidate
  // (or the end of gathering) before it goes with what was gathered.
  std::chrono::milliseconds candidateWait{1000};
  // How long a removed session's channels may take to close before the
  // connection is closed anyway.
  std::chrono::milliseconds closeTimeout{5000};
  // Synthetic participants each session hears (0 to
  // kMaxMediaPeerSyntheticParticipants): each sends pulsed-noise audio and a
  // moving test picture on its own SSRCs (video with RTX), put into the
  // session's down streams before the add is answered.
  int syntheticParticipants = 1;
};

struct MediaPeerChannel {
  std::string label;
  int id = -1;
  bool negotiated = false;  // false: the client opened it in-band
  // Messages go in gzip envelopes (the server configured it; never the push
  // channel); |received| holds them unwrapped.
  bool compressed = false;
  bool open = false;
  bool closed = false;
  size_t sent = 0;
  std::vector<std::string> received;  // the last kMaxKeptMessages messages
};

// What let the answer go.
enum class MediaPeerAnswerTrigger { kNone, kFirstHostCandidate, kGatheringComplete, kCandidateWait };

struct MediaPeerSessionInfo {
  std::string sessionId;
  MediaPeerAnswerTrigger answeredOn = MediaPeerAnswerTrigger::kNone;
  bool iceConnected = false;   // ICE connected or completed
  bool connected = false;      // ICE and DTLS up
  bool failed = false;         // the connection failed
  bool closed = false;         // the peer closed it
  // The client's connection went (failed, closed, or every channel closed
  // without the peer closing them) and the peer removed the session from
  // the back end, as a server does.
  bool gone = false;
  std::string pushLabel;
  size_t pushBatchesSent = 0;
  size_t viewerAcks = 0;   // resource acknowledgments on "viewer"
  size_t logUploads = 0;   // uploads answered on "logs"
  std::vector<MediaPeerChannel> channels;

  const MediaPeerChannel* channel(const std::string& label) const;
};

class MediaPeer {
 public:
  static constexpr size_t kMaxKeptMessages = 100;

  // Installs itself as |backend|'s server-content provider and change
  // listener, and moves the back end's channel ids above the in-band ones.
  explicit MediaPeer(LocalKvozBackend& backend, MediaPeerOptions options = {});
  ~MediaPeer();
  MediaPeer(const MediaPeer&) = delete;
  MediaPeer& operator=(const MediaPeer&) = delete;

  // False when the peer-connection factory could not be made; every add is
  // then refused.
  bool ok() const;

  // A viewer's JoinViewer session (the service's viewer-session provider):
  // |request|'s client config is added to the back end as a Kvoz session
  // with its labels, and |answer| gets the session's name, that config and
  // the peer's server config (transport, codecs, numbered channels, and the
  // synthetic participants' SSRCs as the virtual ones the viewer receives
  // on). False when the add was refused.
  bool joinViewer(const zintra::rtc::meetings::v1::MediaSession& request,
                  zintra::rtc::meetings::v1::MediaSession* answer);
  // A meetings-API CreateMediaSession (the service's media-session
  // provider), answered as joinViewer answers: the client's channel asks
  // become the Kvoz session's, the push channel among them.
  bool createMediaSession(const zintra::rtc::meetings::v1::MediaSession& request,
                          zintra::rtc::meetings::v1::MediaSession* answer);

  // --- Test controls ---
  // The next |count| adds are refused (the back end answers an error).
  void refuseNextAdds(int count);
  // Answers carry no candidates, as if the peer's STUN never got through:
  // the client's checks find nobody.
  void withholdCandidates(bool withhold);
  // The canonical status code "logs" answers uploads with (0, OK, by
  // default).
  void setLogUploadStatus(int code);
  // Closes one channel of a session; false when it has no such channel.
  bool closeChannel(const std::string& sessionId, const std::string& label);
  // Sends |message| on one open channel; false when it is not open.
  bool send(const std::string& sessionId, const std::string& label, const std::string& message);

  // --- What happened ---
  // The sessions the peer answered and the back end numbered, oldest first.
  std::vector<std::string> sessionIds() const;
  std::optional<MediaPeerSessionInfo> info(const std::string& sessionId) const;
  // Waits for the peer's events (never for a fixed time) until |done| holds
  // for the session, or |timeout| passes; false then.
  bool waitFor(const std::string& sessionId, const std::function<bool(const MediaPeerSessionInfo&)>& done,
               std::chrono::milliseconds timeout) const;

  // RTP packets the peer received from the client (its upstream), summed
  // over the inbound streams of the peer's statistics; nothing for a
  // session it does not know.
  std::optional<uint64_t> upstreamRtpPackets(const std::string& sessionId) const;
  // Looks at those statistics every |interval| until at least |packets|
  // arrived (true) or |timeout| passed; RTP arrival has no event to wait on.
  bool waitForUpstreamRtp(const std::string& sessionId, uint64_t packets, std::chrono::milliseconds timeout,
                          std::chrono::milliseconds interval = std::chrono::milliseconds(100)) const;

  struct Impl;

 private:
  LocalKvozBackend& backend_;
  std::shared_ptr<Impl> impl_;
};

}  // namespace local_meetings
