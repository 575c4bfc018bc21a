#include "communication/stennic/newapi/connection/fake_media_connection.h"

#include <gtest/gtest.h>

namespace stennic {
namespace {

TEST(DataChannelConfigTest, PrenegotiatedDefaultsAndText) {
  DataChannelConfig config;
  EXPECT_TRUE(config.negotiated);
  EXPECT_FALSE(config.reliable);
  EXPECT_FALSE(config.compressed);
  EXPECT_FALSE(config.maxRetransmits.has_value());
  config.id = 3;
  config.maxRetransmits = 0;
  config.compressed = true;
  EXPECT_EQ(DataChannelConfigToString(config),
            "{reliable: 0, ordered: 1, maxRetransmits: 0, negotiated: 1, id: 3, compressed: 1}");
}

TEST(FakeMediaConnectionTest, ConfigsKeepTheFirstAndGatePrenegotiatedChannels) {
  FakeMediaConnection connection;
  EXPECT_EQ(connection.OpenPrenegotiatedDataChannel("collections"), nullptr) << "no server config yet";
  DataChannelConfig first;
  first.id = 1;
  DataChannelConfig second;
  second.id = 2;
  connection.AddDataChannelConfig("collections", first);
  connection.AddDataChannelConfig("collections", second);
  EXPECT_EQ(connection.data_channel_configs().at("collections").id, 1);

  std::unique_ptr<DataChannelInterface> channel = connection.OpenPrenegotiatedDataChannel("collections");
  ASSERT_NE(channel, nullptr);
  FakeDataChannel* fake = connection.data_channel("collections");
  ASSERT_EQ(fake, channel.get());
  EXPECT_FALSE(channel->Send(rtc::CopyOnWriteBuffer("x", 1))) << "not open";
  fake->Open();
  EXPECT_TRUE(channel->Send(rtc::CopyOnWriteBuffer("x", 1)));
  channel.reset();
  EXPECT_EQ(connection.data_channel("collections"), nullptr);
}

TEST(FakeMediaConnectionTest, StateChangesSignalOnlyRealChanges) {
  FakeMediaConnection connection;
  struct Sink : sigslot::has_slots<> {
    int count = 0;
    void On(ConnectState, MediaStateChangeReason) { ++count; }
  } sink;
  connection.SignalConnectStateChanged.connect(&sink, &Sink::On);
  connection.SetConnectState(ConnectState::kSetupRunning, com::zintra::wolk::mediaengines::sdk::USER_REQUEST);
  connection.SetConnectState(ConnectState::kSetupRunning, com::zintra::wolk::mediaengines::sdk::USER_REQUEST);
  connection.SetConnectState(ConnectState::kFailed, com::zintra::wolk::mediaengines::sdk::NETWORK);
  EXPECT_EQ(sink.count, 2);
  EXPECT_EQ(connection.state_changes().size(), 3u);
  EXPECT_STREQ(ConnectStateName(connection.connect_state()), "FAILED");
}

TEST(FakeMediaConnectionTest, ChannelOutlivingItsConnectionIsSafe) {
  auto connection = std::make_unique<FakeMediaConnection>();
  std::unique_ptr<DataChannelInterface> channel = connection->CreateDataChannel("dcrpc", 0);
  connection.reset();
  channel.reset();
}

class CountingStatsHandler : public StatsReportHandler {
 public:
  CountingStatsHandler(int* calls, int* destroyed) : calls_(calls), destroyed_(destroyed) {}
  ~CountingStatsHandler() override { ++*destroyed_; }
  void operator()(MediaConnectionInterface*, const StatsResult&) override { ++*calls_; }

 private:
  int* calls_;
  int* destroyed_;
};

// Statistics handlers are called at most once, in order, and destroyed
// whether called or dropped.
TEST(FakeMediaConnectionTest, StatsHandlersRunOnceOrAreDropped) {
  FakeMediaConnection connection;
  int calls = 0;
  int destroyed = 0;
  connection.GetStats(std::make_unique<CountingStatsHandler>(&calls, &destroyed));
  connection.GetStats(std::make_unique<CountingStatsHandler>(&calls, &destroyed));
  EXPECT_TRUE(connection.DeliverStats(StatsResult()));
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(destroyed, 1);
  connection.DropPendingStats();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(destroyed, 2);
  EXPECT_FALSE(connection.DeliverStats(StatsResult()));
  EXPECT_EQ(connection.stats_requests(), 2);
}

}  // namespace
}  // namespace stennic
