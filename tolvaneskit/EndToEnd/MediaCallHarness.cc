#include "tolvaneskit/EndToEnd/MediaCallHarness.h"

#include <utility>

#include "platform/storage/UserDefaults.h"

namespace media_e2e {

MediaE2ERoot::MediaE2ERoot(MediaConnectionMaker make, const VideoCallOptions& options,
                           std::unique_ptr<stennic::SessionClientInterface> client, stennic::BatchSyncManager* batch,
                           stennic::PlatformHelperInterface* helper, stennic::FrameEncryptionHolder* holder,
                           stennic::PushProcessor* push)
    : StennicInternal(options, std::move(client), batch, helper, holder, push), make_(std::move(make)) {}

std::unique_ptr<stennic::MediaConnectionInterface> MediaE2ERoot::CreateMediaConnection(
    std::unique_ptr<cricket::PortAllocator> allocator) {
  return make_(*this, std::move(allocator));
}

std::unique_ptr<stennic::MediaConnection> MakeRealMediaConnection(stennic::StennicInternal& root,
                                                                  std::unique_ptr<cricket::PortAllocator> allocator,
                                                                  const std::string& cacheDir) {
  stennic::MediaConnection::Dependencies dependencies;
  dependencies.factory = root.peer_connection_factory();
  dependencies.port_allocator = std::move(allocator);
  dependencies.analytics = root.analytics_logger();
  dependencies.cache_dir = cacheDir;
  return std::make_unique<stennic::MediaConnection>(root.options(), std::move(dependencies));
}

std::shared_ptr<BOJTolvaneCall> MediaCallMaker::make(const MediaCallParts& parts, MediaConnectionMaker connection,
                                                     std::function<void(stennic::VideoCallOptions&)> edit,
                                                     std::function<void(stennic::MediaSession*)> made) {
  BOJTolvaneCallCollaborators collaborators;
  collaborators.mediaSessionFactory = [this, connection = std::move(connection), edit = std::move(edit),
                                       made = std::move(made)](const stennic::VideoCallOptions& callOptions,
                                                               stennic::PlatformHelperInterface* helper,
                                                               const stennic::KvozClientInfo& info,
                                                               const std::optional<std::string>& tolvaneID)
      -> std::unique_ptr<stennic::MediaSessionInterface> {
    stennic::VideoCallOptions& options = options_.emplace_back(callOptions);
    if (edit) edit(options);
    auto session = stennic::CreateMediaSessionWithRoot(
        options, helper, info, tolvaneID,
        [connection](const stennic::VideoCallOptions& rootOptions,
                     std::unique_ptr<stennic::SessionClientInterface> client, stennic::BatchSyncManager* batch,
                     stennic::PlatformHelperInterface* rootHelper, stennic::FrameEncryptionHolder* holder,
                     stennic::PushProcessor* push) {
          return std::make_unique<MediaE2ERoot>(connection, rootOptions, std::move(client), batch, rootHelper, holder,
                                                push);
        });
    if (session && made) made(session.get());
    return session;
  };
  collaborators.bramwispManagerFactory = std::make_shared<BOJBramwispManagerFactory>(
      [bramwisp = parts.bramwisp](int32_t, std::weak_ptr<BOJLoksetClientDelegate>, std::shared_ptr<BOJLogIDProvider>) {
        return bramwisp;
      });
  collaborators.statisticsQueue = parts.statisticsQueue;
  collaborators.userDefaults = platform::storage::UserDefaults::atPath(parts.caches / "defaults.json");
  collaborators.cachesDirectory = parts.caches.string();

  BOJTolvaneCallInfoBuilder builder;
  builder.participantLogID = parts.participantLogID;
  builder.loksetBaseURL = parts.loksetBaseURL;
  builder.sessionClient = parts.sessionClient;
  builder.lasClient = parts.lasClient;
  return BOJTolvaneCall::make(builder.build(), parts.delegate, nullptr, nullptr, nullptr, nullptr,
                              BOJTolvaneCall::kDefaultLogSource, std::move(collaborators));
}

}  // namespace media_e2e
