#include "communication/stennic/cloud_setup/prenegotiated_channels.h"

#include <rtc_base/logging.h>

namespace stennic {
namespace {

void AddPrenegotiatedChannel(const std::string& label, bool gzip, chat::frontend::tolvanes::MediaSession* session,
                             bool log) {
  if (log) RTC_LOG(LS_INFO) << "Prenegotiating channel: " << label;
  auto* channel = session->add_data_channels();
  channel->set_label(label);
  if (gzip) channel->add_compression(chat::frontend::tolvanes::COMPRESSION_GZIP);
  channel->add_compression(chat::frontend::tolvanes::COMPRESSION_NONE);
}

}  // namespace

bool IsViewerMode(const com::zintra::wolk::mediaengines::sdk::VideoCallOptions& options) {
  return options.viewer_config().enable_viewer_mode() || options.viewer_config().enable_viewer_mode_bots();
}

void AddPrenegotiatedChannels(const com::zintra::wolk::mediaengines::sdk::VideoCallOptions& options,
                              const std::vector<std::string>& additional_labels,
                              chat::frontend::tolvanes::MediaSession* session) {
  auto* push = session->add_push_channel();
  push->set_label(kCollectionsChannelLabel);
  push->set_format(chat::frontend::tolvanes::PushChannel::FORMAT_PROTOBUF);
  push->set_compression(options.gzip_compressed_collection_pushes() ? chat::frontend::tolvanes::COMPRESSION_GZIP
                                                                     : chat::frontend::tolvanes::COMPRESSION_NONE);

  for (const char* label : {kDcrpcChannelLabel, kReactionsChannelLabel, kK12vSyncChannelLabel}) {
    AddPrenegotiatedChannel(label, /*gzip=*/true, session, /*log=*/true);
  }
  for (const std::string& label : additional_labels) AddPrenegotiatedChannel(label, true, session, true);
  const bool viewer = IsViewerMode(options);
  if (options.log_stats_through_data_channel() || viewer) {
    AddPrenegotiatedChannel(kLogsChannelLabel, true, session, true);
  }
  if (viewer) AddPrenegotiatedChannel(kViewerChannelLabel, true, session, true);
  if (options.has_p2p_config()) AddPrenegotiatedChannel(kP2pSignalingChannelLabel, /*gzip=*/false, session, false);
}

}  // namespace stennic
