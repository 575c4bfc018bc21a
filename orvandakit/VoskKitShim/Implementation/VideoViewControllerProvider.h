#pragma once

// The meeting's video view controllers: the local one made at creation and
// up to |capacity| remote ones in a least-recently-requested cache.
// Threading: one queue at a time (the user-interface queue); no locks.
// Ownership: the facade keeps one per meeting; it keeps the call, the
// experiments and every cached controller strongly.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "orvandakit/VoskKitShim/API/VideoViewControllerProvider.h"

class BOJTolvaneCalling;
class TUOExperimentsService;

class VideoViewControllerProviderImpl : public VideoViewControllerProvider {
 public:
  // The argument is allowsRenderingInBackground.
  using LocalFactory = std::function<std::shared_ptr<VideoViewController>(bool)>;
  using RemoteFactory = std::function<std::shared_ptr<VideoViewController>(const std::string& participantID, bool)>;

  // The call kit's renderers, until they land: Quartz local (the flag is
  // useLocalDownstreamWhenAvailable), Quartz remote and Metal remote.
  struct Renderers {
    std::function<std::shared_ptr<VideoViewController>(std::shared_ptr<BOJTolvaneCalling>, bool)> quartzLocal;
    std::function<std::shared_ptr<VideoViewController>(std::shared_ptr<BOJTolvaneCalling>, const std::string&)>
        quartzRemote;
    std::function<std::shared_ptr<VideoViewController>(std::shared_ptr<BOJTolvaneCalling>, const std::string&)>
        metalRemote;
  };
  static constexpr int64_t kMeetingCapacity = 50;

  // Makes the local controller at once (not rendering in background).
  VideoViewControllerProviderImpl(int64_t capacity, std::shared_ptr<BOJTolvaneCalling> call,
                                  std::shared_ptr<TUOExperimentsService> experiments,
                                  LocalFactory localVideoViewControllerFactory,
                                  RemoteFactory remoteVideoViewControllerFactory);

  // The facade's provider: the cloud-processing flag is read once, now; the
  // renderer flag on every remote controller made (Quartz whenever
  // background rendering is asked for).
  static std::shared_ptr<VideoViewControllerProviderImpl> makeForMeeting(
      std::shared_ptr<BOJTolvaneCalling> call, std::shared_ptr<TUOExperimentsService> experiments,
      Renderers renderers, int64_t capacity = kMeetingCapacity);

  int64_t capacity() const override { return capacity_; }
  int64_t controllerCount() const override { return int64_t(controllers_.size()); }
  std::shared_ptr<VideoViewController> localVideoViewController() const override { return localVideoViewController_; }
  std::shared_ptr<VideoViewController> remoteVideoViewController(const std::string& participantID) override;
  void removeRemoteVideoViewController(const std::string& participantID) override;
  std::shared_ptr<VideoViewController> makeLocalVideoViewController(bool allowsRenderingInBackground) override;
  std::shared_ptr<VideoViewController> makeRemoteVideoViewController(const std::string& participantID,
                                                                     bool allowsRenderingInBackground) override;

 private:
  const int64_t capacity_;
  std::shared_ptr<BOJTolvaneCalling> call_;
  std::shared_ptr<TUOExperimentsService> experiments_;
  LocalFactory localVideoViewControllerFactory_;
  RemoteFactory remoteVideoViewControllerFactory_;
  std::shared_ptr<VideoViewController> localVideoViewController_;
  // Least recently requested first; the same controllers as the map.
  std::vector<std::shared_ptr<VideoViewController>> controllers_;
  std::map<std::string, std::shared_ptr<VideoViewController>> controllersMap_;
};
