#include "qem/Services/BadgeCountCache/QEMBadgeCountCacheImpl.h"

#include <algorithm>

#include "app/Dispatch/QEMDispatch.h"
#include "app/Logging/EUKLog.h"
#include "app/ServiceRegistry/SRLBindingsModule.h"
#include "qem/Libraries/UI/QEMGuestBadgeCountChangedEvent.h"
#include "qem/QEMHostLogMetadata.h"
#include "qem/Services/AppStateManager/QEMAppStateManager.h"

using qem_badge_deps::EUKExternalEmailAccountID;
using qem_badge_deps::QEMMultiUserBadgeCounts;

#define QEM_BADGE_LOG(level, format, ...) \
  EUK_LOG_WITH_METADATA((level), QEMHostLogMetadata(), format __VA_OPT__(, ) __VA_ARGS__)

namespace {

constexpr char kClientRequestCounter[] = "ios/fetch_multi_user_badge_count_client_request.count";
constexpr char kServerRequestCounter[] = "ios/fetch_multi_user_badge_count_server_request.count";
constexpr char kDifferentCountCounter[] = "ios/badge_notification_different_count.count";

bool isExternalEmailAccount(const EUKAccountIDRef& account) {
  return dynamic_cast<const EUKExternalEmailAccountID*>(account.get()) != nullptr;
}

std::string describe(const EUKAccountIDRef& account) { return account ? account->description() : "(null)"; }

// The event a guest sends; null for anything else.
std::shared_ptr<const QEMGuestBadgeCountChangedEvent> badgeEvent(const PHSMessage& message) {
  if (auto* e = std::any_cast<std::shared_ptr<QEMGuestBadgeCountChangedEvent>>(&message)) return *e;
  if (auto* e = std::any_cast<std::shared_ptr<const QEMGuestBadgeCountChangedEvent>>(&message)) return *e;
  return nullptr;
}

const OIVAccountListUpdatedEvent* accountListEvent(const PHSMessage& message) {
  return OIVAccountListUpdatedEventFromMessage(message);
}

}  // namespace

std::string QEMBadgeCountSourceLogName(int64_t source) {
  switch (source) {
    case QEMBadgeCountSourceUnknown:
      return "Unknown";
    case QEMBadgeCountSourceWemba:
      return "Wemba";
    case QEMBadgeCountSourceAPNS:
      return "APNS";
    default:
      return "Shared Layer";
  }
}

std::string QEMBadgeCount::description() const {
  return "QEMBadgeCount value: " + std::to_string(value) + ", source: " + std::to_string(source) +
         ", dirty: " + (dirty ? "YES" : "NO") +
         ", canBeWrittenToApplicationIcon: " + (canBeWrittenToApplicationIcon ? "YES" : "NO");
}

std::shared_ptr<QEMBadgeCountCacheImpl> QEMBadgeCountCacheImpl::initWithBadgeCountCacheDeps(
    std::shared_ptr<const QEMBadgeCountCacheDeps> deps, std::shared_ptr<const QEMBadgeCountCacheImplOptions> options) {
  auto cache = std::shared_ptr<QEMBadgeCountCacheImpl>(new QEMBadgeCountCacheImpl());
  cache->deps_ = std::move(deps);
  if (options && options->logSource != -1 && cache->deps_) {
    if (auto provider = cache->deps_->bramwispLoggerProvider(EUKNoAccountID::sharedInstance())) {
      cache->bramwispLogger_ = provider->loggerWithLogSource(options->logSource);
    }
  }
  std::weak_ptr<QEMBadgeCountCacheImpl> weak = cache;
  cache->fetchWembaBadgeCountTimer_ = QEMDispatchSourceTimer::initWithInterval(
      kFetchBatchInterval, false, QEMDispatch::hostInstance()->userInitiatedQueue(), [weak] {
        if (auto self = weak.lock()) self->fetchWembaBadgeCounts();
      });

  auto& center = platform::storage::NotificationCenter::defaultCenter();
  auto main = QEMDispatch::hostInstance()->mainQueue();
  cache->observers_.push_back(center.addObserver(kQEMApplicationDidBecomeActiveNotification, nullptr, main,
                                                 [weak](const platform::storage::Notification&) {
                                                   if (auto self = weak.lock()) self->maybeRefreshCache();
                                                 }));
  cache->observers_.push_back(center.addObserver(platform::storage::kApplicationDidEnterBackgroundNotification,
                                                 nullptr, main, [weak](const platform::storage::Notification&) {
                                                   if (auto self = weak.lock()) self->applicationDidEnterBackground();
                                                 }));
  cache->imapAccountBadgeCountChangedChannel_ = QEMSelectorChannel::mainQueueDeliveryChannelWithTarget(
      cache, &QEMBadgeCountCacheImpl::onIMAPAccountBadgeCountChanged);
  cache->maybeRefreshCache();
  return cache;
}

