#include "communication/stennic/mediaconnection/media_connection_root.h"

#include <gtest/gtest.h>
#include <p2p/base/port_allocator.h>
#include <rtc_base/thread.h>

#include <memory>

#include "communication/stennic/api/analytics_logger.h"
#include "communication/stennic/mediaconnection/key_value_store.h"
#include "communication/stennic/mediaconnection/media_connection.h"
#include "communication/stennic/newapi/session_client/session_client_interface.h"
#include "communication/stennic/push/push_processor.h"
#include "communication/stennic/testing/null_platform_helper.h"
#include "platform/rtc/testing/LogCapture.h"
#include "platform/storage/ScopedTemporaryHome.h"

namespace stennic {
namespace {

class MediaConnRootTestSessionClient : public SessionClientInterface {
 public:
  void CreateMediaSession(std::unique_ptr<KvozRpcInterface>, const MeetingId&) override {}
  void UpdateMediaSession(std::unique_ptr<KvozRpcInterface>) override {}
  void GetMediaSession(std::unique_ptr<KvozRpcInterface>) override {}
};

TEST(MediaConnectionRootTest, TheRootMakesRealConnections) {
  rtc::AutoThread signaling;
  platform::storage::ScopedTemporaryHome home;
  NullPlatformHelper helper;
  PushProcessor push(false);
  com::zintra::wolk::mediaengines::sdk::VideoCallOptions options;
  MediaConnectionStennicInternal root(options, std::make_unique<MediaConnRootTestSessionClient>(), nullptr, &helper,
                                      nullptr, &push);
  std::unique_ptr<MediaConnectionInterface> connection = root.CreateMediaConnection(nullptr);
  ASSERT_NE(dynamic_cast<MediaConnection*>(connection.get()), nullptr);
  // Without Setup the root has no factory yet: the connection says so.
  platform::rtc::LogCapture log;
  EXPECT_FALSE(connection->Initialize({}));
  EXPECT_EQ(log.Count("peer_connection_factory must be non-null!"), 1);
}

TEST(MediaConnectionRootTest, ConnectivityRecordOutlivesTheStore) {
  platform::storage::ScopedTemporaryHome home;
  {
    UserDefaultsKeyValueStore store("stennic.connectivity");
    store.SetBool(MediaConnection::kTlsFallbackUsedKey, true);
    store.SetInt(MediaConnection::kLastUsedNetworkTypeKey, 2);
  }
  UserDefaultsKeyValueStore store("stennic.connectivity");
  EXPECT_EQ(store.GetBool(MediaConnection::kTlsFallbackUsedKey), true);
  EXPECT_EQ(store.GetInt(MediaConnection::kLastUsedNetworkTypeKey), 2);
  EXPECT_EQ(store.GetInt(MediaConnection::kTlsFallbackUsedKey), std::nullopt);
  store.Remove(MediaConnection::kTlsFallbackUsedKey);
  EXPECT_EQ(UserDefaultsKeyValueStore("stennic.connectivity").GetBool(MediaConnection::kTlsFallbackUsedKey),
            std::nullopt);
}

}  // namespace
}  // namespace stennic
