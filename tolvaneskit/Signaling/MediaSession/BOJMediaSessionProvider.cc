#include "tolvaneskit/Signaling/MediaSession/BOJMediaSessionProvider.h"

#include "protos/wire/com/zintra/wolk/mediaengines/sdk/video_call_options.pb.h"

BOJMediaSessionProviderImpl::BOJMediaSessionProviderImpl(stennic::MediaSessionFactory factory)
    : factory_(std::move(factory)) {}

std::unique_ptr<stennic::MediaSessionInterface> BOJMediaSessionProviderImpl::get() {
  // Held for the whole call, so the three answers come from one delegate.
  std::shared_ptr<BOJMediaSessionProviderDelegate> delegate = delegate_.lock();
  if (!delegate || !factory_) return nullptr;
  stennic::VideoCallOptions options = delegate->options();
  stennic::PlatformHelperInterface* platformHelper = delegate->platformHelper();
  stennic::KvozClientInfo clientInfo = delegate->kvozClientInfo();
  return factory_(options, platformHelper, clientInfo, std::nullopt);
}
