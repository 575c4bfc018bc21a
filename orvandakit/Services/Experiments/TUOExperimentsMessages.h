#pragma once

// The message types of the meeting experiments' message flags, named as the
// flag table names them. Forward declarations only: include the generated
// headers where the messages are used.

namespace webrtc_client_video::receive_stream_adapter {
class ReceiveStreamAdapterConfig;
}
namespace webrtc_client_video::codec_selector {
class VideoCodecPreferencesList;
}
namespace com::zintra::wolk::mediaengines::sdk {
class VideoCallOptions_SendResolutionConfiguration;
class VideoCallOptions_ConnectivitySettings;
class SaverModeConfig;
}  // namespace com::zintra::wolk::mediaengines::sdk

namespace experiments_deps {
// The media-quality configuration of its own subsystem; only the type is
// known here (experiments_deps.proto).
class DorvelConfig;

using WCVReceiveStreamAdapterConfig = webrtc_client_video::receive_stream_adapter::ReceiveStreamAdapterConfig;
using WCVVideoCodecPreferencesList = webrtc_client_video::codec_selector::VideoCodecPreferencesList;
using WTXDVideoCallOptions_SendResolutionConfiguration =
    com::zintra::wolk::mediaengines::sdk::VideoCallOptions_SendResolutionConfiguration;
using WTXDVideoCallOptions_ConnectivitySettings =
    com::zintra::wolk::mediaengines::sdk::VideoCallOptions_ConnectivitySettings;
using WTXDSaverModeConfig = com::zintra::wolk::mediaengines::sdk::SaverModeConfig;
using Z3NConfig = DorvelConfig;
}  // namespace experiments_deps
