#include <vector>

#include "app/ServiceRegistry/SRLRegistry.h"
#include "flags/Marrowick/FlatFile/ZAVForegroundSessionScopeManager.h"
#include "platform/dispatch/DispatchQueue.h"
#include "platform/dispatch/DispatchSync.h"
#include "platform/storage/NotificationCenter.h"

using platform::dispatch::DispatchGroup;
using platform::dispatch::DispatchQueue;

struct ZAVForegroundSessionScopeManagerImpl::Impl {
  ZAVExperimentForegroundSessionIDRef foregroundSessionID = ZAVExperimentForegroundSessionIDImpl::sessionID();
  std::vector<std::weak_ptr<ZAVSessionUpdatesSubscriber>> subscribers;
  std::shared_ptr<DispatchQueue> ivarQueue =
      DispatchQueue::createSerial("com.zintramac.metrics.ZAVForegroundSessionScopeManagerImpl.ivarQueue");
  std::shared_ptr<DispatchQueue> sessionChangeSynchronizationQueue =
      DispatchQueue::createSerial("com.zintramac.metrics.ZAVForegroundSessionScopeManagerImpl.synchronizationQueue");
  std::shared_ptr<DispatchQueue> pubsubQueue =
      DispatchQueue::createConcurrent("com.zintramac.metrics.ZAVForegroundSessionScopeManagerImpl.pubsubQueue");
  // The operations already handed to the pubsub queue.
  DispatchGroup pubsubOperations;
  platform::storage::NotificationObserverToken backgroundObservation;
};

std::shared_ptr<ZAVForegroundSessionScopeManagerImpl> ZAVForegroundSessionScopeManagerImpl::create() {
  std::shared_ptr<ZAVForegroundSessionScopeManagerImpl> manager(new ZAVForegroundSessionScopeManagerImpl());
  std::weak_ptr<ZAVForegroundSessionScopeManagerImpl> weak = manager;
  manager->impl_->backgroundObservation = platform::storage::NotificationCenter::defaultCenter().addObserver(
      platform::storage::kApplicationDidEnterBackgroundNotification, nullptr, nullptr,
      [weak](const platform::storage::Notification&) {
        if (auto strong = weak.lock()) strong->applicationDidEnterBackground();
      });
  return manager;
}

ZAVForegroundSessionScopeManagerImpl::ZAVForegroundSessionScopeManagerImpl() : impl_(std::make_shared<Impl>()) {}

ZAVForegroundSessionScopeManagerImpl::~ZAVForegroundSessionScopeManagerImpl() {
  platform::storage::NotificationCenter::defaultCenter().removeObserver(impl_->backgroundObservation);
}

ZAVExperimentForegroundSessionIDRef ZAVForegroundSessionScopeManagerImpl::foregroundSessionID() {
  ZAVExperimentForegroundSessionIDRef result;
  impl_->ivarQueue->sync([&] { result = impl_->foregroundSessionID; });
  return result;
}

void ZAVForegroundSessionScopeManagerImpl::addSubscriber(const std::shared_ptr<ZAVSessionUpdatesSubscriber>& subscriber) {
  if (!subscriber) return;
  impl_->ivarQueue->sync([&] {
    auto& subscribers = impl_->subscribers;
    std::erase_if(subscribers, [](const auto& weak) { return weak.expired(); });
    subscribers.push_back(subscriber);
  });
}

void ZAVForegroundSessionScopeManagerImpl::applicationDidEnterBackground() { resetForegroundSessionID(); }

void ZAVForegroundSessionScopeManagerImpl::resetForegroundSessionID() {
  std::shared_ptr<Impl> impl = impl_;
  impl->sessionChangeSynchronizationQueue->sync([impl] {
    // The start notices of the last change go out before this one begins.
    impl->pubsubOperations.wait();

    ZAVExperimentForegroundSessionIDRef previousID;
    std::vector<std::shared_ptr<ZAVSessionUpdatesSubscriber>> subscribers;
    impl->ivarQueue->sync([&] {
      previousID = impl->foregroundSessionID;
      for (const auto& weak : impl->subscribers) {
        if (auto subscriber = weak.lock()) subscribers.push_back(subscriber);
      }
    });
    ZAVExperimentForegroundSessionIDRef newID = ZAVExperimentForegroundSessionIDImpl::sessionID();

    DispatchGroup closeNotices;
    for (const auto& subscriber : subscribers) {
      closeNotices.async(impl->pubsubQueue, [subscriber, previousID, newID] {
        subscriber->willCloseSessionWithPreviousID(previousID, newID);
      });
    }
    closeNotices.wait();

    impl->ivarQueue->sync([&] {
      if (auto registry = SRLRegistry::sharedInstance()) registry->removeScopesWithTag(previousID);
      impl->foregroundSessionID = newID;
    });

    for (const auto& subscriber : subscribers) {
      // The group lives in impl, and leaves after the block: the block holds
      // impl so that a manager gone meanwhile leaves no dangling group.
      impl->pubsubOperations.async(impl->pubsubQueue,
                                   [impl, subscriber, newID] { subscriber->didStartNewSessionWithID(newID); });
    }
  });
}
