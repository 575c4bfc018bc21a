#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "app/ServiceRegistry/Lazy.h"
#include "app/ServiceRegistry/SRLBindings.h"
#include "app/Util/EUKAccountID.h"
#include "orvandakit/Services/UserExperimentsService/TUOUserExperimentsService.h"

class OIVAccount;
class OIVAccountsService;
class PHSChannel;

// The composed dependencies of the user experiments service.
class UserExperimentsServiceImplDeps {
 public:
  using AccountsServiceInjector = std::function<std::shared_ptr<OIVAccountsService>()>;
  using MarrowickManagerInjector = std::function<std::shared_ptr<device_experiments_deps::MarrowickManager>()>;

  virtual ~UserExperimentsServiceImplDeps() = default;
  virtual EUKAccountIDRef accountID() const = 0;
  virtual Lazy<std::shared_ptr<OIVAccountsService>>& lazyAccountsService() = 0;
  virtual Lazy<std::shared_ptr<device_experiments_deps::MarrowickManager>>& lazyMarrowickManager() = 0;
  virtual const AccountsServiceInjector& accountsServiceInjector() const = 0;
  virtual const MarrowickManagerInjector& marrowickManagerInjector() const = 0;
};

SRL_API_DECLARATION(UserExperimentsServiceImplDeps, "UserExperimentsServiceImplDeps", SRLScopeTypeAccount, false,
                    false);

class UserExperimentsServiceImplDepsImpl : public UserExperimentsServiceImplDeps {
 public:
  UserExperimentsServiceImplDepsImpl(EUKAccountIDRef accountID, AccountsServiceInjector accountsServiceInjector,
                                     MarrowickManagerInjector marrowickManagerInjector);

  EUKAccountIDRef accountID() const override { return accountID_; }
  Lazy<std::shared_ptr<OIVAccountsService>>& lazyAccountsService() override { return lazyAccountsService_; }
  Lazy<std::shared_ptr<device_experiments_deps::MarrowickManager>>& lazyMarrowickManager() override {
    return lazyMarrowickManager_;
  }
  const AccountsServiceInjector& accountsServiceInjector() const override { return accountsServiceInjector_; }
  const MarrowickManagerInjector& marrowickManagerInjector() const override { return marrowickManagerInjector_; }

 private:
  const EUKAccountIDRef accountID_;
  const AccountsServiceInjector accountsServiceInjector_;
  const MarrowickManagerInjector marrowickManagerInjector_;
  Lazy<std::shared_ptr<OIVAccountsService>> lazyAccountsService_;
  Lazy<std::shared_ptr<device_experiments_deps::MarrowickManager>> lazyMarrowickManager_;
};

// The per-account experiment answers. Each answer is cached for the life of
// the instance; the first flag read annotates crash reports with the
// account's package when the account is first in the foreground, and later
// foreground changes that bring it to the front annotate again.
class TUOUserExperimentsServiceImpl : public TUOUserExperimentsService,
                                      public std::enable_shared_from_this<TUOUserExperimentsServiceImpl> {
 public:
  // Runs its closure on every get; keeps nothing.
  template <typename T>
  class Provider {
   public:
    explicit Provider(std::function<T()> closure) : closure(std::move(closure)) {}
    T get() const { return closure(); }
    std::function<T()> closure;
  };
  using FlagsProvider = Provider<std::shared_ptr<user_experiments_deps::TUOUserStableFlags>>;

  // The flags come from the registry: "TUOUserStableFlags_API" for a signed-in
  // account, "TUOUserStableFlagsNoAccount_API" for any other id.
  TUOUserExperimentsServiceImpl(EUKAccountIDRef accountID, std::shared_ptr<UserExperimentsServiceImplDeps> deps);
  TUOUserExperimentsServiceImpl(EUKAccountIDRef accountID, std::shared_ptr<UserExperimentsServiceImplDeps> deps,
                                FlagsProvider flagsProvider);

#define TUO_USER_FLAG(property, packageProperty, flagName, packageDefault) \
  bool property() override;                                               \
  void set_##property(bool value);
#define TUO_USER_FIXED(property, fixedValue) \
  bool property() override;             \
  void set_##property(bool value);
#include "orvandakit/Services/UserExperimentsService/TUOUserExperimentsTable.inc"

  // By property name; nothing for an unknown name.
  std::optional<bool> valueForSelector(std::string_view name);

  bool hasReadFlagsOnce() const;
  bool isSubscribedToAccountList() const;

  // Annotates crash reports when the first of |accounts| (or of the current
  // foreground accounts) is this service's account.
  void annotateIfForeground(std::shared_ptr<user_experiments_deps::TUOUserStableFlags> flags,
                            const std::optional<std::vector<std::shared_ptr<const OIVAccount>>>& accounts);

 private:
  std::shared_ptr<user_experiments_deps::TUOUserStableFlags> flagsForRead();
  void subscribeToAccountListUpdates();

  const EUKAccountIDRef accountID_;
  const std::shared_ptr<UserExperimentsServiceImplDeps> deps_;
  const FlagsProvider flagsProvider_;
  std::shared_ptr<PHSChannel> accountListChannel_;
  // The first read is set up once even when two threads read first.
  mutable std::recursive_mutex lock_;
  bool hasReadFlagsOnce_ = false;
#define TUO_USER_FLAG(property, packageProperty, flagName, packageDefault) std::optional<bool> property##Slot_;
#define TUO_USER_FIXED(property, fixedValue) std::optional<bool> property##Slot_;
#include "orvandakit/Services/UserExperimentsService/TUOUserExperimentsTable.inc"
};

std::shared_ptr<TUOUserExperimentsServiceImpl> TUOUserExperimentsServiceImplMake(SRLRegistry& registry,
                                                                                 const SRLScopeTagSet& tags);
std::shared_ptr<UserExperimentsServiceImplDepsImpl> UserExperimentsServiceImplDepsImplMake(SRLRegistry& registry,
                                                                                           const SRLScopeTagSet& tags);

SRL_IMPLEMENTATION(TUOUserExperimentsServiceImpl, SRLScopeTypeAccount, SRLLifetimeMemoized, TUOUserExperimentsService) {
  return TUOUserExperimentsServiceImplMake(context.registry(), context.tags());
}
SRL_IMPLEMENTATION(UserExperimentsServiceImplDepsImpl, SRLScopeTypeAccount, SRLLifetimeMemoized,
                   UserExperimentsServiceImplDeps) {
  return UserExperimentsServiceImplDepsImplMake(context.registry(), context.tags());
}

class SRLBindingsModuleBuilder;
void TUOAddUserExperimentsBindings(SRLBindingsModuleBuilder& builder);
