#include "communication/stennic/newapi/media_session/media_session_test_support.h"

namespace stennic {
namespace {

// Keeps the modify requests the session hands to its session client; the
// test answers them.
class ChannelTestSessionClient : public SessionClientInterface {
 public:
  explicit ChannelTestSessionClient(std::vector<std::unique_ptr<KvozRpcInterface>>* calls) : calls_(calls) {}
  void CreateMediaSession(std::unique_ptr<KvozRpcInterface>, const MeetingId&) override {}
  void UpdateMediaSession(std::unique_ptr<KvozRpcInterface> call) override { calls_->push_back(std::move(call)); }
  void GetMediaSession(std::unique_ptr<KvozRpcInterface>) override {}

 private:
  std::vector<std::unique_ptr<KvozRpcInterface>>* calls_;
};

struct ChannelTestRecorder : sigslot::has_slots<> {
  std::vector<bool> enabled;
  std::vector<std::tuple<CaptionSupportedLanguage, CaptionSupportedLanguage, bool>> languages;
  std::vector<std::string> captions;
  std::vector<std::string> reactions;
  std::vector<std::string> updates;
  void OnEnabled(bool on) { enabled.push_back(on); }
  void OnLanguage(CaptionSupportedLanguage display, CaptionSupportedLanguage spoken, bool on) {
    languages.emplace_back(display, spoken, on);
  }
  void OnCaption(const communication::meetings::captions::CaptionsEvent& event) {
    captions.push_back(event.caption().text());
  }
  void OnReactions(const communication::meetings::reactions::ReactionsChannelToClient& message) {
    reactions.push_back(message.SerializeAsString());
  }
  void OnUpdate(const communication::meetings::k12vsync::ActivityStateUpdate& update) {
    updates.push_back(update.activity_name());
  }
};

constexpr CaptionSupportedLanguage kChannelTestEn = chat::frontend::tolvanes::EN_US;
constexpr CaptionSupportedLanguage kChannelTestEs = chat::frontend::tolvanes::ES_MX;

// A session whose pair (on |session_id|) may carry the prenegotiated
// "reactions" and "k12v-sync" channels.
class MediaSessionChannelsTest : public MediaSessionPairTest {
 protected:
  // The pair's signalling connection writes to log_ when it goes.
  ~MediaSessionChannelsTest() override { Reset(); }

  MediaSession& Connect(bool allow_captions, const std::string& session_id = "ms-1", bool prenegotiated = true) {
    VideoCallOptions options;
    options.set_allow_captions(allow_captions);
    next_session_client_ = std::make_unique<ChannelTestSessionClient>(&calls_);
    MediaSession& session = MakePairSession(SignalingConnectionInterface::kConnected, options);
    InstallFactory(session);
    session.Connect(MeetingId());
    if (prenegotiated) AddPrenegotiated(connection());
    Finish(connection(), session_id, true);
    Listen(session);
    return session;
  }
  // Not connected: no pair ever comes.
  MediaSession& Unpaired(bool allow_captions) {
    VideoCallOptions options;
    options.set_allow_captions(allow_captions);
    next_session_client_ = std::make_unique<ChannelTestSessionClient>(&calls_);
    MediaSession& session = MakePairSession(SignalingConnectionInterface::kConnected, options);
    Listen(session);
    return session;
  }
  static void AddPrenegotiated(FakeMediaConnection* cloud) {
    cloud->AddDataChannelConfig("reactions", DataChannelConfig());
    cloud->AddDataChannelConfig("k12v-sync", DataChannelConfig());
  }
  void Listen(MediaSession& session) {
    session.SignalCaptionsEnabledChanged.connect(&channels_, &ChannelTestRecorder::OnEnabled);
    session.SignalCaptionsLanguageChanged.connect(&channels_, &ChannelTestRecorder::OnLanguage);
    session.SignalCaptionsEvent.connect(&channels_, &ChannelTestRecorder::OnCaption);
    session.SignalReactionsReceived.connect(&channels_, &ChannelTestRecorder::OnReactions);
    session.SignalK12vSyncUpdateReceived.connect(&channels_, &ChannelTestRecorder::OnUpdate);
  }
  void Reset() {
    session_.reset();
    queue_.runUntilIdle();
    calls_.clear();
    channels_.enabled.clear();
    channels_.languages.clear();
    channels_.captions.clear();
    channels_.reactions.clear();
    channels_.updates.clear();
    log_ = SessionTestSignalingLog();
  }
  // Answers the oldest open request.
  void Answer(KvozRpcResult result, chat::frontend::ClientResponseStatus status = chat::frontend::OK) {
    ASSERT_FALSE(calls_.empty());
    std::unique_ptr<KvozRpcInterface> call = std::move(calls_.front());
    calls_.erase(calls_.begin());
    call->SignalComplete(call.get(), result, status);
  }
  static const chat::frontend::tolvanes::MediaSession& Resource(const KvozRpcInterface& call) {
    return static_cast<const chat::frontend::tolvanes::MediaSessionModifyRequest&>(call.request()).resource(0);
  }
  static rtc::CopyOnWriteBuffer Bytes(const google::protobuf::MessageLite& message) {
    const std::string bytes = message.SerializeAsString();
    return rtc::CopyOnWriteBuffer(bytes.data(), bytes.size());
  }

