#include "tools/local-meetings/mediapeer/MediaPeer.h"

#include <api/data_channel_interface.h>
#include <api/jsep.h>
#include <api/peer_connection_interface.h>
#include <api/set_local_description_observer_interface.h>
#include <api/set_remote_description_observer_interface.h>
#include <api/stats/rtc_stats_collector_callback.h>
#include <api/stats/rtcstats_objects.h>
#include <api/units/time_delta.h>
#include <p2p/base/p2p_constants.h>
#include <p2p/base/port.h>
#include <p2p/base/port_allocator.h>
#include <rtc_base/logging.h>
#include <rtc_base/thread.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <future>
#include <map>
#include <mutex>
#include <utility>

#include "communication/stennic/sdp/media_description.h"
#include "platform/rtc/LoopbackEndpoint.h"
#include "protos/wire/chat/frontend/tolvanes/data_channel_rpc.pb.h"
#include "protos/wire/chat/frontend/tolvanes/media.pb.h"
#include "tools/local-meetings/LocalKvozBackend.h"
#include "tools/local-meetings/LocalMeetingsRest.h"
#include "tools/local-meetings/mediapeer/MediaPeerChannelMessages.h"
#include "tools/local-meetings/mediapeer/MediaPeerSyntheticVideo.h"

namespace local_meetings {

namespace mediapeer_tv = ::chat::frontend::tolvanes;

constexpr char kMediaPeerRpcLabel[] = "dcrpc";
// What the peer asks of each video the client offers.
constexpr int kMediaPeerRequestedWidth = 640;
constexpr int kMediaPeerRequestedHeight = 360;
constexpr int kMediaPeerRequestedFrameRate = 30;

const MediaPeerChannel* MediaPeerSessionInfo::channel(const std::string& label) const {
  for (const auto& c : channels)
    if (c.label == label) return &c;
  return nullptr;
}

namespace {

class MediaPeerSession;

// One data channel of a session: negotiated by the peer or opened in-band by
// the client. Signalling thread only.
class MediaPeerChannelLink : public webrtc::DataChannelObserver {
 public:
  MediaPeerChannelLink(MediaPeerSession* session, rtc::scoped_refptr<webrtc::DataChannelInterface> channel,
                       bool negotiated);
  ~MediaPeerChannelLink() override { detach(); }

  void detach() {
    if (channel_) channel_->UnregisterObserver();
  }
  void OnStateChange() override;
  void OnMessage(const webrtc::DataBuffer& buffer) override;

  webrtc::DataChannelInterface& channel() { return *channel_; }
  MediaPeerChannel state;

 private:
  MediaPeerSession* session_;
  rtc::scoped_refptr<webrtc::DataChannelInterface> channel_;
};

class MediaPeerSetRemote : public webrtc::SetRemoteDescriptionObserverInterface {
 public:
  explicit MediaPeerSetRemote(std::function<void(webrtc::RTCError)> done) : done_(std::move(done)) {}
  void OnSetRemoteDescriptionComplete(webrtc::RTCError error) override { done_(std::move(error)); }

 private:
  std::function<void(webrtc::RTCError)> done_;
};

class MediaPeerSetLocal : public webrtc::SetLocalDescriptionObserverInterface {
 public:
  explicit MediaPeerSetLocal(std::function<void(webrtc::RTCError)> done) : done_(std::move(done)) {}
  void OnSetLocalDescriptionComplete(webrtc::RTCError error) override { done_(std::move(error)); }

 private:
  std::function<void(webrtc::RTCError)> done_;
};

class MediaPeerCreateAnswer : public webrtc::CreateSessionDescriptionObserver {
 public:
  explicit MediaPeerCreateAnswer(std::function<void(webrtc::SessionDescriptionInterface*, webrtc::RTCError)> done)
      : done_(std::move(done)) {}
  void OnSuccess(webrtc::SessionDescriptionInterface* description) override { done_(description, {}); }
  void OnFailure(webrtc::RTCError error) override { done_(nullptr, std::move(error)); }

 private:
  std::function<void(webrtc::SessionDescriptionInterface*, webrtc::RTCError)> done_;
};

class MediaPeerStatsCallback : public webrtc::RTCStatsCollectorCallback {
 public:
  explicit MediaPeerStatsCallback(std::function<void(uint64_t)> done) : done_(std::move(done)) {}
  void OnStatsDelivered(const rtc::scoped_refptr<const webrtc::RTCStatsReport>& report) override {
    uint64_t packets = 0;
    for (const auto* inbound : report->GetStatsOfType<webrtc::RTCInboundRTPStreamStats>())
      if (inbound->packets_received.is_defined()) packets += *inbound->packets_received;
    done_(packets);
  }

 private:
  std::function<void(uint64_t)> done_;
};

}  // namespace

struct MediaPeer::Impl {
  LocalKvozBackend& backend;
  MediaPeerOptions options;
  // Factory, threads and the 127.0.0.1 network; null when libwebrtc could
  // not make the factory (every add is refused then).
  std::unique_ptr<platform::rtc::LoopbackEndpoint> endpoint;
  std::unique_ptr<rtc::Thread> frames;  // synthetic video
  // Runs "dcrpc" calls against the back end: they take its lock, which the
  // signalling thread never may.
  std::unique_ptr<rtc::Thread> rpc;