int64_t QEMBadgeCountCacheImpl::badgeCountForAccountID(const EUKAccountIDRef& accountID) const {
  std::lock_guard lock(mapMutex_);
  auto it = accountBadgeCountMap_.find(accountID);
  return it == accountBadgeCountMap_.end() ? -1 : static_cast<int64_t>(it->second.value);
}

std::optional<QEMBadgeCount> QEMBadgeCountCacheImpl::entryForAccountID(const EUKAccountIDRef& accountID) const {
  std::lock_guard lock(mapMutex_);
  auto it = accountBadgeCountMap_.find(accountID);
  if (it == accountBadgeCountMap_.end()) return std::nullopt;
  return it->second;
}

void QEMBadgeCountCacheImpl::maybeRefreshCache() {
  if (cacheIsActive_) return;
  cacheIsActive_ = true;
  QEM_BADGE_LOG(EUKLogLevelInfo, "Flushing and refreshing cache.");
  flush();
  fetchWembaBadgeCountsBatched();
  setUpAccountsSubscription();
  subscribeToIMAPAccountBadgeChanges();
}

void QEMBadgeCountCacheImpl::flush() {
  // Values stay, so queries still answer the last count.
  std::lock_guard lock(mapMutex_);
  for (auto& [account, entry] : accountBadgeCountMap_) {
    entry.canBeWrittenToApplicationIcon = false;
    entry.dirty = true;
  }
}

void QEMBadgeCountCacheImpl::incrementCounter(const char* name) {
  if (!bramwispLogger_) return;
  auto counters = std::make_shared<qem_badge_deps::YIQBramwispCounters>();
  counters->incrementCounterWithName(name, 1);
  bramwispLogger_->logCounters(counters);
}

void QEMBadgeCountCacheImpl::fetchWembaBadgeCountsBatched() {
  incrementCounter(kClientRequestCounter);
  // Pending: requests within the interval share one fetch.
  fetchWembaBadgeCountTimer_->start();
}

void QEMBadgeCountCacheImpl::fetchWembaBadgeCounts() {
  incrementCounter(kServerRequestCounter);
  auto service = deps_ ? deps_->hostZintraNotificationsService() : nullptr;
  auto promise = service ? service->fetchMultiUserBadgeCounts() : nullptr;
  if (!promise) return;
  std::weak_ptr<QEMBadgeCountCacheImpl> weak = weak_from_this();
  promise->withQueueOnSuccessOnFailure(
      QEMDispatch::hostInstance()->mainQueue(),
      [weak](const std::any& value) -> std::any {
        auto self = weak.lock();
        if (!self) return value;
        QEM_BADGE_LOG(EUKLogLevelInfo, "Successfully fetched multi user badge counts.");
        if (auto* counts = std::any_cast<QEMMultiUserBadgeCounts>(&value)) {
          for (const auto& [account, count] : *counts) {
            if (!account) continue;
            if (count < 0) {
              // A negative count from the server is not a count.
              QEM_BADGE_LOG(EUKLogLevelError, "Ignoring fetched badge count %lld for %@", static_cast<long long>(count),
                            describe(account));
              continue;
            }
            self->onBadgeCountReceivedWithValue(static_cast<uint64_t>(count), QEMBadgeCountSourceWemba, account);
          }
        }
        return value;
      },
      [](const Error& error) -> std::optional<Error> {
        QEM_BADGE_LOG(EUKLogLevelError, "Failed to fetch multi user badge counts with status message \"%@\"",
                      error.localizedDescription());
        return error;
      });
}

void QEMBadgeCountCacheImpl::setUpAccountsSubscription() {
  auto accounts = deps_ ? deps_->accountsService() : nullptr;
  accountListUpdatedChannel_ =
      QEMSelectorChannel::mainQueueDeliveryChannelWithTarget(shared_from_this(), &QEMBadgeCountCacheImpl::onAccountListUpdated);
  if (!accounts) return;
  accounts->subscribeToAccountListUpdatesWithChannel(accountListUpdatedChannel_);
  onForegroundAccountsChanged(accounts->foregroundAccounts());
}

void QEMBadgeCountCacheImpl::tearDownAccountsSubscription() {
  if (accountListUpdatedChannel_) accountListUpdatedChannel_->invalidate();
  accountListUpdatedChannel_ = nullptr;
  onForegroundAccountsChanged({});
}

