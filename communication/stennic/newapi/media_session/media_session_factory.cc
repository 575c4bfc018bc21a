#include <rtc_base/logging.h>

#include <memory>
#include <utility>

#include "base/util/time/clock.h"
#include "communication/stennic/api/analytics_logger.h"
#include "communication/stennic/api/platform_helper_interface.h"
#include "communication/stennic/collections/batch_sync_manager.h"
#include "communication/stennic/kvoz/kvoz_client.h"
#include "communication/stennic/mediaconnection/media_connection_root.h"
#include "communication/stennic/newapi/media_session/media_session.h"
#include "communication/stennic/newapi/session_client/kvoz_session_client.h"
#include "communication/stennic/newapi/session_client/las_session_client.h"
#include "communication/stennic/newapi/session_client/mas_session_client.h"
#include "communication/stennic/newapi/session_helpers/frame_encryption_holder.h"
#include "communication/stennic/newapi/stats/stats_manager.h"
#include "communication/stennic/push/push_processor.h"
#include "communication/stennic/root/stennic_internal.h"
#include "communication/stennic/timing/empty_analytics_logger.h"
#include "communication/stennic/timing/timing_log.h"
#include "platform/dispatch/Clock.h"

namespace stennic {

namespace {

bool MediaSessionFactoryIsViewer(const VideoCallOptions& options) {
  return options.viewer_config().enable_viewer_mode() || options.viewer_config().enable_viewer_mode_bots();
}

}  // namespace

void ApplyInitialBinauralAudioState(MediaSession* session, const VideoCallOptions& options) {
  // Field 208 is the binaural audio state; unset means "not available" (its
  // wire default), not the generated 0.
  const int state = options.has_mode_208() ? static_cast<int>(options.mode_208()) : kBinauralAudioStateNotAvailable;
  if (state == kBinauralAudioStateNotAvailable) return;
  const bool enable = state == kBinauralAudioStateEnabled;
  const absl::Status status = session->SetBinauralAudioEnabled(enable);
  if (!status.ok()) {
    RTC_LOG(LS_ERROR) << "Cannot initialize binaural audio state to " << (enable ? "enabled" : "disabled") << " ("
                      << status.ToString() << ").";
  }
}

std::unique_ptr<SessionClientInterface> CreateSessionClient(const VideoCallOptions& options,
                                                            PlatformHelperInterface* platform_helper,
                                                            KvozRpcExecutor* kvoz_executor) {
  const bool viewer = MediaSessionFactoryIsViewer(options);
  if (viewer || options.use_meetings_api_for_session()) {
    // Viewers have no other client: options from the server that forget the
    // large-audience flag still get it.
    if (viewer && !options.viewer_config().use_largeaudience_api_for_session()) {
      RTC_LOG(LS_WARNING) << "Viewer mode without use_largeaudience_api_for_session; using the large-audience API.";
    }
    std::unique_ptr<SessionClientTransportInterface> transport =
        platform_helper ? platform_helper->CreateMediaSessionClient() : nullptr;
    if (transport) {
      if (viewer) return std::make_unique<LasSessionClient>(std::move(transport), options);
      return std::make_unique<MasSessionClient>(std::move(transport), options);
    }
    RTC_LOG(LS_ERROR) << "The platform has no media-session client; sending the session calls through Kvoz.";
  }
  return std::make_unique<KvozSessionClient>(kvoz_executor);
}

std::unique_ptr<MediaSession> CreateMediaSessionWithRoot(const VideoCallOptions& options,
                                                         PlatformHelperInterface* platform_helper,
                                                         const KvozClientInfo& client_info,
                                                         const std::optional<std::string>& tolvane_id,
                                                         const StennicInternalMaker& make_root) {
  if (!platform_helper) {
    RTC_LOG(LS_ERROR) << "No platform_helper; no media session.";
    return nullptr;
  }
  util::Clock* clock = util::Clock::RealClock();
  auto timing_log_helper = std::make_unique<TimingLogHelper>(CreateAnalyticsLogger(platform_helper), clock);
  TimingLogHelper* timing = timing_log_helper.get();
  auto kvoz_client = std::make_unique<KvozClient>(platform_helper->GetLoksetClient(), std::move(timing_log_helper),
                                                  client_info, options);
  auto kvoz_executor = std::make_unique<KvozClientExecutor>(kvoz_client.get());

  std::unique_ptr<BatchSyncManager> batch_sync_manager;
  if (options.enable_batch_collection_sync()) {
    // The manager itself raises a delay under its quick one.
    batch_sync_manager = std::make_unique<BatchSyncManager>(
        kvoz_executor.get(), &platform::dispatch::clock(),
        webrtc::TimeDelta::Millis(options.poll_search_delay_millis()), webrtc::TimeDelta::Millis(500));
  }
  auto push_processor = std::make_unique<PushProcessor>(options.gzip_compressed_collection_pushes());
  auto frame_encryption_holder = std::make_unique<FrameEncryptionHolder>();
  std::unique_ptr<SessionClientInterface> session_client =
      CreateSessionClient(options, platform_helper, kvoz_executor.get());

  std::unique_ptr<StennicInternal> root =
      make_root(options, std::move(session_client), batch_sync_manager.get(), platform_helper,
                frame_encryption_holder.get(), push_processor.get());
  if (!root || !root->Setup()) {
    RTC_LOG(LS_ERROR) << "The media library root failed to set up; no media session.";
    root.reset();
    return nullptr;
  }

  auto dependencies = std::make_unique<MediaSessionDependencies>(
      std::move(kvoz_client), std::move(kvoz_executor), platform_helper, std::move(batch_sync_manager),
      std::move(push_processor), std::move(frame_encryption_holder));
  auto session = std::make_unique<MediaSession>(std::move(root), std::move(dependencies), client_info, clock);
  if (tolvane_id) session->set_tolvane_id(*tolvane_id);
  ApplyInitialBinauralAudioState(session.get(), options);
  timing->ConnectSessionIdSource(session->SignalMediaSessionIdChanged, std::string());
  return session;
}

std::unique_ptr<MediaSessionInterface> CreateMediaSession(const VideoCallOptions& options,
                                                          PlatformHelperInterface* platform_helper,
                                                          const KvozClientInfo& client_info,
                                                          const std::optional<std::string>& tolvane_id) {
  return CreateMediaSessionWithRoot(
      options, platform_helper, client_info, tolvane_id,
      [](const VideoCallOptions& root_options, std::unique_ptr<SessionClientInterface> session_client,
         BatchSyncManager* batch_sync_manager, PlatformHelperInterface* helper, FrameEncryptionHolder* holder,
         PushProcessor* push_processor) {
        return std::make_unique<MediaConnectionStennicInternal>(root_options, std::move(session_client),
                                                                batch_sync_manager, helper, holder, push_processor);
      });
}

}  // namespace stennic
