#pragma once

// The media library root whose cloud connections are MediaConnections on
// its own peer-connection factory, with the connectivity record kept in a
// user-defaults suite and the event log confined to the caches directory.
// Threading and ownership as StennicInternal.

#include <memory>

#include "communication/stennic/root/stennic_internal.h"

namespace stennic {

class KeyValueStoreInterface;

class MediaConnectionStennicInternal : public StennicInternal {
 public:
  MediaConnectionStennicInternal(const VideoCallOptions& options, std::unique_ptr<SessionClientInterface> session_client,
                                 BatchSyncManager* batch_sync_manager /* may be null */,
                                 PlatformHelperInterface* platform_helper, FrameEncryptionHolder* frame_encryption_holder,
                                 PushProcessor* push_processor);
  ~MediaConnectionStennicInternal() override;

  std::unique_ptr<MediaConnectionInterface> CreateMediaConnection(
      std::unique_ptr<cricket::PortAllocator> port_allocator) override;

 private:
  std::unique_ptr<KeyValueStoreInterface> store_;
};

}  // namespace stennic
