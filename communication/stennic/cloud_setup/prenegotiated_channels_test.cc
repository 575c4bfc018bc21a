#include "communication/stennic/cloud_setup/prenegotiated_channels.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace stennic {
namespace {

using chat::frontend::tolvanes::COMPRESSION_GZIP;
using chat::frontend::tolvanes::COMPRESSION_NONE;
using Options = com::zintra::wolk::mediaengines::sdk::VideoCallOptions;

TEST(PrenegotiatedChannelsTest, ListPerOption) {
  const std::vector<std::string> base = {"dcrpc", "reactions", "k12v-sync", "captions"};
  const struct {
    const char* name;
    bool gzip_pushes;
    bool logs;
    bool viewer;
    bool viewer_bots;
    bool p2p;
    std::vector<std::string> extra;
  } cases[] = {
      {"plain", false, false, false, false, false, {}},
      {"gzip pushes", true, false, false, false, false, {}},
      {"logs", false, true, false, false, false, {"logs"}},
      {"viewer", false, false, true, false, false, {"logs", "viewer"}},
      {"viewer bots", false, false, false, true, false, {"logs", "viewer"}},
      {"logs and viewer", false, true, true, false, false, {"logs", "viewer"}},
      {"p2p", false, false, false, false, true, {"vosk-p2p-signaling"}},
      {"everything", true, true, true, false, true, {"logs", "viewer", "vosk-p2p-signaling"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Options options;
    options.set_gzip_compressed_collection_pushes(c.gzip_pushes);
    options.set_log_stats_through_data_channel(c.logs);
    options.mutable_viewer_config()->set_enable_viewer_mode(c.viewer);
    options.mutable_viewer_config()->set_enable_viewer_mode_bots(c.viewer_bots);
    if (c.p2p) options.mutable_p2p_config();
    chat::frontend::tolvanes::MediaSession session;
    AddPrenegotiatedChannels(options, {"captions"}, &session);

    ASSERT_EQ(session.push_channel_size(), 1);
    EXPECT_EQ(session.push_channel(0).label(), "collections");
    EXPECT_EQ(session.push_channel(0).format(), chat::frontend::tolvanes::PushChannel::FORMAT_PROTOBUF);
    EXPECT_EQ(session.push_channel(0).compression(), c.gzip_pushes ? COMPRESSION_GZIP : COMPRESSION_NONE);

    std::vector<std::string> want = base;
    want.insert(want.end(), c.extra.begin(), c.extra.end());
    std::vector<std::string> labels;
    for (const auto& channel : session.data_channels()) {
      labels.push_back(channel.label());
      SCOPED_TRACE(channel.label());
      const std::vector<int> compressions(channel.compression().begin(), channel.compression().end());
      if (channel.label() == "vosk-p2p-signaling") {
        EXPECT_EQ(compressions, std::vector<int>{COMPRESSION_NONE});
      } else {
        EXPECT_EQ(compressions, (std::vector<int>{COMPRESSION_GZIP, COMPRESSION_NONE}));
      }
      EXPECT_FALSE(channel.has_id()) << "only label and compressions are set";
    }
    EXPECT_EQ(labels, want);
  }
}

}  // namespace
}  // namespace stennic
