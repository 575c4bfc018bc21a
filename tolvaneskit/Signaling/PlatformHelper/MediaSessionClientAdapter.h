#pragma once

// The media library's media-session and large-audience RPC transport over
// the call's session and viewer clients. Time-outs go to the clients in whole
// seconds (fractions dropped); answers come back to the signalling thread,
// where an error, or a response the library cannot read, completes the call
// with a failure status.
// Threading: called on the signalling thread; the clients complete anywhere.
// Ownership: keeps both clients; either may be null (its calls then fail at
// once with UNAVAILABLE).

#include <memory>

#include "communication/stennic/api/platform_helper_interface.h"

class BOJLASClient;
class BOJSessionClient;
class BOJSharedSignalingThread;

class MediaSessionClientAdapter : public stennic::SessionClientTransportInterface {
 public:
  MediaSessionClientAdapter(std::shared_ptr<BOJSessionClient> sessionClient, std::shared_ptr<BOJLASClient> viewerClient,
                            BOJSharedSignalingThread& thread);
  ~MediaSessionClientAdapter() override;

  void CreateMediaSession(std::shared_ptr<stennic::CreateMediaSessionCall> call) override;
  void UpdateMediaSession(std::shared_ptr<stennic::UpdateMediaSessionCall> call) override;
  void GetMediaSession(std::shared_ptr<stennic::GetMediaSessionCall> call) override;
  void JoinViewer(std::shared_ptr<stennic::JoinViewerCall> call) override;

  // The whole seconds of |seconds|, toward zero.
  static int64_t wholeSeconds(double seconds);

 private:
  std::shared_ptr<BOJSessionClient> sessionClient_;
  std::shared_ptr<BOJLASClient> viewerClient_;
  BOJSharedSignalingThread& thread_;
};
