#pragma once

// The statistics set-up of a media session: the process-wide uploader (made
// by the first session, shared while any session holds it) with its
// persistent queue in the platform's statistics directory, and the session's
// statistics manager over it.
// Threading: signalling thread only (the Kvoz client binds to it).

#include <memory>

#include "base/util/time/clock.h"
#include "communication/stennic/api/kvoz_client_info.h"
#include "communication/stennic/api/platform_helper_interface.h"
#include "communication/stennic/newapi/stats/stats_manager.h"
#include "communication/stennic/newapi/stats/stats_uploader.h"
#include "protos/wire/com/zintra/wolk/mediaengines/sdk/video_call_options.pb.h"

namespace stennic {

// The living shared uploader, else a new one that sends through a Kvoz
// client over the platform's REST client. Without a REST client every upload
// fails and stays queued. |clock| must outlive every session (the real
// clock). The support-server route is not offered yet: it falls back to this
// uploader, logged. The data-channel route is laid over it by the media
// session (SetUploader).
std::shared_ptr<StatsUploader> AcquireDefaultStatsUploader(
    PlatformHelperInterface* platform_helper, const KvozClientInfo& client_info,
    const com::zintra::wolk::mediaengines::sdk::VideoCallOptions& options, util::Clock* clock);

// The REST route of the default uploader: a Kvoz client over the platform's
// REST client, or one that fails every upload without a REST client.
std::unique_ptr<KvozRpcExecutor> MakeDefaultStatsRestExecutor(
    PlatformHelperInterface* platform_helper, const KvozClientInfo& client_info,
    const com::zintra::wolk::mediaengines::sdk::VideoCallOptions& options, util::Clock* clock);

}  // namespace stennic
