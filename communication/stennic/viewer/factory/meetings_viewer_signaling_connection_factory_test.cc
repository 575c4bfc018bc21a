#include "communication/stennic/viewer/factory/meetings_viewer_signaling_connection_factory.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "communication/stennic/newapi/connection/fake_media_connection.h"
#include "communication/stennic/viewer/meetings_viewer_signaling_connection.h"
#include "platform/rtc/testing/LogCapture.h"
#include "platform/rtc/testing/ManualTaskQueue.h"
#include "protos/wire/communication/media/viewer/viewer.pb.h"

namespace stennic {
namespace {

namespace sdk = ::com::zintra::wolk::mediaengines::sdk;

class ViewerFactoryTestSession : public SignalingConnectionFactoryMediaSession {
 public:
  const sdk::VideoCallOptions& video_call_options() const override { return options; }
  std::vector<rtc::scoped_refptr<VideoSourceInterface>> local_video_sources() const override { return {}; }
  rtc::scoped_refptr<MediaSourceInterface> local_audio_source() const override { return nullptr; }
  std::vector<rtc::scoped_refptr<CloudLocalVideoSource>> local_video_sources_internal() const override { return {}; }
  void UpdateLocalDownstreamAvailability(bool) override {}
  void OnDownstreamStreamChanged(const chat::frontend::tolvanes::MediaStream&) override {}
  KvozClient* kvoz_client() const override { return nullptr; }
  KvozRpcExecutor* kvoz_rpc_executor() const override { return nullptr; }
  BatchSyncManager* batch_sync_manager() const override { return nullptr; }
  PushProcessor* push_processor() const override { return nullptr; }
  PlatformHelperInterface* platform_helper() const override { return nullptr; }
  std::string media_session_id() const override { return "ms-1"; }

  sdk::VideoCallOptions options;
};

class ViewerFactoryTest : public ::testing::Test, public sigslot::has_slots<> {
 protected:
  ViewerFactoryTest() {
    session_.options.mutable_viewer_config()->set_enable_viewer_mode(true);
    factory_ = MeetingsViewerSignalingConnectionFactory::Make(&session_);
    factory_->SignalDataChannelOpened.connect(this, &ViewerFactoryTest::OnOpened);
  }
  void OnQueue(std::function<void()> fn) {
    queue_.PostTask([fn = std::move(fn)] { fn(); });
    queue_.runUntilIdle();
  }
  void OnOpened(const std::string& label) { opened_.push_back(label); }

  platform::rtc::ManualTaskQueue queue_;
  ViewerFactoryTestSession session_;
  rtc::scoped_refptr<rtc::RefCountedObject<MeetingsViewerSignalingConnectionFactory>> factory_;
  std::vector<std::string> opened_;
};

// Both channels or no connection: the session then ends with
// SIGNALING_ERROR.
TEST_F(ViewerFactoryTest, NeedsBothChannels) {
  struct Case {
    std::vector<std::string> configured;
    const char* want_missing;  // null: a connection is built
  };
  for (const Case& c : {Case{{"viewer", "logs"}, nullptr}, Case{{"viewer"}, "logs"}, Case{{"logs"}, "viewer"},
                        Case{{}, "viewer"}}) {
    SCOPED_TRACE(::testing::PrintToString(c.configured));
    platform::rtc::LogCapture log;
    FakeMediaConnection media;
    for (const std::string& label : c.configured) media.AddDataChannelConfig(label, DataChannelConfig());
    std::unique_ptr<SignalingConnectionInterface> connection = factory_->Create(&media, "ms-1");
    EXPECT_EQ(connection == nullptr, c.want_missing != nullptr);
    if (c.want_missing) {
      EXPECT_TRUE(log.Contains(std::string("No \"") + c.want_missing + "\" data channel for viewer session [ms-1]"))
          << log.text();
      // Nothing half-built keeps a channel.
      EXPECT_EQ(media.data_channel("viewer"), nullptr);
      EXPECT_EQ(media.data_channel("logs"), nullptr);
    } else {
      EXPECT_EQ(connection->id(), "ms-1");
      EXPECT_NE(dynamic_cast<ViewerMessageSenderInterface*>(connection.get()), nullptr);
    }
  }
}

// The connection runs over the two channels: their openings are announced,
// the viewer channel subscribes, and the logs channel makes the log data
// processor ready.
TEST_F(ViewerFactoryTest, ConnectionRunsOverTheChannels) {
  FakeMediaConnection media;
  media.AddDataChannelConfig("viewer", DataChannelConfig());
  media.AddDataChannelConfig("logs", DataChannelConfig());
  std::unique_ptr<SignalingConnectionInterface> connection;
  OnQueue([&] { connection = factory_->Create(&media, "ms-1"); });
  ASSERT_NE(connection, nullptr);
  auto* viewer_connection = static_cast<MeetingsViewerSignalingConnection*>(connection.get());
  EXPECT_FALSE(viewer_connection->log_data_processor()->IsReady());
  OnQueue([&] {
    media.data_channel("logs")->Open();
    media.data_channel("viewer")->Open();
  });
  EXPECT_EQ(opened_, (std::vector<std::string>{"logs", "viewer"}));
  EXPECT_TRUE(viewer_connection->log_data_processor()->IsReady());
  ASSERT_EQ(media.data_channel("viewer")->sent().size(), 1u);
  communication::media::viewer::ViewerChannelFromClient subscribe;
  ASSERT_TRUE(subscribe.ParseFromArray(media.data_channel("viewer")->sent()[0].cdata(),
                                       static_cast<int>(media.data_channel("viewer")->sent()[0].size())));
  EXPECT_TRUE(subscribe.rpc_request().has_subscribe_to_resource_updates());
  OnQueue([&] { connection.reset(); });
  EXPECT_EQ(media.data_channel("viewer"), nullptr);
  EXPECT_EQ(media.data_channel("logs"), nullptr);
}

}  // namespace
}  // namespace stennic
