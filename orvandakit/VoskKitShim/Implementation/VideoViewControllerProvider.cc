#include "orvandakit/VoskKitShim/Implementation/VideoViewControllerProvider.h"

#include <algorithm>
#include <utility>

#include "orvandakit/Services/Experiments/TUOExperimentsService.h"

VideoViewControllerProviderImpl::VideoViewControllerProviderImpl(int64_t capacity,
                                                                 std::shared_ptr<BOJTolvaneCalling> call,
                                                                 std::shared_ptr<TUOExperimentsService> experiments,
                                                                 LocalFactory localVideoViewControllerFactory,
                                                                 RemoteFactory remoteVideoViewControllerFactory)
    : capacity_(capacity),
      call_(std::move(call)),
      experiments_(std::move(experiments)),
      localVideoViewControllerFactory_(std::move(localVideoViewControllerFactory)),
      remoteVideoViewControllerFactory_(std::move(remoteVideoViewControllerFactory)) {
  localVideoViewController_ = makeLocalVideoViewController(false);
}

std::shared_ptr<VideoViewControllerProviderImpl> VideoViewControllerProviderImpl::makeForMeeting(
    std::shared_ptr<BOJTolvaneCalling> call, std::shared_ptr<TUOExperimentsService> experiments, Renderers renderers,
    int64_t capacity) {
  const bool useLocalDownstream = experiments && experiments->isCloudProcessingEnabled();
  LocalFactory local = [call, makeLocal = renderers.quartzLocal, useLocalDownstream](bool inBackground) {
    auto controller = makeLocal ? makeLocal(call, useLocalDownstream) : nullptr;
    if (controller) controller->setAllowsRenderingInBackground(inBackground);
    return controller;
  };
  RemoteFactory remote = [call, renderers, experiments](const std::string& participantID, bool inBackground) {
    const bool metal = !inBackground && experiments && experiments->isMetalRendererEnabled();
    const auto& make = metal ? renderers.metalRemote : renderers.quartzRemote;
    auto controller = make ? make(call, participantID) : nullptr;
    if (controller) controller->setAllowsRenderingInBackground(inBackground);
    return controller;
  };
  return std::make_shared<VideoViewControllerProviderImpl>(capacity, std::move(call), std::move(experiments),
                                                           std::move(local), std::move(remote));
}

std::shared_ptr<VideoViewController> VideoViewControllerProviderImpl::remoteVideoViewController(
    const std::string& participantID) {
  std::shared_ptr<VideoViewController> controller;
  if (auto cached = controllersMap_.find(participantID); cached != controllersMap_.end()) {
    controller = cached->second;
  } else {
    controller = makeRemoteVideoViewController(participantID, false);
  }
  // A controller that was not made, or a provider that may keep none, has
  // nothing to cache.
  if (!controller || capacity_ < 1) return controller;

  const std::string controllerID = controller->participantID();
  auto inList = std::find_if(controllers_.begin(), controllers_.end(),
                             [&](const auto& c) { return c->participantID() == controllerID; });
  if (inList != controllers_.end()) {
    controllers_.erase(inList);
  } else if (int64_t(controllers_.size()) >= capacity_) {
    controllersMap_.erase(controllers_.front()->participantID());
    controllers_.erase(controllers_.begin());
  }
  controllers_.push_back(controller);
  controllersMap_[participantID] = controller;
  return controller;
}

void VideoViewControllerProviderImpl::removeRemoteVideoViewController(const std::string& participantID) {
  auto cached = controllersMap_.find(participantID);
  if (cached == controllersMap_.end()) return;
  auto inList = std::find_if(controllers_.begin(), controllers_.end(),
                             [&](const auto& c) { return c->participantID() == participantID; });
  if (inList == controllers_.end()) return;
  controllersMap_.erase(cached);
  controllers_.erase(inList);
}

std::shared_ptr<VideoViewController> VideoViewControllerProviderImpl::makeLocalVideoViewController(
    bool allowsRenderingInBackground) {
  return localVideoViewControllerFactory_ ? localVideoViewControllerFactory_(allowsRenderingInBackground) : nullptr;
}

std::shared_ptr<VideoViewController> VideoViewControllerProviderImpl::makeRemoteVideoViewController(
    const std::string& participantID, bool allowsRenderingInBackground) {
  return remoteVideoViewControllerFactory_
             ? remoteVideoViewControllerFactory_(participantID, allowsRenderingInBackground)
             : nullptr;
}