  // Held by the change listener while it reaches the threads; the
  // destructor takes it to stop. Never taken with the back end's lock held.
  std::mutex callMutex;
  bool stopped = false;  // guarded by callMutex

  // Controls and waiting; any thread.
  mutable std::mutex mutex;
  mutable std::condition_variable changedCv;
  uint64_t generation = 0;
  int refuse = 0;
  bool withhold = false;
  int logUploadStatus = 0;

  // Signalling thread only.
  std::map<std::string, std::shared_ptr<MediaPeerSession>> pending;  // by ICE ufrag
  std::map<std::string, std::shared_ptr<MediaPeerSession>> bound;    // by session id
  std::vector<std::string> order;

  Impl(LocalKvozBackend& b, MediaPeerOptions o) : backend(b), options(o) {}

  void bump() {
    std::lock_guard<std::mutex> lock(mutex);
    ++generation;
    changedCv.notify_all();
  }

  bool start();
  void shutdown();
  bool provide(const mediapeer_tv::MediaSession& client, mediapeer_tv::MediaContent* server);
  void sessionChanged(const std::string& sessionId);
  // Answers one "dcrpc" frame of |sessionId| on the rpc thread.
  void answerRpc(const std::string& sessionId, const std::string& frame);
  MediaPeerSession* find(const std::string& sessionId) {
    auto it = bound.find(sessionId);
    return it == bound.end() ? nullptr : it->second.get();
  }
};

namespace {

mediapeer_tv::MediaIceCandidate::Type mediaPeerCandidateType(const std::string& type) {
  if (type == cricket::STUN_PORT_TYPE) return mediapeer_tv::MediaIceCandidate::SERVER_REFLEXIVE;
  if (type == cricket::PRFLX_PORT_TYPE) return mediapeer_tv::MediaIceCandidate::PEER_REFLEXIVE;
  if (type == cricket::RELAY_PORT_TYPE) return mediapeer_tv::MediaIceCandidate::RELAY;
  return mediapeer_tv::MediaIceCandidate::HOST;
}

class MediaPeerSession : public webrtc::PeerConnectionObserver,
                         public std::enable_shared_from_this<MediaPeerSession> {
 public:
  explicit MediaPeerSession(MediaPeer::Impl* impl) : impl_(impl) {}
  ~MediaPeerSession() override { release(); }

  // Creates the connection and applies |offer|; the answer follows. False
  // when the connection could not be made.
  bool start(std::unique_ptr<cricket::SessionDescription> offer) {
    webrtc::PeerConnectionInterface::RTCConfiguration config;
    config.sdp_semantics = webrtc::SdpSemantics::kPlanB_DEPRECATED;
    config.tcp_candidate_policy = webrtc::PeerConnectionInterface::kTcpCandidatePolicyDisabled;
    webrtc::PeerConnectionDependencies deps(this);
    auto allocator = impl_->endpoint->makeAllocator();
    allocator->set_flags(allocator->flags() | cricket::PORTALLOCATOR_DISABLE_TCP |
                         cricket::PORTALLOCATOR_DISABLE_STUN | cricket::PORTALLOCATOR_DISABLE_RELAY);
    deps.allocator = std::move(allocator);
    webrtc::PeerConnectionFactoryInterface& factory = impl_->endpoint->factory();
    auto created = factory.CreatePeerConnectionOrError(config, std::move(deps));
    if (!created.ok()) {
      RTC_LOG(LS_ERROR) << "Media peer: no peer connection: " << created.error().message();
      return false;
    }
    pc_ = created.MoveValue();
    int participants = std::clamp(impl_->options.syntheticParticipants, 0, kMaxMediaPeerSyntheticParticipants);
    for (int i = 1; i <= participants; ++i) {
      std::string name = "synthetic-" + std::to_string(i);
      auto audio = factory.CreateAudioTrack(name + "-audio", factory.CreateAudioSource({}).get());
      auto source = rtc::make_ref_counted<MediaPeerSyntheticVideo>(i);
      auto video = factory.CreateVideoTrack(name + "-video", source.get());
      if (!pc_->AddTrack(audio, {name}).ok() || !pc_->AddTrack(video, {name}).ok()) {
        RTC_LOG(LS_ERROR) << "Media peer: cannot add the tracks of " << name;
        continue;
      }
      source->start(impl_->frames.get());
      sources_.push_back(source);
    }
    std::weak_ptr<MediaPeerSession> weak = weak_from_this();
    auto remote = webrtc::CreateSessionDescription(webrtc::SdpType::kOffer, "0", "0", std::move(offer));
    pc_->SetRemoteDescription(std::move(remote), rtc::make_ref_counted<MediaPeerSetRemote>([weak](webrtc::RTCError e) {
      if (auto self = weak.lock()) self->offerApplied(std::move(e));
    }));
    return true;
  }

  // The answer as server content, after gathering.
  bool fillServerContent(mediapeer_tv::MediaContent* server, bool withholdCandidates) {
    const webrtc::SessionDescriptionInterface* local = pc_ ? pc_->local_description() : nullptr;
    if (!local) return false;
    mediapeer_tv::MediaSession answer;
    if (!stennic::sdp::LocalDescriptionToProto(*local->description(), {}, std::nullopt, &answer)) return false;
    *server = answer.client_content(0);
    if (withholdCandidates || local->number_of_mediasections() == 0) return true;
    const webrtc::IceCandidateCollection* candidates = local->candidates(0);
    for (size_t i = 0; candidates && i < candidates->count(); ++i) {
      const cricket::Candidate& c = candidates->at(i)->candidate();
      auto* out = server->mutable_transport()->add_candidate();
      out->set_component(c.component() == cricket::ICE_CANDIDATE_COMPONENT_RTCP
                             ? mediapeer_tv::MediaIceCandidate::RTCP
                             : mediapeer_tv::MediaIceCandidate::RTP);
      out->set_protocol(c.protocol() == cricket::TCP_PROTOCOL_NAME   ? mediapeer_tv::MediaIceCandidate::TCP
                        : c.protocol() == cricket::SSLTCP_PROTOCOL_NAME ? mediapeer_tv::MediaIceCandidate::SSLTCP
                                                                        : mediapeer_tv::MediaIceCandidate::UDP);
      out->set_ip(c.address().ipaddr().ToString());
      out->set_port(c.address().port());
      out->set_type(mediaPeerCandidateType(c.type()));
      out->set_priority(static_cast<int32_t>(c.priority()));
      out->set_generation(static_cast<int32_t>(c.generation()));
      if (!c.network_name().empty()) out->set_network(c.network_name());
      out->set_media_type(mediapeer_tv::BUNDLE);
    }
    return true;
  }

  // What the synthetic participants send, as the session's down streams.
  std::vector<mediapeer_tv::MediaStream> syntheticStreams() const {
    std::vector<mediapeer_tv::MediaStream> out;
    const webrtc::SessionDescriptionInterface* local = pc_ ? pc_->local_description() : nullptr;
    if (!local) return out;
    for (const cricket::ContentInfo& content : local->description()->contents()) {
      const cricket::MediaContentDescription* media = content.media_description();
      if (!media || (media->type() != cricket::MEDIA_TYPE_AUDIO && media->type() != cricket::MEDIA_TYPE_VIDEO))
        continue;
      for (const cricket::StreamParams& params : media->streams()) {
        if (!params.has_ssrcs()) continue;
        mediapeer_tv::MediaStream stream;
        std::string participant = params.first_stream_id();
        stream.set_stream_id(params.id);
        stream.set_source_id(params.id);
        stream.set_participant_id(participant);
        stream.set_media_type(media->type() == cricket::MEDIA_TYPE_AUDIO ? mediapeer_tv::AUDIO : mediapeer_tv::VIDEO);
        stream.mutable_mute_state()->set_muted(false);
        stennic::sdp::StreamParamsToOffer(params, stream.mutable_offer());
        out.push_back(std::move(stream));
      }
    }
    return out;
  }

  // The back end numbered the session: open its channels.
  void bind(const std::string& sessionId, const mediapeer_tv::MediaSession& stored) {
    info_.sessionId = sessionId;
    if (stored.push_channel_size() > 0) info_.pushLabel = stored.push_channel(0).label();
    for (const auto& config : stored.data_channels()) {
      webrtc::DataChannelInit init;
      init.negotiated = true;
      init.id = config.id();
      init.ordered = !config.has_ordered() || config.ordered();
      if (config.has_max_packet_lifetime()) init.maxRetransmitTime = config.max_packet_lifetime();
      if (config.has_max_retransmits()) init.maxRetransmits = config.max_retransmits();
      init.reliable = !init.maxRetransmitTime && !init.maxRetransmits;
      auto created = pc_ ? pc_->CreateDataChannelOrError(config.label(), &init)
                         : webrtc::RTCErrorOr<rtc::scoped_refptr<webrtc::DataChannelInterface>>(
                               webrtc::RTCError(webrtc::RTCErrorType::INVALID_STATE, "closed"));
      if (!created.ok()) {
        RTC_LOG(LS_ERROR) << "Media peer: cannot open channel '" << config.label() << "': "
                          << created.error().message();
        continue;
      }
      links_.push_back(std::make_unique<MediaPeerChannelLink>(this, created.MoveValue(), true));
      links_.back()->state.compressed = config.label() != info_.pushLabel && config.compression_size() > 0 &&
                                        config.compression(0) == mediapeer_tv::COMPRESSION_GZIP;
    }
    impl_->bump();
  }

  // Push batches to send on the push channel (now, or once it opens); with
  // |removed|, the session ends after them.
  void deliver(std::vector<std::string> batches, bool removed) {
    for (auto& batch : batches) pushes_.push_back(std::move(batch));
    if (removed && !removing_) {
      removing_ = true;
      armCloseTimeout();
    }
    flushPushes();
    maybeClose();
  }

  void flushPushes() {
    MediaPeerChannelLink* push = link(info_.pushLabel);
    if (!push || !push->state.open) return;
    while (!pushes_.empty()) {
      if (!push->channel().Send(webrtc::DataBuffer(rtc::CopyOnWriteBuffer(pushes_.front()), true))) {
        RTC_LOG(LS_WARNING) << "Media peer: push batch not sent on " << info_.pushLabel;
        break;
      }
      pushes_.pop_front();
      ++push->state.sent;
      ++info_.pushBatchesSent;
    }
    impl_->bump();
  }

  void rpcReceived(const std::string& frame) {
    if (info_.sessionId.empty()) return;
    impl_->rpc->PostTask([impl = impl_, id = info_.sessionId, frame] { impl->answerRpc(id, frame); });
  }

  // One frame on "viewer": acknowledgments are counted, an RPC answered.
  // Answers go out after the channel's callback returns.
  void viewerReceived(const std::string& frame) {
    MediaPeerViewerAnswer answer = mediaPeerAnswerViewer(frame, syntheticStreams());
    if (!answer.readable) {
      RTC_LOG(LS_WARNING) << "Media peer: unreadable viewer frame from " << info_.sessionId << " dropped.";
      return;
    }
    info_.viewerAcks += answer.acks;
    if (!answer.frames.empty()) sendLater(kMediaPeerViewerLabel, std::move(answer.frames));
  }

  // One upload on "logs": answered with the status the test set.
  void logsReceived(const std::string& frame) {
    int code;
    {
      std::lock_guard<std::mutex> lock(impl_->mutex);
      code = impl_->logUploadStatus;
    }
    std::optional<std::string> answer = mediaPeerAnswerLogs(frame, code);
    if (!answer) {
      RTC_LOG(LS_WARNING) << "Media peer: unreadable logs frame from " << info_.sessionId << " dropped.";
      return;
    }
    ++info_.logUploads;
    sendLater(kMediaPeerLogsLabel, {std::move(*answer)});
  }

  // A reaction is answered and pushed back; a co-activity update relayed.
  void reactionsReceived(const std::string& message) {
    std::optional<std::vector<std::string>> answers = mediaPeerAnswerReactions(message, info_.sessionId);
    if (!answers) {
      RTC_LOG(LS_WARNING) << "Media peer: unreadable reactions message from " << info_.sessionId << " dropped.";
      return;
    }
    sendLater(kMediaPeerReactionsLabel, std::move(*answers));
  }
  void k12vSyncReceived(const std::string& message) {
    std::optional<std::string> relayed = mediaPeerAnswerK12vSync(message);
    if (!relayed) {
      RTC_LOG(LS_WARNING) << "Media peer: unreadable k12v-sync message from " << info_.sessionId << " dropped.";
      return;
    }
    sendLater(kMediaPeerK12vSyncLabel, {std::move(*relayed)});
  }

  void sendLater(const std::string& label, std::vector<std::string> frames) {
    std::weak_ptr<MediaPeerSession> weak = weak_from_this();
    rtc::Thread::Current()->PostTask([weak, label, frames = std::move(frames)] {
      auto self = weak.lock();
      if (!self) return;
      for (const std::string& bytes : frames)
        if (!self->sendBinary(label, bytes))
          RTC_LOG(LS_WARNING) << "Media peer: " << label << " answer to " << self->info_.sessionId << " not sent.";
    });
  }

  bool closeChannel(const std::string& label) {
    MediaPeerChannelLink* l = link(label);
    if (!l) return false;
    l->channel().Close();
    return true;
  }

  bool send(const std::string& label, const std::string& message) { return sendBytes(label, message, false); }
  bool sendBinary(const std::string& label, const std::string& bytes) { return sendBytes(label, bytes, true); }
  // On a compressed channel |bytes| go in the envelope, which is binary.
  bool sendBytes(const std::string& label, const std::string& bytes, bool binary) {
    MediaPeerChannelLink* l = link(label);
    if (!l || !l->state.open) return false;
    webrtc::DataBuffer buffer = l->state.compressed
                                    ? webrtc::DataBuffer(rtc::CopyOnWriteBuffer(mediaPeerWrapCompressed(bytes)), true)
                                    : webrtc::DataBuffer(rtc::CopyOnWriteBuffer(bytes), binary);
    if (!l->channel().Send(buffer)) return false;
    ++l->state.sent;
    impl_->bump();
    return true;
  }

  // Closes the connection now; idempotent.
  void release() {
    releasing_ = true;
    for (auto& l : links_) l->detach();
    links_.clear();
    if (pc_) {
      pc_->Close();
      pc_ = nullptr;
      info_.closed = true;
    }
    for (auto& source : sources_) source->stop();
    sources_.clear();
    answered(false, MediaPeerAnswerTrigger::kNone);
  }

  void channelChanged(MediaPeerChannelLink* l) {
    if (l->state.open && l->state.label == info_.pushLabel) flushPushes();
    maybeClose();
    // The push channel's close confirms its last batches arrived; channels
    // still connecting may never confirm theirs.
    MediaPeerChannelLink* push = link(info_.pushLabel);
    if (closing_ && (!push || push->state.closed)) {
      // Not from inside the channel's own callback.
      std::weak_ptr<MediaPeerSession> weak = weak_from_this();
      rtc::Thread::Current()->PostTask([weak] {
        if (auto self = weak.lock()) self->release();
      });
    }
    if (!links_.empty() && std::all_of(links_.begin(), links_.end(), [](const auto& each) { return each->state.closed; }))
      connectionGone("closed every channel");
    impl_->bump();
  }

  MediaPeerSessionInfo info() const {
    MediaPeerSessionInfo out = info_;
    for (const auto& l : links_) out.channels.push_back(l->state);
    return out;
  }

  std::future<bool> answerFuture() { return answered_.get_future(); }

  // |done| gets the inbound RTP packet count, on this thread.
  void countUpstreamRtp(std::function<void(uint64_t)> done) {
    if (!pc_) return done(0);
    pc_->GetStats(rtc::make_ref_counted<MediaPeerStatsCallback>(std::move(done)).get());
  }

  // PeerConnectionObserver.
  void OnSignalingChange(webrtc::PeerConnectionInterface::SignalingState) override {}
  void OnDataChannel(rtc::scoped_refptr<webrtc::DataChannelInterface> channel) override {
    links_.push_back(std::make_unique<MediaPeerChannelLink>(this, channel, false));
    impl_->bump();
  }
  void OnIceGatheringChange(webrtc::PeerConnectionInterface::IceGatheringState state) override {
    if (state == webrtc::PeerConnectionInterface::kIceGatheringComplete)
      answered(true, MediaPeerAnswerTrigger::kGatheringComplete);
  }
  // The candidate is in the local description by now. On 127.0.0.1 the
  // first UDP host candidate is the only one the client can use; gathering
  // itself completes only after the allocator's later (empty) phases, some
  // 100 ms on, which every join would wait for.
  void OnIceCandidate(const webrtc::IceCandidateInterface* candidate) override {
    const cricket::Candidate& c = candidate->candidate();
    if (c.type() == cricket::LOCAL_PORT_TYPE && c.protocol() == cricket::UDP_PROTOCOL_NAME)
      answered(true, MediaPeerAnswerTrigger::kFirstHostCandidate);
  }
  void OnStandardizedIceConnectionChange(webrtc::PeerConnectionInterface::IceConnectionState state) override {
    info_.iceConnected = state == webrtc::PeerConnectionInterface::kIceConnectionConnected ||
                         state == webrtc::PeerConnectionInterface::kIceConnectionCompleted;
    impl_->bump();
  }
  void OnConnectionChange(webrtc::PeerConnectionInterface::PeerConnectionState state) override {
    info_.connected = state == webrtc::PeerConnectionInterface::PeerConnectionState::kConnected;
    info_.failed |= state == webrtc::PeerConnectionInterface::PeerConnectionState::kFailed;
    if (state == webrtc::PeerConnectionInterface::PeerConnectionState::kFailed) connectionGone("failed");
    if (state == webrtc::PeerConnectionInterface::PeerConnectionState::kClosed) connectionGone("closed");
    impl_->bump();
  }

 private:
  void offerApplied(webrtc::RTCError error) {
    if (!error.ok() || !pc_) {
      RTC_LOG(LS_ERROR) << "Media peer: client offer refused: " << error.message();
      return answered(false, MediaPeerAnswerTrigger::kNone);
    }
    std::weak_ptr<MediaPeerSession> weak = weak_from_this();
    pc_->CreateAnswer(rtc::make_ref_counted<MediaPeerCreateAnswer>(
                          [weak](webrtc::SessionDescriptionInterface* answer, webrtc::RTCError e) {
                            std::unique_ptr<webrtc::SessionDescriptionInterface> owned(answer);
                            if (auto self = weak.lock()) self->answerCreated(std::move(owned), std::move(e));
                          })
                          .get(),
                      webrtc::PeerConnectionInterface::RTCOfferAnswerOptions());
  }

  void answerCreated(std::unique_ptr<webrtc::SessionDescriptionInterface> answer, webrtc::RTCError error) {
    if (!answer || !pc_) {
      RTC_LOG(LS_ERROR) << "Media peer: no answer: " << error.message();
      return answered(false, MediaPeerAnswerTrigger::kNone);
    }
    std::weak_ptr<MediaPeerSession> weak = weak_from_this();
    pc_->SetLocalDescription(std::move(answer), rtc::make_ref_counted<MediaPeerSetLocal>([weak](webrtc::RTCError e) {
      auto self = weak.lock();
      if (!self) return;
      if (e.ok()) return self->armCandidateWait();
      RTC_LOG(LS_ERROR) << "Media peer: answer refused: " << e.message();
      self->answered(false, MediaPeerAnswerTrigger::kNone);
    }));
  }

  // Should no host candidate come, the answer still goes, with whatever was
  // gathered, rather than the add failing.
  void armCandidateWait() {
    std::weak_ptr<MediaPeerSession> weak = weak_from_this();
    rtc::Thread::Current()->PostDelayedTask(
        [weak] {
          if (auto self = weak.lock()) self->answered(true, MediaPeerAnswerTrigger::kCandidateWait);
        },
        webrtc::TimeDelta::Millis(std::clamp<int64_t>(impl_->options.candidateWait.count(), 0, 3600 * 1000)));
  }

  // A bound session whose client is gone is removed from the back end (on
  // the rpc thread: the back end's lock is never taken here); its removal
  // then closes it as any removal does. Not for a session the peer itself
  // is closing.
  void connectionGone(const char* why) {
    if (info_.gone || removing_ || releasing_ || info_.sessionId.empty()) return;
    info_.gone = true;
    RTC_LOG(LS_INFO) << "Media peer: the connection of " << info_.sessionId << " " << why
                     << "; removing the session.";
    impl_->rpc->PostTask([impl = impl_, id = info_.sessionId] {
      if (!impl->backend.removeSession(id)) RTC_LOG(LS_INFO) << "Media peer: " << id << " was removed already.";
    });
  }

  void answered(bool ok, MediaPeerAnswerTrigger trigger) {
    if (answeredSet_) return;
    answeredSet_ = true;
    info_.answeredOn = trigger;
    answered_.set_value(ok);
  }

  // A removed session closes once its last pushes are out: closing a
  // channel resets its stream only after what was queued on it arrived, so
  // the client gets them before the connection goes. A client that never
  // opens or answers is cut off after the close timeout.
  void maybeClose() {
    if (!removing_ || closing_ || !pushes_.empty()) return;
    closing_ = true;
    if (links_.empty()) return release();
    for (size_t i = 0; i < links_.size(); ++i) links_[i]->channel().Close();
  }

  void armCloseTimeout() {
    std::weak_ptr<MediaPeerSession> weak = weak_from_this();
    rtc::Thread::Current()->PostDelayedTask(
        [weak] {
          if (auto self = weak.lock()) self->release();
        },
        // libwebrtc aborts on delays of weeks; an hour is plenty.
        webrtc::TimeDelta::Millis(std::clamp<int64_t>(impl_->options.closeTimeout.count(), 0, 3600 * 1000)));
  }

  MediaPeerChannelLink* link(const std::string& label) {
    for (auto& l : links_)
      if (l->state.label == label && !l->state.closed) return l.get();
    for (auto& l : links_)
      if (l->state.label == label) return l.get();
    return nullptr;
  }

  MediaPeer::Impl* impl_;
  rtc::scoped_refptr<webrtc::PeerConnectionInterface> pc_;
  std::vector<std::unique_ptr<MediaPeerChannelLink>> links_;
  std::vector<rtc::scoped_refptr<MediaPeerSyntheticVideo>> sources_;
  std::deque<std::string> pushes_;
  MediaPeerSessionInfo info_;
  bool removing_ = false;
  bool closing_ = false;
  bool releasing_ = false;
  std::promise<bool> answered_;
  bool answeredSet_ = false;
};

MediaPeerChannelLink::MediaPeerChannelLink(MediaPeerSession* session,
                                           rtc::scoped_refptr<webrtc::DataChannelInterface> channel, bool negotiated)
    : session_(session), channel_(std::move(channel)) {
  state.label = channel_->label();
  state.id = channel_->id();
  state.negotiated = negotiated;
  channel_->RegisterObserver(this);
  OnStateChange();
}

void MediaPeerChannelLink::OnStateChange() {
  auto now = channel_->state();
  state.id = channel_->id();
  state.open = now == webrtc::DataChannelInterface::kOpen;
  state.closed = now == webrtc::DataChannelInterface::kClosed;
  session_->channelChanged(this);
}

void MediaPeerChannelLink::OnMessage(const webrtc::DataBuffer& buffer) {
  std::string message(buffer.data.cdata<char>(), buffer.data.size());
  if (state.compressed) {
    std::optional<std::string> plain = mediaPeerUnwrapCompressed(message);
    if (!plain) {
      RTC_LOG(LS_WARNING) << "Media peer: unreadable envelope on " << state.label << " dropped.";
      return;
    }
    message = std::move(*plain);
  }
  state.received.push_back(std::move(message));
  if (state.label == kMediaPeerRpcLabel) session_->rpcReceived(state.received.back());
  if (state.label == kMediaPeerViewerLabel) session_->viewerReceived(state.received.back());
  if (state.label == kMediaPeerLogsLabel) session_->logsReceived(state.received.back());
  if (state.label == kMediaPeerReactionsLabel) session_->reactionsReceived(state.received.back());
  if (state.label == kMediaPeerK12vSyncLabel) session_->k12vSyncReceived(state.received.back());
  if (state.received.size() > MediaPeer::kMaxKeptMessages) state.received.erase(state.received.begin());
  session_->channelChanged(this);
}

}  // namespace

bool MediaPeer::Impl::start() {
  rpc = rtc::Thread::Create();
  rpc->SetName("Media Peer RPC", nullptr);
  rpc->Start();
  frames = rtc::Thread::Create();
  frames->SetName("Media Peer Frames", nullptr);
  frames->Start();
  endpoint = platform::rtc::LoopbackEndpoint::start("Media Peer");
  if (!endpoint) RTC_LOG(LS_ERROR) << "Media peer: no peer-connection factory; adds will be refused.";
  return endpoint != nullptr;
}

void MediaPeer::Impl::shutdown() {
  if (endpoint) {
    endpoint->onSignaling([&] {
      for (auto* sessions : {&pending, &bound})
        for (auto& [key, session] : *sessions) session->release();
      pending.clear();
      bound.clear();
    });
  }
  // No session is left to hand it calls; what it still answers finds none.
  rpc.reset();
  frames.reset();
  // The factory, the network and the threads, in that order.
  endpoint.reset();
}

bool MediaPeer::Impl::provide(const mediapeer_tv::MediaSession& client, mediapeer_tv::MediaContent* server) {
  bool withholdCandidates;
  {
    std::lock_guard<std::mutex> lock(mutex);
    if (refuse > 0) {
      --refuse;
      RTC_LOG(LS_WARNING) << "Media peer: refusing an add as told.";
      return false;
    }
    withholdCandidates = withhold;
  }
  if (!endpoint) return false;
  if (client.client_content_size() == 0) {
    RTC_LOG(LS_ERROR) << "Media peer: add without client content refused.";
    return false;
  }
  // The client's content read as the conversion reads a server's.
  mediapeer_tv::MediaSession asServer;
  *asServer.add_server_content() = client.client_content(0);
  auto offer = std::make_unique<cricket::SessionDescription>();
  // Without a section there is nothing to gather for, and no answer comes.
  if (!stennic::sdp::ProtoToSessionDescription(asServer, offer.get()) || offer->contents().empty()) {
    RTC_LOG(LS_ERROR) << "Media peer: unusable client content refused.";
    return false;
  }
  // The wire has no field for it; every client multiplexes RTCP.
  for (cricket::ContentInfo& content : offer->contents())
    if (content.type == cricket::MediaProtocolType::kRtp) content.media_description()->set_rtcp_mux(true);

  auto session = std::make_shared<MediaPeerSession>(this);
  std::future<bool> answer = session->answerFuture();
  bool started = endpoint->onSignaling([&] { return session->start(std::move(offer)); });
  bool inTime = started && answer.wait_for(options.gatherTimeout) == std::future_status::ready;
  bool ready = inTime && answer.get();
  return endpoint->onSignaling([&] {
    if (!ready || !session->fillServerContent(server, withholdCandidates)) {
      if (started && !inTime) RTC_LOG(LS_ERROR) << "Media peer: no answer in time; add refused.";
      session->release();
      return false;
    }
    pending[server->transport().username()] = session;
    return true;
  });
}

void MediaPeer::Impl::sessionChanged(const std::string& sessionId) {
  std::optional<mediapeer_tv::MediaSession> stored = backend.session(sessionId);
  std::vector<mediapeer_tv::MediaStream> announce;
  {
    std::lock_guard<std::mutex> lock(callMutex);
    if (stopped || !endpoint) return;
    bool owned = endpoint->onSignaling([&] {
      if (bound.count(sessionId)) return true;
      if (!stored || stored->server_content_size() == 0) return false;
      auto it = pending.find(stored->server_content(0).transport().username());
      if (it == pending.end()) return false;
      std::shared_ptr<MediaPeerSession> session = it->second;
      pending.erase(it);
      bound[sessionId] = session;
      order.push_back(sessionId);
      session->bind(sessionId, *stored);
      announce = session->syntheticStreams();
      return true;
    });
    if (!owned) return;
    std::vector<std::string> batches = backend.takePushBatches(sessionId);
    bool removed = !stored.has_value();
    endpoint->signaling().PostTask([this, sessionId, batches = std::move(batches), removed]() mutable {
      if (MediaPeerSession* session = find(sessionId)) session->deliver(std::move(batches), removed);
    });
  }
  // Outside the lock: the back end tells this listener of its own pushes.
  if (!announce.empty() && !backend.addDownStreams(sessionId, announce))
    RTC_LOG(LS_ERROR) << "Media peer: the synthetic streams of " << sessionId << " were refused.";
  if (!stored) return;
  // Every video the client offers is wanted, so its RTP can be counted.
  for (const mediapeer_tv::MediaStream& up : backend.streams(sessionId, mediapeer_tv::UP)) {
    if (up.media_type() != mediapeer_tv::VIDEO || up.request().send() || up.offer().ssrc_size() == 0) continue;
    mediapeer_tv::StreamRequest request;
    request.set_send(true);
    request.mutable_resolution()->set_width(kMediaPeerRequestedWidth);
    request.mutable_resolution()->set_height(kMediaPeerRequestedHeight);
    request.mutable_resolution()->set_frame_rate(kMediaPeerRequestedFrameRate);
    request.add_ssrc(static_cast<int32_t>(up.offer().ssrc(0)));
    backend.requestUpStream(sessionId, up.stream_id(), request);
  }
}

void MediaPeer::Impl::answerRpc(const std::string& sessionId, const std::string& frame) {
  mediapeer_tv::DataChannelRpcRequest request;
  if (!request.ParseFromString(frame)) {
    RTC_LOG(LS_WARNING) << "Media peer: unreadable dcrpc frame from " << sessionId << " dropped.";
    return;
  }
  std::string path;
  std::string body;
  std::unique_ptr<google::protobuf::Message> response;
  mediapeer_tv::DataChannelRpcResponse answer;
  answer.set_request_id(request.request_id());
  switch (request.request_case()) {
    case mediapeer_tv::DataChannelRpcRequest::kMediaStreamAddRequest:
      path = "media_streams/add";
      body = request.media_stream_add_request().SerializeAsString();
      response = std::make_unique<mediapeer_tv::MediaStreamAddResponse>();
      break;
    case mediapeer_tv::DataChannelRpcRequest::kMediaStreamSearchRequest:
      path = "media_streams/search";
      body = request.media_stream_search_request().SerializeAsString();
      response = std::make_unique<mediapeer_tv::MediaStreamSearchResponse>();
      break;
    case mediapeer_tv::DataChannelRpcRequest::kMediaStreamModifyRequest:
      path = "media_streams/modify";
      body = request.media_stream_modify_request().SerializeAsString();
      response = std::make_unique<mediapeer_tv::MediaStreamModifyResponse>();
      break;
    default:
      break;
  }
  if (path.empty()) {
    answer.mutable_status()->set_code(3);  // INVALID_ARGUMENT
    answer.mutable_status()->set_message("no request in the frame");
  } else {
    RestRequest rest;
    rest.method = "POST";
    rest.target = path + "?alt=proto";
    rest.body = std::move(body);
    RestReply reply = backend.handle(rest);
    if (reply.status != 200 || !response->ParseFromString(reply.body)) {
      answer.mutable_status()->set_code(reply.status == 400 ? 3 : 13);  // INVALID_ARGUMENT, INTERNAL
      answer.mutable_status()->set_message("HTTP " + std::to_string(reply.status));
    } else if (request.has_media_stream_add_request()) {
      answer.mutable_media_stream_add_response()->CopyFrom(*response);
    } else if (request.has_media_stream_search_request()) {
      answer.mutable_media_stream_search_response()->CopyFrom(*response);
    } else {
      answer.mutable_media_stream_modify_response()->CopyFrom(*response);
    }
  }
  endpoint->signaling().PostTask([this, sessionId, bytes = answer.SerializeAsString()] {
    MediaPeerSession* session = find(sessionId);
    if (session && !session->sendBinary(kMediaPeerRpcLabel, bytes))
      RTC_LOG(LS_WARNING) << "Media peer: dcrpc answer to " << sessionId << " not sent.";
  });
}

MediaPeer::MediaPeer(LocalKvozBackend& backend, MediaPeerOptions options)
    : backend_(backend), impl_(std::make_shared<Impl>(backend, options)) {
  impl_->start();
  backend_.setFirstDataChannelId(kMediaPeerFirstChannelId);
  std::shared_ptr<Impl> impl = impl_;  // a call in flight keeps it alive
  backend_.setServerContentProvider(
      [impl](const mediapeer_tv::MediaSession& client, mediapeer_tv::MediaContent* server) {
        return impl->provide(client, server);
      });
  backend_.setSessionChangeListener([impl](const std::string& sessionId) { impl->sessionChanged(sessionId); });
}

MediaPeer::~MediaPeer() {
  // Once these return no add runs the provider; a listener call in flight
  // is waited for below.
  backend_.setServerContentProvider(nullptr);
  backend_.setSessionChangeListener(nullptr);
  {
    std::lock_guard<std::mutex> lock(impl_->callMutex);
    impl_->stopped = true;
  }
  impl_->shutdown();
}

bool MediaPeer::ok() const { return impl_->endpoint != nullptr; }

void MediaPeer::refuseNextAdds(int count) {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  impl_->refuse = std::max(count, 0);
}

void MediaPeer::setLogUploadStatus(int code) {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  impl_->logUploadStatus = code;
}

void MediaPeer::withholdCandidates(bool withhold) {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  impl_->withhold = withhold;
}

bool MediaPeer::closeChannel(const std::string& sessionId, const std::string& label) {
  if (!impl_->endpoint) return false;
  return impl_->endpoint->onSignaling([&] {
    MediaPeerSession* session = impl_->find(sessionId);
    return session && session->closeChannel(label);
  });
}

bool MediaPeer::send(const std::string& sessionId, const std::string& label, const std::string& message) {
  if (!impl_->endpoint) return false;
  return impl_->endpoint->onSignaling([&] {
    MediaPeerSession* session = impl_->find(sessionId);
    return session && session->send(label, message);
  });
}

std::vector<std::string> MediaPeer::sessionIds() const {
  if (!impl_->endpoint) return {};
  return impl_->endpoint->onSignaling([&] { return impl_->order; });
}

std::optional<MediaPeerSessionInfo> MediaPeer::info(const std::string& sessionId) const {
  if (!impl_->endpoint) return std::nullopt;
  return impl_->endpoint->onSignaling([&]() -> std::optional<MediaPeerSessionInfo> {
    MediaPeerSession* session = impl_->find(sessionId);
    if (!session) return std::nullopt;
    return session->info();
  });
}

std::optional<uint64_t> MediaPeer::upstreamRtpPackets(const std::string& sessionId) const {
  if (!impl_->endpoint) return std::nullopt;
  auto counted = std::make_shared<std::promise<std::optional<uint64_t>>>();
  auto future = counted->get_future();
  impl_->endpoint->signaling().PostTask([impl = impl_.get(), sessionId, counted] {
    MediaPeerSession* session = impl->find(sessionId);
    if (!session) return counted->set_value(std::nullopt);
    session->countUpstreamRtp([counted](uint64_t packets) { counted->set_value(packets); });
  });
  // Statistics asked of a connection that closes meanwhile may never come.
  if (future.wait_for(std::chrono::seconds(5)) != std::future_status::ready) return std::nullopt;
  return future.get();
}

bool MediaPeer::waitForUpstreamRtp(const std::string& sessionId, uint64_t packets, std::chrono::milliseconds timeout,
                                   std::chrono::milliseconds interval) const {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  while (true) {
    std::optional<uint64_t> now = upstreamRtpPackets(sessionId);
    if (now && *now >= packets) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::unique_lock<std::mutex> lock(impl_->mutex);
    impl_->changedCv.wait_until(lock, std::min(deadline, std::chrono::steady_clock::now() + interval));
  }
}

bool MediaPeer::waitFor(const std::string& sessionId, const std::function<bool(const MediaPeerSessionInfo&)>& done,
                        std::chrono::milliseconds timeout) const {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  while (true) {
    uint64_t seen;
    {
      std::lock_guard<std::mutex> lock(impl_->mutex);
      seen = impl_->generation;
    }
    std::optional<MediaPeerSessionInfo> now = info(sessionId);
    if (now && done(*now)) return true;
    std::unique_lock<std::mutex> lock(impl_->mutex);
    if (!impl_->changedCv.wait_until(lock, deadline, [&] { return impl_->generation != seen; })) return false;
  }
}

}  // namespace local_meetings
