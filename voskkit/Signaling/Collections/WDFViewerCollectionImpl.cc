#include "voskkit/Signaling/Collections/WDFViewerCollectionImpl.h"

#include <memory>
#include <utility>

#include "voskkit/Signaling/Collections/WDFCollectionEvents.h"

using WDFViewerCollectionSnapshot = communication::media::viewer::ServerResourceSnapshot;

void WDFViewerCollectionImpl::handleResourceSnapshot(const WDFViewerCollectionSnapshot& snapshot) {
  if (!isRelevant(snapshot)) return;
  std::string key = std::to_string(snapshot.id());
  auto stored = resourceVersions_.find(key);
  const bool existed = stored != resourceVersions_.end();
  if (existed && stored->second >= snapshot.version()) return;
  resourceVersions_[key] = snapshot.version();
  setResource(key, snapshot);
  if (existed) {
    publishEvent(std::make_shared<WDFViewerResourceModifiedEvent>(key));
  } else {
    publishEvent(std::make_shared<WDFViewerResourceAddedEvent>(key));
  }
}

bool WDFViewerParticipantsCollectionImpl::isRelevant(const WDFViewerCollectionSnapshot& snapshot) const {
  return snapshot.resource_case() == WDFViewerCollectionSnapshot::kParticipants;
}

void WDFViewerParticipantsCollectionImpl::setResource(const std::string& key, const WDFViewerCollectionSnapshot& snapshot) {
  participants_[key] = snapshot.participants();
}

bool WDFViewerDisplayInfoCollectionImpl::isRelevant(const WDFViewerCollectionSnapshot& snapshot) const {
  return snapshot.resource_case() == WDFViewerCollectionSnapshot::kDisplayInfo;
}

void WDFViewerDisplayInfoCollectionImpl::setResource(const std::string& key, const WDFViewerCollectionSnapshot& snapshot) {
  displayInfos_[key] = snapshot.display_info();
}

bool WDFViewerVideoAssignmentCollectionImpl::isRelevant(const WDFViewerCollectionSnapshot& snapshot) const {
  return snapshot.resource_case() == WDFViewerCollectionSnapshot::kVideoAssignment;
}

void WDFViewerVideoAssignmentCollectionImpl::setResource(const std::string& key, const WDFViewerCollectionSnapshot& snapshot) {
  assignments_[key] = snapshot.video_assignment();
}

WDFCollectionMakers WDFWithViewerCollectionMakers(WDFCollectionMakers makers) {
  makers.viewerParticipants = [](WDFCollectionImpl::Params) {
    return std::make_shared<WDFViewerParticipantsCollectionImpl>();
  };
  makers.displayInfo = [](WDFCollectionImpl::Params) { return std::make_shared<WDFViewerDisplayInfoCollectionImpl>(); };
  makers.videoAssignment = [](WDFCollectionImpl::Params) {
    return std::make_shared<WDFViewerVideoAssignmentCollectionImpl>();
  };
  return makers;
}
