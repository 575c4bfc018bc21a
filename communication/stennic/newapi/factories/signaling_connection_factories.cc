#include "communication/stennic/newapi/factories/signaling_connection_factories.h"

#include <api/units/time_delta.h>
#include <rtc_base/checks.h>
#include <rtc_base/logging.h>

#include <utility>

#include "communication/stennic/collections/collection_helper.h"
#include "communication/stennic/collections/kvoz_collection.h"
#include "communication/stennic/dcrpc/data_channel_rpc_processor.h"
#include "communication/stennic/kvoz/kvoz_client.h"
#include "communication/stennic/newapi/cloud_signaling/cloud_signaling_connection.h"
#include "communication/stennic/newapi/connection/media_connection_interface.h"
#include "communication/stennic/newapi/signaling/log_data_processor_interface.h"
#include "communication/stennic/newapi/stream_client/dcrpc_stream_client.h"
#include "communication/stennic/newapi/stream_client/kvoz_stream_client.h"
#include "communication/stennic/timing/empty_analytics_logger.h"
#include "communication/stennic/viewer/log_data_processor.h"
#include "protos/wire/com/zintra/wolk/mediaengines/sdk/video_call_options.pb.h"

namespace stennic {
namespace {

namespace sdk = ::com::zintra::wolk::mediaengines::sdk;

bool FactoryWantsLogsChannel(const sdk::VideoCallOptions& options) {
  return options.log_stats_through_data_channel() || options.viewer_config().enable_viewer_mode() ||
         options.viewer_config().enable_viewer_mode_bots();
}


}  // namespace

std::unique_ptr<LogDataProcessorInterface> CreateLogDataProcessor(std::unique_ptr<DataChannelInterface> channel,
                                                                  const sdk::VideoCallOptions& options) {
  RTC_DCHECK(channel);
  return std::make_unique<LogDataProcessor>(std::move(channel), options);
}

CloudSignalingConnectionFactoryBase::CloudSignalingConnectionFactoryBase(
    SignalingConnectionFactoryMediaSession* media_session, std::string participant_id)
    : media_session_(media_session),
      kvoz_client_(media_session->kvoz_client()),
      participant_id_(std::move(participant_id)) {}

CloudSignalingConnectionFactoryBase::~CloudSignalingConnectionFactoryBase() = default;

std::unique_ptr<LogDataProcessorInterface> CloudSignalingConnectionFactoryBase::MaybeCreateLogDataProcessor(
    MediaConnectionInterface* media_connection) {
  const sdk::VideoCallOptions& options = media_session_->video_call_options();
  if (!FactoryWantsLogsChannel(options)) return nullptr;
  std::unique_ptr<DataChannelInterface> channel = media_connection->CreateDataChannel(kLogsDataChannelLabel, 0);
  if (!channel) {
    // The connection logged why; stats then go without the channel.
    RTC_LOG(LS_WARNING) << "No \"" << kLogsDataChannelLabel << "\" data channel; no log data processor.";
    return nullptr;
  }
  return CreateLogDataProcessor(std::move(channel), options);
}

std::unique_ptr<KvozCollection> CloudSignalingConnectionFactoryBase::CreateStreamCollection(
    bool up, const std::string& media_session_id, KvozRpcExecutor* search_executor) {
  const sdk::VideoCallOptions& options = media_session_->video_call_options();
  auto helper = std::make_unique<MediaStreamCollectionHelper>(media_session_id, up);
  const std::string name = up ? "upstreams" : "downstreams";
  const webrtc::TimeDelta sync_period = webrtc::TimeDelta::Millis(options.poll_search_delay_millis());
  BatchSyncManager* batch_sync_manager = search_executor ? nullptr : media_session_->batch_sync_manager();
  KvozRpcExecutor* executor = search_executor ? search_executor : media_session_->kvoz_rpc_executor();
  return CreateKvozCollection(batch_sync_manager, std::move(helper), executor, media_session_->push_processor(),
                              sync_period, name, options.enable_versioned_collection_sync(),
                              webrtc::TimeDelta::Zero());
}

std::unique_ptr<SignalingConnectionInterface> CloudSignalingConnectionFactoryBase::CreateConnection(
    MediaConnectionInterface* media_connection, const std::string& media_session_id,
    std::unique_ptr<KvozCollection> upstreams, std::unique_ptr<KvozCollection> downstreams,
    std::unique_ptr<StreamClientInterface> stream_client,
    std::unique_ptr<LogDataProcessorInterface> log_data_processor) {
  return std::make_unique<CloudSignalingConnection>(media_session_id, media_session_, participant_id_,
                                                    media_connection->local_description(), std::move(upstreams),
                                                    std::move(downstreams), std::move(stream_client),
                                                    std::move(log_data_processor));
}

std::unique_ptr<SignalingConnectionInterface> CloudSignalingConnectionFactoryBase::CreateRestConnection(
    MediaConnectionInterface* media_connection, const std::string& media_session_id) {
  std::unique_ptr<LogDataProcessorInterface> log_data_processor = MaybeCreateLogDataProcessor(media_connection);
  std::unique_ptr<KvozCollection> upstreams = CreateStreamCollection(/*up=*/true, media_session_id, nullptr);
  std::unique_ptr<KvozCollection> downstreams = CreateStreamCollection(/*up=*/false, media_session_id, nullptr);
  return CreateConnection(media_connection, media_session_id, std::move(upstreams), std::move(downstreams),
                          std::make_unique<KvozStreamClient>(kvoz_client_), std::move(log_data_processor));
}

rtc::scoped_refptr<rtc::RefCountedObject<MeetingsSignalingConnectionFactory>> MeetingsSignalingConnectionFactory::Make(
    SignalingConnectionFactoryMediaSession* media_session, std::string participant_id,
    const std::string& tolvane_id) {
  return rtc::scoped_refptr<rtc::RefCountedObject<MeetingsSignalingConnectionFactory>>(
      new rtc::RefCountedObject<MeetingsSignalingConnectionFactory>(media_session, std::move(participant_id),
                                                                    tolvane_id));
}

MeetingsSignalingConnectionFactory::MeetingsSignalingConnectionFactory(
    SignalingConnectionFactoryMediaSession* media_session, std::string participant_id, const std::string& tolvane_id)
    : CloudSignalingConnectionFactoryBase(media_session, std::move(participant_id)) {
  RTC_LOG(LS_INFO) << "Created MeetingsSignalingConnectionFactory for tolvane: " << tolvane_id
                   << ", participant: " << participant_id_;
}

MeetingsSignalingConnectionFactory::~MeetingsSignalingConnectionFactory() = default;

std::unique_ptr<SignalingConnectionInterface> MeetingsSignalingConnectionFactory::Create(
    MediaConnectionInterface* media_connection, const std::string& media_session_id) {
  RTC_DCHECK_RUN_ON(&sequence_checker_);
  RTC_DCHECK(media_connection);
  return CreateRestConnection(media_connection, media_session_id);
}

rtc::scoped_refptr<rtc::RefCountedObject<DcrpcSignalingConnectionFactory>> DcrpcSignalingConnectionFactory::Make(
    SignalingConnectionFactoryMediaSession* media_session, std::string participant_id,
    const std::string& tolvane_id) {
  return rtc::scoped_refptr<rtc::RefCountedObject<DcrpcSignalingConnectionFactory>>(
      new rtc::RefCountedObject<DcrpcSignalingConnectionFactory>(media_session, std::move(participant_id),
                                                                 tolvane_id));
}

DcrpcSignalingConnectionFactory::DcrpcSignalingConnectionFactory(SignalingConnectionFactoryMediaSession* media_session,
                                                                 std::string participant_id,
                                                                 const std::string& tolvane_id)
    : CloudSignalingConnectionFactoryBase(media_session, std::move(participant_id)),
      platform_helper_(media_session->platform_helper()) {
  RTC_LOG(LS_INFO) << "Created DcrpcSignalingConnectionFactory for tolvane: " << tolvane_id
                   << ", participant: " << participant_id_;
}

DcrpcSignalingConnectionFactory::~DcrpcSignalingConnectionFactory() = default;

std::unique_ptr<SignalingConnectionInterface> DcrpcSignalingConnectionFactory::Create(
    MediaConnectionInterface* media_connection, const std::string& media_session_id) {
  RTC_DCHECK_RUN_ON(&sequence_checker_);
  RTC_DCHECK(media_connection);
  auto fallback = std::make_unique<KvozStreamClient>(kvoz_client_);
  std::unique_ptr<DataChannelRpcProcessor> processor = CreateDataChannelRpcProcessor(media_connection);
  if (!processor) {
    // The connection still works over REST, only slower to react.
    RTC_LOG(LS_ERROR) << "No \"" << kDcrpcDataChannelLabel
                      << "\" data channel; stream RPCs and searches go over REST.";
    return CreateRestConnection(media_connection, media_session_id);
  }
  const sdk::VideoCallOptions& options = media_session_->video_call_options();
  auto stream_client = std::make_unique<DcrpcStreamClient>(std::move(processor), std::move(fallback), options);
  KvozRpcExecutor* search_executor =
      options.enable_media_stream_search_rpcs_over_datachannel() ? stream_client->search_executor() : nullptr;
  std::unique_ptr<KvozCollection> upstreams = CreateStreamCollection(/*up=*/true, media_session_id, search_executor);
  std::unique_ptr<KvozCollection> downstreams =
      CreateStreamCollection(/*up=*/false, media_session_id, search_executor);
  std::unique_ptr<LogDataProcessorInterface> log_data_processor = MaybeCreateLogDataProcessor(media_connection);
  return CreateConnection(media_connection, media_session_id, std::move(upstreams), std::move(downstreams),
                          std::move(stream_client), std::move(log_data_processor));
}

std::unique_ptr<DataChannelRpcProcessor> DcrpcSignalingConnectionFactory::CreateDataChannelRpcProcessor(
    MediaConnectionInterface* media_connection) {
  std::unique_ptr<DataChannelInterface> channel = media_connection->CreateDataChannel(kDcrpcDataChannelLabel, 0);
  if (!channel) return nullptr;
  SignalingConnectionFactoryMediaSession* media_session = media_session_;
  return std::make_unique<DataChannelRpcProcessor>(
      std::move(channel), [media_session] { return media_session->media_session_id(); },
      CreateAnalyticsLogger(platform_helper_), kvoz_client_->client_info(),
      media_session_->video_call_options());
}

}  // namespace stennic
