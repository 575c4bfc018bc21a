#include "orvandakit/Services/MeetingSpaceMonitor/MeetingSpaceMonitorImpl.h"

#include <utility>

#include "app/Logging/EUKLog.h"
#include "app/ServiceRegistry/SRLBindingsModule.h"
#include "voskkit/Signaling/WDFCollections.h"

MeetingSpaceMonitorImpl::MeetingSpaceMonitorImpl(std::shared_ptr<WDFSpaceCollection> spaceCollection,
                                                 MeetingSpaceDialInLookup dialInLookup,
                                                 platform::dispatch::QueuePtr mainQueue)
    : spaceCollection_(std::move(spaceCollection)),
      dialInLookup_(std::move(dialInLookup)),
      mainQueue_(mainQueue ? std::move(mainQueue) : platform::dispatch::DispatchQueue::main()) {}

std::shared_ptr<MeetingSpaceMonitorImpl> MeetingSpaceMonitorImpl::create(
    std::shared_ptr<WDFSpaceCollection> spaceCollection, MeetingSpaceDialInLookup dialInLookup,
    platform::dispatch::QueuePtr mainQueue) {
  auto monitor =
      std::make_shared<MeetingSpaceMonitorImpl>(std::move(spaceCollection), std::move(dialInLookup), std::move(mainQueue));
  monitor->takeCurrentResource();
  monitor->registerForEvents();
  return monitor;
}

void MeetingSpaceMonitorImpl::takeCurrentResource() {
  if (!spaceCollection_) return;
  WDFMeetingSpaceRef resource = spaceCollection_->resource();
  // Without a resource the previous value stays.
  if (!resource) return;
  setMeetingSpace(MeetingSpace(resource));
  updatePSTNDialInfo();
}

void MeetingSpaceMonitorImpl::registerForEvents() {
  if (!spaceCollection_) return;
  std::weak_ptr<MeetingSpaceMonitorImpl> weakSelf = weak_from_this();
  auto handler = [weakSelf](const char* line) {
    return [weakSelf, line](const std::shared_ptr<PSObject>&, const PSEventRef&) {
      EUK_LOG_INFO("%@", std::string(line));
      if (auto self = weakSelf.lock()) self->takeCurrentResource();
    };
  };
  spaceCollection_->addSubscriber(shared_from_this(), WDFCollectionResourcesAddedEvent::staticEventClass(),
                                  handler("MeetingSpaceMonitorImpl: Received WDFCollectionResourcesAddedEvent"));
  spaceCollection_->addSubscriber(shared_from_this(), WDFCollectionResourcesModifiedEvent::staticEventClass(),
                                  handler("MeetingSpaceMonitorImpl: Received WDFCollectionResourcesModifiedEvent"));
  spaceCollection_->addSubscriber(shared_from_this(), WDFMeetingSpaceResolvedEvent::staticEventClass(),
                                  handler("MeetingSpaceMonitorImpl: Received WDFMeetingSpaceResolvedEvent"));
}

void MeetingSpaceMonitorImpl::setMeetingSpace(MeetingSpace space) {
  ++spaceGeneration_;
  meetingSpace_ = std::move(space);
  // Stored first, so a subscriber reading meetingSpace() sees this value.
  publishEvent(std::make_shared<const MeetingSpaceUpdatedEvent>(*meetingSpace_));
}

void MeetingSpaceMonitorImpl::updatePSTNDialInfo() {
  if (!meetingSpace_ || !meetingSpace_->pstnInfo || !dialInLookup_) return;
  std::weak_ptr<MeetingSpaceMonitorImpl> weakSelf = weak_from_this();
  const uint64_t generation = spaceGeneration_;
  const platform::dispatch::QueuePtr queue = mainQueue_;
  dialInLookup_(*meetingSpace_->pstnInfo, [weakSelf, generation, queue](std::optional<PSTNDialInfo> dialInfo) {
    // The lookup answers on its data source's thread; the stored space is
    // only touched on the main queue.
    queue->async([weakSelf, generation, dialInfo = std::move(dialInfo)]() mutable {
      if (auto self = weakSelf.lock()) self->applyDialInAnswer(generation, std::move(dialInfo));
    });
  });
}

void MeetingSpaceMonitorImpl::applyDialInAnswer(uint64_t generation, std::optional<PSTNDialInfo> dialInfo) {
  if (!meetingSpace_) return;
  if (generation != spaceGeneration_) {
    // The answer was chosen for an older space; writing it into the newer
    // one would replace that space's own dial-in number with a stale one.
    EUK_LOG_INFO("MeetingSpaceMonitorImpl: dropped PSTN dial info of an older meeting space");
    return;
  }
  EUK_LOG_INFO("MeetingSpaceMonitorImpl: created location smarts PSTN dial info");
  meetingSpace_->pstnInfo = std::move(dialInfo);
  publishEvent(std::make_shared<const MeetingSpaceUpdatedEvent>(*meetingSpace_));
}

void TUOAddMeetingSpaceMonitorBindings(SRLBindingsModuleBuilder& builder) {
  builder.bind<MeetingSpaceMonitor, MeetingSpaceMonitorImpl>();
}
