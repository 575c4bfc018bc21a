#include "orvandakit/Services/UserExperimentsService/TUOUserExperimentsServiceImpl.h"

#include <unordered_map>

#include "accounts/core/Accounts/OIVAccount.h"
#include "accounts/core/Accounts/OIVAccountListUpdatedEvent.h"
#include "accounts/core/Accounts/OIVAccountsService.h"
#include "app/Logging/OIVErrorHandler.h"
#include "app/PubSub/PHSBlockChannel.h"
#include "app/ServiceRegistry/SRLBindingsModule.h"

using user_experiments_deps::TUOUserStableFlags;
using user_experiments_deps::TUOUserStableFlagsNoAccount;

namespace {

template <typename API>
std::shared_ptr<API> lookUp(SRLRegistry& registry, const SRLScopeTagSet& tags) {
  return std::static_pointer_cast<API>(registry.internalService(&SRLAPIRecord<API>, tags));
}

TUOUserExperimentsServiceImpl::FlagsProvider registryFlagsProvider(const EUKAccountIDRef& accountID) {
  return TUOUserExperimentsServiceImpl::FlagsProvider([accountID]() -> std::shared_ptr<TUOUserStableFlags> {
    auto registry = SRLRegistrySharedInstanceForProviders();
    if (!registry) return nullptr;
    if (accountID && accountID->isTumoAccountID()) {
      return lookUp<TUOUserStableFlags>(*registry, SRLScopeTagSetCreateWithOneTag(accountID));
    }
    return lookUp<TUOUserStableFlagsNoAccount>(*registry, SRLScopeTagSetCreateWithOneTag(EUKNoAccountID::sharedInstance()));
  });
}

}  // namespace

UserExperimentsServiceImplDepsImpl::UserExperimentsServiceImplDepsImpl(EUKAccountIDRef accountID,
                                                                       AccountsServiceInjector accountsServiceInjector,
                                                                       MarrowickManagerInjector marrowickManagerInjector)
    : accountID_(std::move(accountID)),
      accountsServiceInjector_(std::move(accountsServiceInjector)),
      marrowickManagerInjector_(std::move(marrowickManagerInjector)),
      lazyAccountsService_(accountsServiceInjector_),
      lazyMarrowickManager_(marrowickManagerInjector_) {}

TUOUserExperimentsServiceImpl::TUOUserExperimentsServiceImpl(EUKAccountIDRef accountID,
                                                             std::shared_ptr<UserExperimentsServiceImplDeps> deps)
    : TUOUserExperimentsServiceImpl(accountID, std::move(deps), registryFlagsProvider(accountID)) {}

TUOUserExperimentsServiceImpl::TUOUserExperimentsServiceImpl(EUKAccountIDRef accountID,
                                                             std::shared_ptr<UserExperimentsServiceImplDeps> deps,
                                                             FlagsProvider flagsProvider)
    : accountID_(std::move(accountID)), deps_(std::move(deps)), flagsProvider_(std::move(flagsProvider)) {}

bool TUOUserExperimentsServiceImpl::hasReadFlagsOnce() const {
  std::lock_guard lock(lock_);
  return hasReadFlagsOnce_;
}

bool TUOUserExperimentsServiceImpl::isSubscribedToAccountList() const {
  std::lock_guard lock(lock_);
  return accountListChannel_ != nullptr;
}

std::shared_ptr<TUOUserStableFlags> TUOUserExperimentsServiceImpl::flagsForRead() {
  auto flags = flagsProvider_.get();
  if (!hasReadFlagsOnce_) {
    hasReadFlagsOnce_ = true;
    annotateIfForeground(flags, std::nullopt);
    subscribeToAccountListUpdates();
  }
  return flags;
}

void TUOUserExperimentsServiceImpl::annotateIfForeground(
    std::shared_ptr<TUOUserStableFlags> flags,
    const std::optional<std::vector<std::shared_ptr<const OIVAccount>>>& accounts) {
  std::vector<OIVAccountRef> foreground;
  if (accounts) {
    foreground = *accounts;
  } else if (auto accountsService = deps_->accountsServiceInjector()()) {
    foreground = accountsService->foregroundAccounts();
  }
  if (foreground.empty() || !foreground.front() || !foreground.front()->accountId() || !accountID_) return;
  if (foreground.front()->accountId()->identifier() != accountID_->identifier()) return;
  if (!flags) {
    std::lock_guard lock(lock_);
    flags = flagsForRead();
  }
  if (!flags) return;
  if (auto manager = deps_->marrowickManagerInjector()()) manager->annotateBreakpadReports(flags);
  if (auto manager = deps_->marrowickManagerInjector()()) manager->annotateCrashpadReports(flags);
}