void QEMBadgeCountCacheImpl::onAccountListUpdated(const PHSMessage& message) {
  const auto* event = accountListEvent(message);
  if (!event) return;
  switch (event->type()) {
    case OIVAccountListUpdateTypeAccountsActivated:
      subscribeToIMAPAccountBadgeChanges();
      break;
    case OIVAccountListUpdateTypeAccountsDeactivated: {
      std::lock_guard lock(mapMutex_);
      for (const auto& account : event->accounts()) {
        if (account) accountBadgeCountMap_.erase(account->accountId());
      }
      break;
    }
    case OIVAccountListUpdateTypeForegroundAccountsChanged:
      onForegroundAccountsChanged(event->accounts());
      break;
    default:
      break;
  }
}

void QEMBadgeCountCacheImpl::onForegroundAccountsChanged(const std::vector<OIVAccountRef>& accounts) {
  if (accounts.size() > 1) {
    QEM_BADGE_LOG(EUKLogLevelFault, "Expected at most one foreground account.");
    return;
  }
  // Dropping the old channel ends its subscriptions.
  if (foregroundAccountBadgeCountChangedChannel_) foregroundAccountBadgeCountChangedChannel_->invalidate();
  foregroundAccountBadgeCountChangedChannel_ = QEMSelectorChannel::mainQueueDeliveryChannelWithTarget(
      shared_from_this(), &QEMBadgeCountCacheImpl::onSharedLayerBadgeCountChanged);

  auto previous = foregroundAccountID_;
  foregroundAccountID_ = accounts.empty() || !accounts.front() ? nullptr : accounts.front()->accountId();
  markSharedLayerBadgeCountDirtyForAccountID(previous);

  if (foregroundAccountID_ && !isExternalEmailAccount(foregroundAccountID_)) {
    for (const auto& service : guestBadgeServicesForAccountID(foregroundAccountID_)) {
      service->subscribeToBadgeCountChanges(foregroundAccountBadgeCountChangedChannel_);
    }
    refreshSharedLayerBadgeCountForAccountID(foregroundAccountID_);
  }
}

std::vector<std::shared_ptr<QEMGuestBadgeService>> QEMBadgeCountCacheImpl::guestBadgeServicesForAccountID(
    const EUKAccountIDRef& account) const {
  std::vector<std::shared_ptr<QEMGuestBadgeService>> services;
  auto availability = deps_ ? deps_->appAvailabilityService(account) : nullptr;
  if (!availability) return services;
  auto enabled = [&](int64_t app) { return availability->isFeatureEnabledForApp(QEMAppAvailabilityFeatureAppEnabled, app); };

  if (enabled(QEMAppIdentifierMail)) {
    auto badge = deps_->quiroGuestBadgeService(account);
    auto notifications = deps_->quiroGuestWembaNotificationsService(account);
    if (badge && notifications && notifications->shouldContributeToBadgeCount()) services.push_back(badge);
  }
  if (enabled(QEMAppIdentifierChat)) {
    auto notifications = deps_->chatGuestWembaNotificationsService(account);
    if (notifications && notifications->shouldContributeToBadgeCount()) {
      if (auto chat = deps_->chatGuestBadgeService(account)) services.push_back(chat);
      if (auto groups = deps_->groupsGuestBadgeService(account)) services.push_back(groups);
    }
  }
  if (enabled(QEMAppIdentifierMeetings)) {
    if (auto calls = deps_->callsGuestBadgeService(account)) services.push_back(calls);
  }
  return services;
}

int64_t QEMBadgeCountCacheImpl::sharedLayerBadgeCountValueForAccountID(const EUKAccountIDRef& account) const {
  int64_t total = 0;
  for (const auto& service : guestBadgeServicesForAccountID(account)) {
    int64_t count = service->badgeCount();
    if (count == -1) return -1;
    if (count < -1) {
      QEM_BADGE_LOG(EUKLogLevelFault, "Received unexpected badge count: %ld", static_cast<long>(count));
      return -1;
    }
    total += count;
  }
  return total;
}

void QEMBadgeCountCacheImpl::refreshSharedLayerBadgeCountForAccountID(const EUKAccountIDRef& account) {
  int64_t value = sharedLayerBadgeCountValueForAccountID(account);
  if (value == -1) {
    markSharedLayerBadgeCountDirtyForAccountID(account);
    return;
  }
  onBadgeCountReceivedWithValue(static_cast<uint64_t>(value), QEMBadgeCountSourceSharedLayer, account);
}

void QEMBadgeCountCacheImpl::markSharedLayerBadgeCountDirtyForAccountID(const EUKAccountIDRef& account) {
  if (!account || isExternalEmailAccount(account)) return;
  std::lock_guard lock(mapMutex_);
  auto it = accountBadgeCountMap_.find(account);
  if (it != accountBadgeCountMap_.end() && it->second.source == QEMBadgeCountSourceSharedLayer) it->second.dirty = true;
}