  std::vector<std::unique_ptr<KvozRpcInterface>> calls_;
  ChannelTestRecorder channels_;
};

// The signal-only captions operations: what they send, signal and leave
// behind, with and without a session to name.
TEST_F(MediaSessionChannelsTest, CaptionsSignalOnlyOperations) {
  enum Op { kEnable, kEnableTwice, kDisable, kLanguage, kEnableWithLanguage };
  enum Pair { kNone, kNamed, kUnnamed };
  struct Case {
    const char* name;
    bool allow;
    Pair pair;
    Op op;
    std::optional<KvozRpcResult> answer;  // of the one request sent, if any
    std::vector<bool> enabled;
    size_t languages;  // SignalCaptionsLanguageChanged count
    bool on;
    const char* log;
  };
  const auto ok = KvozRpcResult::kSuccess;
  const auto failed = KvozRpcResult::kRpcFailed;
  const Case cases[] = {
      {"enable", true, kNamed, kEnable, std::nullopt, {true}, 0, true, "Creating captions data channel"},
      {"enable twice", true, kNamed, kEnableTwice, std::nullopt, {true, true}, 0, true, nullptr},
      {"enable then disable", true, kNamed, kDisable, std::nullopt, {true, false}, 0, false, nullptr},
      {"enable, option off", false, kNamed, kEnable, std::nullopt, {false}, 0, false,
       "Trying to set captions state when allow_captions experiment not enabled"},
      {"enable, no pair", true, kNone, kEnable, std::nullopt, {false}, 0, false,
       "Failed to change captions state; cloud media connection is null"},
      {"languages", true, kNamed, kLanguage, ok, {}, 1, false, "Successfully set captions language"},
      {"languages refused", true, kNamed, kLanguage, failed, {}, 0, false, "Failed to set captions language: 2"},
      {"languages, no pair", true, kNone, kLanguage, std::nullopt, {}, 0, false,
       "Failed to set captions languages, no active session."},
      {"languages, session without id", true, kUnnamed, kLanguage, std::nullopt, {}, 0, false,
       "Failed to set captions languages, no active session."},
      {"enable with languages", true, kNamed, kEnableWithLanguage, ok, {true}, 1, true, nullptr},
      {"enable with languages, option off", false, kNamed, kEnableWithLanguage, ok, {false}, 1, false, nullptr},
      {"enable with languages refused", true, kNamed, kEnableWithLanguage, failed, {false}, 0, false, nullptr},
      {"enable with languages, no pair", true, kNone, kEnableWithLanguage, std::nullopt, {false}, 0, false,
       "Failed to set captions languages and enable captions; no active session."},
      {"enable with languages, session without id", true, kUnnamed, kEnableWithLanguage, std::nullopt, {false}, 0,
       false, "Failed to set captions languages and enable captions; no active session."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform::rtc::LogCapture log(rtc::LS_INFO);
    MediaSession& session = c.pair == kNone ? Unpaired(c.allow) : Connect(c.allow, c.pair == kNamed ? "ms-1" : "");
    switch (c.op) {
      case kEnable:
        session.SetCaptionsEnabled(true);
        break;
      case kEnableTwice:
        session.SetCaptionsEnabled(true);
        session.SetCaptionsEnabled(true);
        break;
      case kDisable:
        session.SetCaptionsEnabled(true);
        session.SetCaptionsEnabled(false);
        break;
      case kLanguage:
        session.SetCaptionsLanguage(kChannelTestEs, kChannelTestEn);
        break;
      case kEnableWithLanguage:
        session.EnableCaptionsWithLanguage(kChannelTestEs, kChannelTestEn);
        break;
    }
    ASSERT_EQ(calls_.size(), c.answer ? 1u : 0u);
    if (c.answer) {
      EXPECT_EQ(calls_[0]->path(), "media_sessions/modify?alt=proto");
      EXPECT_EQ(Resource(*calls_[0]).session_id(), "ms-1");
      EXPECT_EQ(Resource(*calls_[0]).caption_config().display_language(), kChannelTestEs);
      EXPECT_EQ(Resource(*calls_[0]).caption_config().spoken_language(), kChannelTestEn);
      Answer(*c.answer);
    }
    EXPECT_EQ(channels_.enabled, c.enabled);
    ASSERT_EQ(channels_.languages.size(), c.languages);
    if (c.languages) {
      EXPECT_EQ(std::get<0>(channels_.languages[0]), kChannelTestEs);
      EXPECT_EQ(std::get<1>(channels_.languages[0]), kChannelTestEn);
    }
    EXPECT_EQ(session.captions_enabled(), c.on);
    if (c.pair != kNone) {
      const auto& requested = connection()->requested_data_channels();
      EXPECT_EQ(std::count(requested.begin(), requested.end(), "captions"), c.on || c.op == kDisable ? 1 : 0);
    }
    if (c.log) {
      EXPECT_TRUE(log.Contains(c.log)) << log.text();
    }
    Reset();
  }
}

// The captions operations with a completion: every outcome arrives later,
// never inside the call.
TEST_F(MediaSessionChannelsTest, CaptionsWithCompletion) {
  enum Pair { kNone, kNamed, kUnnamed };
  struct Case {
    const char* name;
    bool allow;
    Pair pair;
    bool second_enable;  // a second EnableCaptions while the first is out
    std::optional<std::pair<KvozRpcResult, chat::frontend::ClientResponseStatus>> answer;
    std::vector<absl::Status> want;
    bool on;
  };
  const auto ok = std::make_pair(KvozRpcResult::kSuccess, chat::frontend::OK);
  const Case cases[] = {
      {"enabled", true, kNamed, false, ok, {absl::OkStatus()}, true},
      {"option off", false, kNamed, false, std::nullopt, {absl::UnavailableError("Captions are disabled by option.")},
       false},
      {"no pair", true, kNone, false, std::nullopt, {absl::FailedPreconditionError("Media session is not connected.")},
       false},
      {"session without id", true, kUnnamed, false, std::nullopt,
       {absl::FailedPreconditionError("Media session is not connected.")}, false},
      {"second while pending", true, kNamed, true, ok,
       {absl::UnavailableError("Captions action already pending."), absl::OkStatus()}, true},
      {"invalid request", true, kNamed, false,
       std::make_pair(KvozRpcResult::kRpcFailed, static_cast<chat::frontend::ClientResponseStatus>(4)),
       {absl::InvalidArgumentError("Invalid request.")}, false},
      {"retries exhausted", true, kNamed, false,
       std::make_pair(KvozRpcResult::kMaxRetriesReached, chat::frontend::OK),
       {absl::UnavailableError("Max retries reached.")}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MediaSession& session = c.pair == kNone ? Unpaired(c.allow) : Connect(c.allow, c.pair == kNamed ? "ms-1" : "");
    std::vector<absl::Status> got;
    auto keep = [&got](absl::Status status) { got.push_back(std::move(status)); };
    session.EnableCaptions(kChannelTestEs, kChannelTestEn, keep);
    if (c.second_enable) session.EnableCaptions(kChannelTestEn, kChannelTestEn, keep);
    EXPECT_TRUE(got.empty());
    queue_.runUntilIdle();
    ASSERT_EQ(calls_.size(), c.answer ? 1u : 0u);
    if (c.answer) Answer(c.answer->first, c.answer->second);
    queue_.runUntilIdle();
    EXPECT_EQ(got, c.want);
    EXPECT_EQ(session.captions_enabled(), c.on);
    if (c.on) {
      EXPECT_EQ(channels_.enabled, std::vector<bool>{true});
      ASSERT_EQ(channels_.languages.size(), 1u);
      EXPECT_EQ(channels_.languages[0], std::make_tuple(kChannelTestEs, kChannelTestEn, true));
      // Off again, with the completion.
      got.clear();
      session.DisableCaptions(keep);
      queue_.runUntilIdle();
      EXPECT_EQ(got, std::vector<absl::Status>{absl::OkStatus()});
      EXPECT_FALSE(session.captions_enabled());
      EXPECT_EQ(channels_.enabled, (std::vector<bool>{true, false}));
    }
    Reset();
  }
}

TEST_F(MediaSessionChannelsTest, CaptionEventsReachTheSessionSignalAfterTheReceivePath) {
  MediaSession& session = Connect(true);
  session.SetCaptionsEnabled(true);
  FakeDataChannel* channel = connection()->data_channel("captions");
  ASSERT_NE(channel, nullptr);
  communication::meetings::captions::CaptionsEvent event;
  event.mutable_caption()->set_text("hello");
  channel->Receive(Bytes(event));
  channel->Receive(rtc::CopyOnWriteBuffer("\xff\xff", 2));  // unparsable: dropped
  EXPECT_TRUE(channels_.captions.empty());
  queue_.runUntilIdle();
  EXPECT_EQ(channels_.captions, std::vector<std::string>{"hello"});
}

// Reactions and co-activity updates, per state of the session's processors.
TEST_F(MediaSessionChannelsTest, ReactionsAndK12vSync) {
  enum Setup { kNoPair, kNoChannels, kChannels };
  struct Case {
    const char* name;
    Setup setup;
    absl::Status enable;  // both switches
    absl::Status reaction;
    absl::Status update;
  };
  const Case cases[] = {
      {"no pair", kNoPair, absl::FailedPreconditionError(""),
       absl::InternalError("Failed to send reaction, no active session"),
       absl::InternalError("Failed to send the k12v-sync update, k12v-sync processor isn't created.")},
      {"no prenegotiated channels", kNoChannels, absl::FailedPreconditionError(""),
       absl::InternalError("Failed to send reaction, data channel not open"),
       absl::InternalError("Failed to send the k12v-sync update, data channel not open")},
      {"channels", kChannels, absl::OkStatus(), absl::OkStatus(), absl::OkStatus()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MediaSession& session = c.setup == kNoPair ? Unpaired(false) : Connect(false, "ms-1", c.setup == kChannels);
    EXPECT_EQ(session.SetReactionsEnabled(false).code(), c.enable.code());
    EXPECT_EQ(session.SetReactionsEnabled(true).code(), c.enable.code());
    EXPECT_EQ(session.SetK12vSyncEnabled(true).code(), c.enable.code());
    if (c.setup == kChannels) {
      for (const char* label : {"reactions", "k12v-sync"}) connection()->data_channel(label)->Open();
    }
    communication::meetings::reactions::Reaction reaction;
    reaction.set_emoji("+1");
    communication::meetings::k12vsync::ActivityStateUpdate update;
    update.set_activity_name("watch");
    EXPECT_EQ(session.SendReaction(reaction), c.reaction);
    EXPECT_EQ(session.SendK12vSyncUpdate(update), c.update);
    if (c.setup == kChannels) {
      FakeDataChannel* reactions = connection()->data_channel("reactions");
      FakeDataChannel* k12v = connection()->data_channel("k12v-sync");
      ASSERT_NE(reactions, nullptr);
      ASSERT_NE(k12v, nullptr);
      EXPECT_EQ(reactions->sent().size(), 1u);
      EXPECT_EQ(k12v->sent().size(), 1u);
      communication::meetings::reactions::ReactionsChannelToClient pushed;
      pushed.mutable_push()->add_reactions()->mutable_reaction()->set_emoji("wave");
      reactions->Receive(Bytes(pushed));
      communication::meetings::k12vsync::CoActivityChannelOutbound outbound;
      *outbound.mutable_update() = update;
      k12v->Receive(Bytes(outbound));
      k12v->Receive(Bytes(communication::meetings::k12vsync::CoActivityChannelOutbound()));
      EXPECT_TRUE(channels_.reactions.empty());
      EXPECT_TRUE(channels_.updates.empty());
      queue_.runUntilIdle();
      EXPECT_EQ(channels_.reactions, std::vector<std::string>{pushed.SerializeAsString()});
      EXPECT_EQ(channels_.updates, (std::vector<std::string>{"watch", ""}));
      // Switched off, a send is refused by the processor.
      EXPECT_TRUE(session.SetReactionsEnabled(false).ok());
      EXPECT_EQ(session.SendReaction(reaction).code(), absl::StatusCode::kFailedPrecondition);
    }
    Reset();
  }
}

// A failover gives the new pair fresh processors on its own channels, with
// the users' switches and captions carried over.
TEST_F(MediaSessionChannelsTest, PairSwitchRemakesTheProcessors) {
  MediaSession& session = Connect(true);
  const auto& first = connection()->requested_data_channels();
  EXPECT_EQ(std::count(first.begin(), first.end(), "reactions"), 1);
  ASSERT_TRUE(session.SetReactionsEnabled(true).ok());
  ASSERT_TRUE(session.SetK12vSyncEnabled(true).ok());
  session.SetCaptionsEnabled(true);

  factory_->last->SetState(SignalingConnectionInterface::kDisconnected, sdk::SERVER_FAILOVER);
  auto* replacement = static_cast<FakeMediaConnection*>(session.internal()->new_media_connection());
  ASSERT_NE(replacement, nullptr);
  AddPrenegotiated(replacement);
  replacement->SetRemoteDescription(SessionTestAnswer(true));
  replacement->set_signaling_connection_id("ms-2");
  session.internal()->CompleteMediaConnectionSwitch();
  queue_.runUntilIdle();

  ASSERT_EQ(session.media_connection(), replacement);
  ASSERT_NE(session.reactions_processor(), nullptr);
  ASSERT_NE(session.k12v_sync_processor(), nullptr);
  EXPECT_TRUE(session.reactions_processor()->enabled());
  EXPECT_TRUE(session.k12v_sync_processor()->enabled());
  EXPECT_TRUE(session.captions_enabled());
  for (const char* label : {"reactions", "k12v-sync", "captions"}) {
    SCOPED_TRACE(label);
    const auto& requested = replacement->requested_data_channels();
    EXPECT_EQ(std::count(requested.begin(), requested.end(), label), 1);
    EXPECT_NE(replacement->data_channel(label), nullptr);
  }
  communication::meetings::reactions::Reaction reaction;
  reaction.set_emoji("+1");
  replacement->data_channel("reactions")->Open();
  EXPECT_TRUE(session.SendReaction(reaction).ok());
  EXPECT_EQ(replacement->data_channel("reactions")->sent().size(), 1u);
}

// Without an active pair a viewer message fails, later, instead of stopping
// the process; with one it goes to the signalling connection's sender.
TEST_F(MediaSessionChannelsTest, SendViewerMessage) {
  for (bool paired : {false, true}) {
    SCOPED_TRACE(paired ? "pair" : "no pair");
    MediaSession& session = paired ? Connect(false) : Unpaired(false);
    std::vector<absl::Status> got;
    session.SendViewerMessage(std::make_unique<communication::media::viewer::ViewerChannelFromClient>(),
                              ViewerCallOptions(), "LeaveRequest",
                              [&got](absl::Status status) { got.push_back(std::move(status)); });
    if (!paired) {
      EXPECT_TRUE(got.empty());
    }
    queue_.runUntilIdle();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].code(), paired ? absl::StatusCode::kOk : absl::StatusCode::kFailedPrecondition);
    if (paired) {
      EXPECT_EQ(factory_->last->viewer_requests, std::vector<std::string>{"LeaveRequest"});
    }
    Reset();
  }
}

TEST(UpdateAudioLevelWithDecayTest, FallingLevelsFade) {
  struct Case {
    int current;
    int reported;
    bool decay;
    int want;
  };
  const Case cases[] = {{100, 60, true, 75}, {100, 80, true, 80}, {100, 60, false, 60},
                        {75, 75, true, 75},  {0, 5, true, 5},     {3, 0, true, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.current << " <- " << c.reported << (c.decay ? " decayed" : ""));
    auto source = rtc::make_ref_counted<LocalAudioSource>(true);
    source->set_audio_level(c.current);
    EXPECT_EQ(UpdateAudioLevelWithDecay(source.get(), c.reported, c.decay), c.want != c.current);
    EXPECT_EQ(source->audio_level_value(), c.want);
  }
}

// Audio controls that only make sense during a call refuse afterwards.
TEST_F(MediaSessionChannelsTest, GuardedControlsWhileDisconnected) {
  MediaSession& session = Connect(false);
  session.Disconnect();
  queue_.runUntilIdle();
  ASSERT_EQ(session.media_state(), sdk::DISCONNECTED);
  platform::rtc::LogCapture log(rtc::LS_WARNING);
  EXPECT_EQ(session.SetMobileDenoiserEnabled(true), absl::InternalError("MediaState is DISCONNECTED"));
  session.SetCloudBlurRadius(3);
  session.SetCaptionsEnabled(true);
  session.ReinitializeAudio();
  session.HandleAudioPlayoutDeviceUpdate(2);
  for (const char* name : {"SetMobileDenoiserEnabled", "SetCloudBlurRadius", "SetCaptionsEnabled", "ReinitializeAudio",
                           "HandleAudioPlayoutDeviceUpdate"}) {
    EXPECT_TRUE(log.Contains(std::string("Ignoring ") + name + "; session is disconnected.")) << log.text();
  }
  EXPECT_TRUE(channels_.enabled.empty());
}

}  // namespace
}  // namespace stennic
