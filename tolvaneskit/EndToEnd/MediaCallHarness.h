#pragma once

// Calls through the kit's provider whose media session runs on the
// library's own root, but with a media connection the caller makes (a fake,
// or the real one against the local service's media peer on 127.0.0.1).
// Shared by the end-to-end tests and the join benchmark; no test framework.

#include <filesystem>
#include <functional>
#include <list>
#include <memory>
#include <string>

#include "communication/stennic/mediaconnection/media_connection.h"
#include "communication/stennic/newapi/media_session/media_session.h"
#include "communication/stennic/newapi/session_client/session_client_interface.h"
#include "communication/stennic/root/stennic_internal.h"
#include "platform/dispatch/DispatchQueue.h"
#include "tolvaneskit/Analytics/testing/FakeBramwispManager.h"
#include "tolvaneskit/Call/Object/BOJTolvaneCall.h"

namespace media_e2e {

// Makes the root's cloud media connection (the real one builds on the
// root's peer-connection factory).
using MediaConnectionMaker = std::function<std::unique_ptr<stennic::MediaConnectionInterface>(
    stennic::StennicInternal& root, std::unique_ptr<cricket::PortAllocator>)>;

// Everything of the library's own root but the media connection.
class MediaE2ERoot : public stennic::StennicInternal {
 public:
  MediaE2ERoot(MediaConnectionMaker make, const VideoCallOptions& options,
               std::unique_ptr<stennic::SessionClientInterface> client, stennic::BatchSyncManager* batch,
               stennic::PlatformHelperInterface* helper, stennic::FrameEncryptionHolder* holder,
               stennic::PushProcessor* push);

  std::unique_ptr<stennic::MediaConnectionInterface> CreateMediaConnection(
      std::unique_ptr<cricket::PortAllocator> allocator) override;

 private:
  MediaConnectionMaker make_;
};

// The real media connection, built as the production root builds it.
std::unique_ptr<stennic::MediaConnection> MakeRealMediaConnection(stennic::StennicInternal& root,
                                                                  std::unique_ptr<cricket::PortAllocator> allocator,
                                                                  const std::string& cacheDir);

// What a call needs besides its media session.
struct MediaCallParts {
  std::string participantLogID;
  std::string loksetBaseURL;
  std::shared_ptr<BOJLoksetClientDelegate> delegate;
  std::shared_ptr<FakeBramwispManager> bramwisp;
  platform::dispatch::QueuePtr statisticsQueue;
  std::filesystem::path caches;                      // defaults and caches go here
  std::shared_ptr<BOJSessionClient> sessionClient;  // may be null
  std::shared_ptr<BOJLASClient> lasClient;          // viewers only; may be null
};

// Makes such calls and keeps the options their sessions were made with
// (a session may hold on to them): it must outlive the calls.
class MediaCallMaker {
 public:
  // |edit| (may be empty) changes the call's media options; |made| (may be
  // empty) hears of each media session made, on the signalling thread.
  std::shared_ptr<BOJTolvaneCall> make(const MediaCallParts& parts, MediaConnectionMaker connection,
                                       std::function<void(stennic::VideoCallOptions&)> edit = nullptr,
                                       std::function<void(stennic::MediaSession*)> made = nullptr);

 private:
  std::list<stennic::VideoCallOptions> options_;
};

}  // namespace media_e2e
