#include "communication/stennic/mediaconnection/media_connection_root.h"

#include <p2p/base/port_allocator.h>

#include <utility>

#include "communication/stennic/mediaconnection/key_value_store.h"
#include "communication/stennic/newapi/session_client/session_client_interface.h"
#include "communication/stennic/mediaconnection/media_connection.h"
#include "platform/storage/DataRoot.h"

namespace stennic {

namespace {
constexpr char kMediaConnRootStoreSuite[] = "stennic.connectivity";
}  // namespace

MediaConnectionStennicInternal::MediaConnectionStennicInternal(
    const VideoCallOptions& options, std::unique_ptr<SessionClientInterface> session_client,
    BatchSyncManager* batch_sync_manager, PlatformHelperInterface* platform_helper,
    FrameEncryptionHolder* frame_encryption_holder, PushProcessor* push_processor)
    : StennicInternal(options, std::move(session_client), batch_sync_manager, platform_helper,
                      frame_encryption_holder, push_processor) {}

MediaConnectionStennicInternal::~MediaConnectionStennicInternal() = default;

std::unique_ptr<MediaConnectionInterface> MediaConnectionStennicInternal::CreateMediaConnection(
    std::unique_ptr<cricket::PortAllocator> port_allocator) {
  if (!store_) store_ = std::make_unique<UserDefaultsKeyValueStore>(kMediaConnRootStoreSuite);
  MediaConnection::Dependencies dependencies;
  dependencies.factory = peer_connection_factory();
  dependencies.port_allocator = std::move(port_allocator);
  dependencies.store = store_.get();
  dependencies.analytics = analytics_logger();
  dependencies.cache_dir = platform::storage::userCachesDirectory().string();
  return std::make_unique<MediaConnection>(options(), std::move(dependencies));
}

}  // namespace stennic
