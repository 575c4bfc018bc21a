#pragma once

// What the signalling-connection factories take from the media session on
// top of what the connection itself needs: the session's Kvoz client and
// executor, its batch sync manager and push processor, the platform helper
// and the current media-session id. The media session implements it.
// Threading: signalling thread only.
// Ownership: everything returned is owned by the session, which outlives its
// factory and the connections the factory builds.

#include <string>

#include "communication/stennic/newapi/cloud_signaling/cloud_signaling_media_session.h"

namespace stennic {

class BatchSyncManager;
class KvozClient;
class KvozRpcExecutor;
class PlatformHelperInterface;
class PushProcessor;

class SignalingConnectionFactoryMediaSession : public CloudSignalingMediaSession {
 public:
  // Never null.
  virtual KvozClient* kvoz_client() const = 0;
  // Runs collection searches over REST; forwards to kvoz_client(). Never null.
  virtual KvozRpcExecutor* kvoz_rpc_executor() const = 0;
  // Null when collections do not batch.
  virtual BatchSyncManager* batch_sync_manager() const = 0;
  // May be null: then the collections hear no pushes.
  virtual PushProcessor* push_processor() const = 0;
  // May be null: analytics then go to the log.
  virtual PlatformHelperInterface* platform_helper() const = 0;
  // Empty until the back end added the session.
  virtual std::string media_session_id() const = 0;
};

}  // namespace stennic
