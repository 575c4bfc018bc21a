#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "app/ServiceRegistry/SRLBindings.h"
#include "platform/storage/NotificationCenter.h"
#include "qem/Libraries/Async/Channel/QEMChannel.h"
#include "qem/Libraries/Async/Channel/QEMDispatchSourceTimer.h"
#include "qem/Services/BadgeCountCache/QEMBadgeCountCache.h"
#include "qem/Services/BadgeCountCache/QEMBadgeCountCacheDeps.h"

class SRLBindingsModuleBuilder;

struct QEMBadgeCountCacheImplOptions {
  // -1: no counters.
  int32_t logSource = -1;
  static std::shared_ptr<QEMBadgeCountCacheImplOptions> initWithLogSource(int32_t logSource) {
    auto options = std::make_shared<QEMBadgeCountCacheImplOptions>();
    options->logSource = logSource;
    return options;
  }
};

// One unread count per signed-in account, from three sources of rising
// precedence (the batched fetch, push payloads, the guests' own counts); the
// sum over the active accounts goes to the application icon when the app
// enters the background, but only when every account got a fresh value in
// this foreground period.
class QEMBadgeCountCacheImpl : public QEMBadgeCountCache,
                               public QEMProtectedBadgeCountCache,
                               public std::enable_shared_from_this<QEMBadgeCountCacheImpl> {
 public:
  // The batching delay of fetch requests.
  static constexpr double kFetchBatchInterval = 0.5;

  // Active at once: flushes, requests a fetch and subscribes.
  static std::shared_ptr<QEMBadgeCountCacheImpl> initWithBadgeCountCacheDeps(
      std::shared_ptr<const QEMBadgeCountCacheDeps> deps, std::shared_ptr<const QEMBadgeCountCacheImplOptions> options);

  int64_t badgeCountForAccountID(const EUKAccountIDRef& accountID) const override;
  void APNSDidSendBadgeCountValue(uint64_t value, const EUKAccountIDRef& accountID) override;
  void applicationRegisteredForNotifications() override;

  // Application notifications.
  void maybeRefreshCache();
  void applicationDidEnterBackground();

  bool cacheIsActive() const { return cacheIsActive_; }
  EUKAccountIDRef foregroundAccountID() const { return foregroundAccountID_; }
  std::optional<QEMBadgeCount> entryForAccountID(const EUKAccountIDRef& accountID) const;
  // Called by the timer.
  void fetchWembaBadgeCounts();

 private:
  QEMBadgeCountCacheImpl() = default;

  void flush();
  void fetchWembaBadgeCountsBatched();
  void setUpAccountsSubscription();
  void tearDownAccountsSubscription();
  void onAccountListUpdated(const PHSMessage& message);
  void onForegroundAccountsChanged(const std::vector<OIVAccountRef>& accounts);
  void onSharedLayerBadgeCountChanged(const PHSMessage& message);
  void onIMAPAccountBadgeCountChanged(const PHSMessage& message);
  void subscribeToIMAPAccountBadgeChanges();
  std::vector<std::shared_ptr<QEMGuestBadgeService>> guestBadgeServicesForAccountID(const EUKAccountIDRef& account) const;
  int64_t sharedLayerBadgeCountValueForAccountID(const EUKAccountIDRef& account) const;
  void refreshSharedLayerBadgeCountForAccountID(const EUKAccountIDRef& account);
  void markSharedLayerBadgeCountDirtyForAccountID(const EUKAccountIDRef& account);
  void onBadgeCountReceivedWithValue(uint64_t value, int64_t source, const EUKAccountIDRef& account);
  void updateApplicationIconBadge();
  void incrementCounter(const char* name);

  struct AccountHash {
    size_t operator()(const EUKAccountIDRef& a) const { return a ? a->hash() : 0; }
  };
  struct AccountEqual {
    bool operator()(const EUKAccountIDRef& a, const EUKAccountIDRef& b) const { return SRLScopeTagsEqual(a, b); }
  };

  std::shared_ptr<const QEMBadgeCountCacheDeps> deps_;
  EUKAccountIDRef foregroundAccountID_;
  std::shared_ptr<QEMSelectorChannel> accountListUpdatedChannel_;
  std::shared_ptr<QEMSelectorChannel> foregroundAccountBadgeCountChangedChannel_;
  std::shared_ptr<QEMSelectorChannel> imapAccountBadgeCountChangedChannel_;
  bool cacheIsActive_ = false;
  mutable std::mutex mapMutex_;
  std::unordered_map<EUKAccountIDRef, QEMBadgeCount, AccountHash, AccountEqual> accountBadgeCountMap_;
  std::shared_ptr<QEMDispatchSourceTimer> fetchWembaBadgeCountTimer_;
  std::shared_ptr<qem_badge_deps::YIQBramwispLogger> bramwispLogger_;
  std::vector<platform::storage::NotificationObserverToken> observers_;
};

SRL_CONFIGURED_IMPLEMENTATION(QEMBadgeCountCacheImpl, QEMBadgeCountCacheImplOptions, false, SRLScopeTypeApplication,
                              SRLLifetimeMemoized, QEMBadgeCountCache, QEMProtectedBadgeCountCache) {
  return QEMBadgeCountCacheImpl::initWithBadgeCountCacheDeps(
      std::make_shared<QEMBadgeCountCacheDepsImpl>(context.registry().weak_from_this()), context.configuration());
}

// Binds the cache to both interfaces. |options| (optional) carry the log
// source of its counters.
void QEMAddBadgeCountCacheBindings(SRLBindingsModuleBuilder& builder,
                                   std::shared_ptr<QEMBadgeCountCacheImplOptions> options = nullptr);
