#include "tolvaneskit/Signaling/MediaSession/BOJMediaSessionProvider.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "communication/stennic/testing/fake_media_session.h"
#include "platform/rtc/testing/ManualTaskQueue.h"
#include "protos/wire/call_log.pb.h"
#include "protos/wire/com/zintra/wolk/mediaengines/sdk/media_state.pb.h"
#include "protos/wire/com/zintra/wolk/mediaengines/sdk/video_call_options.pb.h"
#include "tolvaneskit/Call/BOJParticipantState.h"
#include "tolvaneskit/Signaling/MediaSession/BOJProtobufHelpers.h"

namespace {

namespace sdk = com::zintra::wolk::mediaengines::sdk;

class ProviderTestDelegate : public BOJMediaSessionProviderDelegate {
 public:
  stennic::VideoCallOptions options() override {
    stennic::VideoCallOptions o;
    o.set_enable_audio(false);
    return o;
  }
  stennic::PlatformHelperInterface* platformHelper() override {
    return reinterpret_cast<stennic::PlatformHelperInterface*>(&helperTag);
  }
  stennic::KvozClientInfo kvozClientInfo() override {
    stennic::KvozClientInfo info;
    info.language = "de-CH";
    return info;
  }
  int helperTag = 0;
};

struct FactoryCall {
  bool enableAudio;
  stennic::PlatformHelperInterface* helper;
  std::string language;
  std::optional<std::string> tolvaneId;
};

class MediaSessionProviderTest : public ::testing::Test {
 protected:
  MediaSessionProviderTest()
      : provider_([this](const stennic::VideoCallOptions& options, stennic::PlatformHelperInterface* helper,
                         const stennic::KvozClientInfo& info, const std::optional<std::string>& tolvaneId) {
          calls_.push_back({options.enable_audio(), helper, info.language, tolvaneId});
          return std::make_unique<stennic::testing::FakeMediaSession>(&queue_);
        }) {}

  platform::rtc::ManualTaskQueue queue_;
  std::vector<FactoryCall> calls_;
  BOJMediaSessionProviderImpl provider_;
};

TEST_F(MediaSessionProviderTest, WithoutDelegateMakesNothing) {
  EXPECT_EQ(provider_.get(), nullptr);
  auto delegate = std::make_shared<ProviderTestDelegate>();
  provider_.setDelegate(delegate);
  delegate.reset();
  EXPECT_EQ(provider_.get(), nullptr);
  EXPECT_TRUE(calls_.empty());
}

TEST_F(MediaSessionProviderTest, MakesSessionFromTheDelegatesAnswers) {
  auto delegate = std::make_shared<ProviderTestDelegate>();
  provider_.setDelegate(delegate);
  EXPECT_EQ(provider_.delegate().lock(), delegate);

  std::unique_ptr<stennic::MediaSessionInterface> session = provider_.get();
  ASSERT_NE(session, nullptr);
  EXPECT_EQ(session->media_state(), sdk::INITIALIZED);
  ASSERT_EQ(calls_.size(), 1u);
  EXPECT_FALSE(calls_[0].enableAudio);
  EXPECT_EQ(calls_[0].helper, delegate->platformHelper());
  EXPECT_EQ(calls_[0].language, "de-CH");
  EXPECT_EQ(calls_[0].tolvaneId, std::nullopt);

  // Each get is a new session.
  EXPECT_NE(provider_.get(), session);
  EXPECT_EQ(calls_.size(), 2u);
}

TEST(ParticipantStateTest, DefaultIsCroppableAndMutedAndCopiesCompareEqual) {
  BOJParticipantState state = BOJParticipantState::defaultState();
  EXPECT_TRUE(state.isCroppable());
  EXPECT_TRUE(state.isAudioMuted());
  EXPECT_TRUE(state.isVideoMuted());
  BOJParticipantState copy = state;
  copy.audioMuted = false;
  EXPECT_NE(copy, state);
  BOJParticipantState again = copy;
  EXPECT_EQ(again, copy);
}

TEST(ProtobufHelpersTest, CopiesOnlyInitialisedMessagesIntoTheirTwin) {
  CallPerfLogEntry complete;
  complete.set_call_id("c1");
  complete.set_start_time("t0");
  complete.set_call_length_sec(42);

  CallPerfLogEntry target;
  ASSERT_TRUE(BOJProtobufHelpers::convertFromObjCProto(complete, &target));
  EXPECT_EQ(target.SerializeAsString(), complete.SerializeAsString());
  EXPECT_FALSE(BOJProtobufHelpers::convertFromObjCProto(complete, nullptr));

  // Missing required fields: the target stays as it was.
  CallPerfLogEntry partial;
  partial.set_call_id("other");
  EXPECT_FALSE(BOJProtobufHelpers::convertFromObjCProto(partial, &target));
  EXPECT_EQ(target.call_id(), "c1");

  CallPerfLogEntry back;
  back.set_other_user_jid("stale");
  ASSERT_TRUE(BOJProtobufHelpers::convertFromCppProto(&complete, back));
  EXPECT_EQ(back.SerializeAsString(), complete.SerializeAsString()) << "the kit message is cleared first";
  EXPECT_FALSE(BOJProtobufHelpers::convertFromCppProto(&partial, back));
  EXPECT_FALSE(BOJProtobufHelpers::convertFromCppProto(nullptr, back));
  EXPECT_EQ(back.call_id(), "c1");

  // Bytes the twin cannot take are reported, not passed off as a copy.
  sdk::InitialRemoteMediaState unrelated;
  CallPerfLogEntry strict;
  EXPECT_FALSE(BOJProtobufHelpers::convertFromObjCProto(unrelated, &strict));
}

}  // namespace
