#pragma once

// The data channels a new cloud media session asks the server to
// prenegotiate, written into the local media-session message of the add
// request: the "collections" push channel, then the fixed and additional
// labels, each with the compressions the client accepts in order of
// preference.
// Threading: a pure function.

#include <string>
#include <vector>

#include "protos/wire/chat/frontend/tolvanes/media.pb.h"
#include "protos/wire/com/zintra/wolk/mediaengines/sdk/video_call_options.pb.h"

namespace stennic {

inline constexpr char kCollectionsChannelLabel[] = "collections";
inline constexpr char kDcrpcChannelLabel[] = "dcrpc";
inline constexpr char kReactionsChannelLabel[] = "reactions";
inline constexpr char kK12vSyncChannelLabel[] = "k12v-sync";
inline constexpr char kLogsChannelLabel[] = "logs";
inline constexpr char kViewerChannelLabel[] = "viewer";
inline constexpr char kP2pSignalingChannelLabel[] = "vosk-p2p-signaling";

// enable_viewer_mode or enable_viewer_mode_bots.
bool IsViewerMode(const com::zintra::wolk::mediaengines::sdk::VideoCallOptions& options);

// Sets |session|'s push_channel and appends to its data_channels.
void AddPrenegotiatedChannels(const com::zintra::wolk::mediaengines::sdk::VideoCallOptions& options,
                              const std::vector<std::string>& additional_labels,
                              chat::frontend::tolvanes::MediaSession* session);

}  // namespace stennic
