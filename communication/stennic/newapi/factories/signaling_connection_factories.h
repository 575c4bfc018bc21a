#pragma once

// The two factories of cloud signalling connections. Both build the same
// CloudSignalingConnection (registering its streams at once) and differ only
// in how the stream RPCs and the collection searches travel:
// - MeetingsSignalingConnectionFactory: everything over REST through the
//   media session's Kvoz client.
// - DcrpcSignalingConnectionFactory: stream RPCs over the media connection's
//   "dcrpc" data channel, and the collection searches too when
//   enable_media_stream_search_rpcs_over_datachannel is set; each kind falls
//   back to REST when its option is off.
// Both open a "logs" channel for the connection's log-data processor when
// stats go through the data channel or in viewer mode.
// Threading: construction and Create on the signalling thread.
// Ownership: reference counted (make them with Make); the media session is
// borrowed and outlives the factory.
// Errors: when the media connection gives no "dcrpc" channel, the
// data-channel factory logs it and builds a connection over REST only; a
// missing "logs" channel means no log-data processor.

#include <api/scoped_refptr.h>
#include <api/sequence_checker.h>
#include <rtc_base/ref_counted_object.h>
#include <rtc_base/system/no_unique_address.h>
#include <rtc_base/third_party/sigslot/sigslot.h>

#include <memory>
#include <string>

#include "communication/stennic/newapi/factories/signaling_connection_factory_interface.h"
#include "communication/stennic/newapi/factories/signaling_connection_factory_media_session.h"

namespace com::zintra::wolk::mediaengines::sdk {
class VideoCallOptions;
}

namespace stennic {

class DataChannelInterface;
class DataChannelRpcProcessor;
class DcrpcStreamClient;
class KvozCollection;
class LogDataProcessorInterface;
class StreamClientInterface;

// Labels of the data channels the factories open.
inline constexpr char kDcrpcDataChannelLabel[] = "dcrpc";
inline constexpr char kLogsDataChannelLabel[] = "logs";

// The processor of the "logs" channel for |options|. |channel| must not be
// null.
std::unique_ptr<LogDataProcessorInterface> CreateLogDataProcessor(
    std::unique_ptr<DataChannelInterface> channel, const com::zintra::wolk::mediaengines::sdk::VideoCallOptions& options);

// What the two factories share: the session they build for and the REST
// parts of a connection.
class CloudSignalingConnectionFactoryBase : public SignalingConnectionFactoryInterface,
                                            public sigslot::has_slots<> {
 protected:
  CloudSignalingConnectionFactoryBase(SignalingConnectionFactoryMediaSession* media_session,
                                      std::string participant_id);
  ~CloudSignalingConnectionFactoryBase() override;

  // A "logs" processor when stats go through the data channel or in viewer
  // mode; otherwise, or when the channel cannot be opened, null.
  std::unique_ptr<LogDataProcessorInterface> MaybeCreateLogDataProcessor(MediaConnectionInterface* media_connection);
  // "upstreams" (|up|) or "downstreams" of |media_session_id|. Searches go
  // through |search_executor| when given (never batched), otherwise over REST
  // through the session's executor, batched when the session has a batch sync
  // manager and versioned sync is on.
  std::unique_ptr<KvozCollection> CreateStreamCollection(bool up, const std::string& media_session_id,
                                                         KvozRpcExecutor* search_executor);
  std::unique_ptr<SignalingConnectionInterface> CreateConnection(
      MediaConnectionInterface* media_connection, const std::string& media_session_id,
      std::unique_ptr<KvozCollection> upstreams, std::unique_ptr<KvozCollection> downstreams,
      std::unique_ptr<StreamClientInterface> stream_client,
      std::unique_ptr<LogDataProcessorInterface> log_data_processor);
  // The whole connection over REST.
  std::unique_ptr<SignalingConnectionInterface> CreateRestConnection(MediaConnectionInterface* media_connection,
                                                                     const std::string& media_session_id);

  RTC_NO_UNIQUE_ADDRESS webrtc::SequenceChecker sequence_checker_;
  SignalingConnectionFactoryMediaSession* const media_session_;
  KvozClient* const kvoz_client_;
  const std::string participant_id_;
};

class MeetingsSignalingConnectionFactory : public CloudSignalingConnectionFactoryBase {
 public:
  static rtc::scoped_refptr<rtc::RefCountedObject<MeetingsSignalingConnectionFactory>> Make(
      SignalingConnectionFactoryMediaSession* media_session, std::string participant_id,
      const std::string& tolvane_id);

  std::unique_ptr<SignalingConnectionInterface> Create(MediaConnectionInterface* media_connection,
                                                       const std::string& media_session_id) override;

 protected:
  // |media_session| must not be null.
  MeetingsSignalingConnectionFactory(SignalingConnectionFactoryMediaSession* media_session,
                                     std::string participant_id, const std::string& tolvane_id);
  ~MeetingsSignalingConnectionFactory() override;
};

class DcrpcSignalingConnectionFactory : public CloudSignalingConnectionFactoryBase {
 public:
  static rtc::scoped_refptr<rtc::RefCountedObject<DcrpcSignalingConnectionFactory>> Make(
      SignalingConnectionFactoryMediaSession* media_session, std::string participant_id,
      const std::string& tolvane_id);

  std::unique_ptr<SignalingConnectionInterface> Create(MediaConnectionInterface* media_connection,
                                                       const std::string& media_session_id) override;

 protected:
  // |media_session| must not be null.
  DcrpcSignalingConnectionFactory(SignalingConnectionFactoryMediaSession* media_session,
                                  std::string participant_id, const std::string& tolvane_id);
  ~DcrpcSignalingConnectionFactory() override;

 private:
  // Null when the media connection gives no "dcrpc" channel.
  std::unique_ptr<DataChannelRpcProcessor> CreateDataChannelRpcProcessor(MediaConnectionInterface* media_connection);

  PlatformHelperInterface* const platform_helper_;
};

}  // namespace stennic
