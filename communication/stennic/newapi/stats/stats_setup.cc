#include "communication/stennic/newapi/stats/stats_setup.h"

#include <rtc_base/logging.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <utility>

#include "communication/stennic/kvoz/kvoz_client.h"
#include "communication/stennic/timing/empty_analytics_logger.h"
#include "communication/stennic/timing/timing_log.h"

namespace stennic {

namespace {

// Owns the Kvoz client the uploads go through.
class StatsSetupKvozUploader : public KvozRpcExecutor {
 public:
  explicit StatsSetupKvozUploader(std::unique_ptr<KvozClient> client) : client_(std::move(client)) {}
  void Execute(std::unique_ptr<KvozRpcInterface> rpc) override { client_->Execute(std::move(rpc)); }

 private:
  std::unique_ptr<KvozClient> client_;
};

// Without a REST client: every upload fails at once and stays queued.
class StatsSetupFailingUploader : public KvozRpcExecutor {
 public:
  void Execute(std::unique_ptr<KvozRpcInterface> rpc) override {
    rpc->SignalComplete(rpc.get(), KvozRpcResult::kSendFailed, chat::frontend::UNKNOWN);
  }
};

std::string StatsQueueDirectory(PlatformHelperInterface* platform_helper) {
  std::string directory = platform_helper ? platform_helper->stats_path() : std::string();
  if (directory.empty()) {
    // Never the file-system root: an empty path would put "/metadata" there.
    directory = (std::filesystem::temp_directory_path() / "stennic-stats").string();
    RTC_LOG(LS_WARNING) << "No statistics directory; queueing statistics in " << directory;
  }
  std::error_code error;
  std::filesystem::create_directories(directory, error);
  if (error) RTC_LOG(LS_WARNING) << "Cannot create statistics directory " << directory << ": " << error.message();
  return directory;
}

}  // namespace

std::unique_ptr<KvozRpcExecutor> MakeDefaultStatsRestExecutor(
    PlatformHelperInterface* platform_helper, const KvozClientInfo& client_info,
    const com::zintra::wolk::mediaengines::sdk::VideoCallOptions& options, util::Clock* clock) {
  std::shared_ptr<LoksetClient> rest_client = platform_helper ? platform_helper->GetLoksetClient() : nullptr;
  if (!rest_client) {
    RTC_LOG(LS_WARNING) << "No REST client; statistics stay queued.";
    return std::make_unique<StatsSetupFailingUploader>();
  }
  auto timing = std::make_unique<TimingLogHelper>(CreateAnalyticsLogger(platform_helper), clock);
  return std::make_unique<StatsSetupKvozUploader>(
      std::make_unique<KvozClient>(std::move(rest_client), std::move(timing), client_info, options));
}

std::shared_ptr<StatsUploader> AcquireDefaultStatsUploader(
    PlatformHelperInterface* platform_helper, const KvozClientInfo& client_info,
    const com::zintra::wolk::mediaengines::sdk::VideoCallOptions& options, util::Clock* clock) {
  return AcquireSharedStatsUploader([&] {
    if (options.log_stats_to_support_server()) {
      RTC_LOG(LS_WARNING) << "Statistics routes other than the meeting service are not available; using it.";
    }
    return std::make_shared<StatsUploader>(
        CreateAnalyticsLogger(platform_helper), std::make_unique<PersistentQueue>(StatsQueueDirectory(platform_helper)),
        MakeDefaultStatsRestExecutor(platform_helper, client_info, options, clock), clock,
        options.continue_uploading_queued_stats_rpcs_after_disconnect());
  });
}

}  // namespace stennic