void TUOUserExperimentsServiceImpl::subscribeToAccountListUpdates() {
  std::weak_ptr<TUOUserExperimentsServiceImpl> weakSelf = weak_from_this();
  accountListChannel_ = PHSBlockChannel::channelWithBlockMainQueue([weakSelf](const PHSMessage& message) {
    auto self = weakSelf.lock();
    if (!self) return;
    const OIVAccountListUpdatedEvent* event = OIVAccountListUpdatedEventFromMessage(message);
    if (!event || event->type() != OIVAccountListUpdateTypeForegroundAccountsChanged) return;
    self->annotateIfForeground(nullptr, event->accounts());
  });
  if (auto accountsService = deps_->accountsServiceInjector()()) {
    accountsService->subscribeToAccountListUpdatesWithChannel(accountListChannel_);
  }
}

#define TUO_USER_SETTER(property)                                     \
  void TUOUserExperimentsServiceImpl::set_##property(bool value) {   \
    std::lock_guard lock(lock_);                                      \
    property##Slot_ = value;                                          \
  }
#define TUO_USER_FLAG(property, packageProperty, flagName, packageDefault)          \
  bool TUOUserExperimentsServiceImpl::property() {                                  \
    std::lock_guard lock(lock_);                                                     \
    if (property##Slot_) return *property##Slot_;                                    \
    auto flags = flagsForRead();                                                     \
    property##Slot_ = flags ? flags->packageProperty() : bool(packageDefault);       \
    return *property##Slot_;                                                         \
  }                                                                                  \
  TUO_USER_SETTER(property)
#define TUO_USER_FIXED(property, fixedValue)       \
  bool TUOUserExperimentsServiceImpl::property() { \
    std::lock_guard lock(lock_);                   \
    if (!property##Slot_) property##Slot_ = fixedValue; \
    return *property##Slot_;                       \
  }                                                \
  TUO_USER_SETTER(property)
#include "orvandakit/Services/UserExperimentsService/TUOUserExperimentsTable.inc"

std::optional<bool> TUOUserExperimentsServiceImpl::valueForSelector(std::string_view name) {
  using Getter = bool (TUOUserExperimentsServiceImpl::*)();
  static const std::unordered_map<std::string_view, Getter> table = {
#define TUO_USER_FLAG(property, packageProperty, flagName, packageDefault) \
  {#property, &TUOUserExperimentsServiceImpl::property},
#define TUO_USER_FIXED(property, value) {#property, &TUOUserExperimentsServiceImpl::property},
#include "orvandakit/Services/UserExperimentsService/TUOUserExperimentsTable.inc"
  };
  auto it = table.find(name);
  if (it == table.end()) return std::nullopt;
  return (this->*(it->second))();
}

std::shared_ptr<UserExperimentsServiceImplDepsImpl> UserExperimentsServiceImplDepsImplMake(SRLRegistry& registry,
                                                                                           const SRLScopeTagSet& tags) {
  auto accountID = std::dynamic_pointer_cast<const EUKAccountID>(SRLScopeTagSetTagForIndex(tags, 0));
  if (!accountID) {
    OIV_REPORT_ERROR("accountID is required to construct UserExperimentsServiceImplDepsImpl");
    return nullptr;
  }
  std::weak_ptr<SRLRegistry> weakRegistry = registry.weak_from_this();
  return std::make_shared<UserExperimentsServiceImplDepsImpl>(
      accountID,
      [weakRegistry]() -> std::shared_ptr<OIVAccountsService> {
        auto registry = weakRegistry.lock();
        return registry ? lookUp<OIVAccountsService>(*registry, {}) : nullptr;
      },
      [weakRegistry]() -> std::shared_ptr<device_experiments_deps::MarrowickManager> {
        auto registry = weakRegistry.lock();
        return registry ? lookUp<device_experiments_deps::MarrowickManager>(*registry, {}) : nullptr;
      });
}

std::shared_ptr<TUOUserExperimentsServiceImpl> TUOUserExperimentsServiceImplMake(SRLRegistry& registry,
                                                                                 const SRLScopeTagSet& tags) {
  auto accountID = std::dynamic_pointer_cast<const EUKAccountID>(SRLScopeTagSetTagForIndex(tags, 0));
  if (!accountID) {
    OIV_REPORT_ERROR("accountID is required to construct UserExperimentsServiceImpl");
    return nullptr;
  }
  auto deps = lookUp<UserExperimentsServiceImplDeps>(registry, tags);
  if (!deps) return nullptr;
  return std::make_shared<TUOUserExperimentsServiceImpl>(accountID, deps);
}

void TUOAddUserExperimentsBindings(SRLBindingsModuleBuilder& builder) {
  builder.bind<TUOUserExperimentsService, TUOUserExperimentsServiceImpl>();
  builder.bind<UserExperimentsServiceImplDeps, UserExperimentsServiceImplDepsImpl>();
}