void QEMBadgeCountCacheImpl::onBadgeCountReceivedWithValue(uint64_t value, int64_t source,
                                                           const EUKAccountIDRef& account) {
  if (!account) return;
  QEM_BADGE_LOG(EUKLogLevelInfo, "Received badge count of %zd from %@ for %@", static_cast<size_t>(value),
                QEMBadgeCountSourceLogName(source), describe(account));
  std::lock_guard lock(mapMutex_);
  auto& entry = accountBadgeCountMap_[account];
  if (entry.dirty || source >= entry.source) {
    entry.value = value;
    entry.source = source;
    entry.dirty = false;
    entry.canBeWrittenToApplicationIcon = true;
  }
}

void QEMBadgeCountCacheImpl::onSharedLayerBadgeCountChanged(const PHSMessage& message) {
  auto event = badgeEvent(message);
  if (event && foregroundAccountID_ && SRLScopeTagsEqual(event->accountID(), foregroundAccountID_)) {
    refreshSharedLayerBadgeCountForAccountID(foregroundAccountID_);
  }
}

void QEMBadgeCountCacheImpl::onIMAPAccountBadgeCountChanged(const PHSMessage& message) {
  auto event = badgeEvent(message);
  if (event && event->accountID()) refreshSharedLayerBadgeCountForAccountID(event->accountID());
}

void QEMBadgeCountCacheImpl::subscribeToIMAPAccountBadgeChanges() {
  auto accounts = deps_ ? deps_->accountsService() : nullptr;
  if (!accounts) return;
  for (const auto& account : accounts->activeAccounts()) {
    if (!account || !isExternalEmailAccount(account->accountId())) continue;
    for (const auto& service : guestBadgeServicesForAccountID(account->accountId())) {
      service->subscribeToBadgeCountChanges(imapAccountBadgeCountChangedChannel_);
    }
    refreshSharedLayerBadgeCountForAccountID(account->accountId());
  }
}

void QEMBadgeCountCacheImpl::APNSDidSendBadgeCountValue(uint64_t value, const EUKAccountIDRef& accountID) {
  onBadgeCountReceivedWithValue(value, QEMBadgeCountSourceAPNS, accountID);
}

void QEMBadgeCountCacheImpl::applicationRegisteredForNotifications() {
  QEM_BADGE_LOG(EUKLogLevelInfo, "Marking foreground account badge count as dirty");
  markSharedLayerBadgeCountDirtyForAccountID(foregroundAccountID_);
  fetchWembaBadgeCountsBatched();
}

void QEMBadgeCountCacheImpl::updateApplicationIconBadge() {
  auto accounts = deps_ ? deps_->accountsService() : nullptr;
  auto active = accounts ? accounts->activeAccounts() : std::vector<OIVAccountRef>{};
  bool known = true;
  uint64_t total = 0;
  {
    std::lock_guard lock(mapMutex_);
    for (const auto& account : active) {
      auto it = account ? accountBadgeCountMap_.find(account->accountId()) : accountBadgeCountMap_.end();
      if (it == accountBadgeCountMap_.end() || !it->second.canBeWrittenToApplicationIcon) {
        known = false;
        break;
      }
      total += it->second.value;
    }
  }
  if (!known) {
    QEM_BADGE_LOG(EUKLogLevelInfo, "Unable to set application icon badge count");
    return;
  }
  QEM_BADGE_LOG(EUKLogLevelInfo, "Setting application icon badge count to %zd", static_cast<size_t>(total));
  auto icon = deps_ ? deps_->applicationIconBadge() : nullptr;
  if (!icon) return;
  if (icon->applicationIconBadgeNumber() != static_cast<int64_t>(total)) incrementCounter(kDifferentCountCounter);
  icon->setApplicationIconBadgeNumber(static_cast<int64_t>(total));
}

void QEMBadgeCountCacheImpl::applicationDidEnterBackground() {
  updateApplicationIconBadge();
  tearDownAccountsSubscription();
  cacheIsActive_ = false;
}

void QEMAddBadgeCountCacheBindings(SRLBindingsModuleBuilder& builder,
                                   std::shared_ptr<QEMBadgeCountCacheImplOptions> options) {
  builder.bind<QEMBadgeCountCache, QEMBadgeCountCacheImpl>();
  builder.bind<QEMProtectedBadgeCountCache, QEMBadgeCountCacheImpl>();
  if (options) {
    builder.addConfiguration<QEMBadgeCountCacheImpl>([options] { return options; });
  }
}
