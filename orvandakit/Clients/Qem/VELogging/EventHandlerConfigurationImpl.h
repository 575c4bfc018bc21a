#pragma once

// The meeting build's configuration of an account's visual-element logging:
// a client extension marking the host-as-meeting configuration, with limited
// ad tracking and the number of signed-in accounts, and no log-event
// metadata.

#include <functional>
#include <memory>

#include "accounts/core/Accounts/OIVAccountsService.h"
#include "app/Logging/Host/VKMHostLoggingBindings.h"
#include "app/ServiceRegistry/Lazy.h"
#include "app/ServiceRegistry/SRLBindings.h"
#include "app/Util/EUKAccountID.h"
#include "orvandakit/TUOEventHandlerConfigurationService.h"

class EventHandlerConfigurationServiceDeps {
 public:
  virtual ~EventHandlerConfigurationServiceDeps() = default;
  virtual const EUKAccountIDRef& accountID() const = 0;
  virtual std::shared_ptr<OIVAccountsService> lazyAccountsService() = 0;
  // Looks the accounts service up anew on every call.
  virtual std::shared_ptr<OIVAccountsService> accountsServiceInjector() = 0;
};

class EventHandlerConfigurationServiceDepsImpl final : public EventHandlerConfigurationServiceDeps {
 public:
  using Injector = std::function<std::shared_ptr<OIVAccountsService>()>;
  EventHandlerConfigurationServiceDepsImpl(EUKAccountIDRef accountID, Injector accountsServiceInjector);

  const EUKAccountIDRef& accountID() const override { return accountID_; }
  std::shared_ptr<OIVAccountsService> lazyAccountsService() override { return lazyAccountsService_.get(); }
  std::shared_ptr<OIVAccountsService> accountsServiceInjector() override { return injector_(); }

 private:
  const EUKAccountIDRef accountID_;
  const Injector injector_;
  Lazy<std::shared_ptr<OIVAccountsService>> lazyAccountsService_;
};

class EventHandlerConfigurationImpl final : public TUOEventHandlerConfigurationService {
 public:
  EventHandlerConfigurationImpl(EUKAccountIDRef accountID, std::shared_ptr<EventHandlerConfigurationServiceDeps> deps);

  // None.
  std::shared_ptr<const YIQLogEventMetadata> logEventMetadata() override { return nullptr; }
  // A new message on every call, counting the accounts signed in now.
  std::shared_ptr<muskel::logging::MusKelClientExtension> muskelClientExtension() override;

 private:
  const EUKAccountIDRef accountID_;
  const std::shared_ptr<EventHandlerConfigurationServiceDeps> deps_;
};

SRL_API(EventHandlerConfigurationServiceDeps, SRLScopeTypeAccount);

// The registry's factories; both stop the process without an account id in
// the scope.
std::shared_ptr<EventHandlerConfigurationServiceDepsImpl> EventHandlerConfigurationServiceDepsImplMake(
    SRLRegistry& registry, const SRLScopeTagRef& tag0);
std::shared_ptr<EventHandlerConfigurationImpl> EventHandlerConfigurationImplMake(SRLRegistry& registry,
                                                                               const SRLScopeTagRef& tag0);

SRL_IMPLEMENTATION(EventHandlerConfigurationServiceDepsImpl, SRLScopeTypeAccount, SRLLifetimeMemoized,
                   EventHandlerConfigurationServiceDeps) {
  return EventHandlerConfigurationServiceDepsImplMake(context.registry(), SRLScopeTagSetTagForIndex(context.tags(), 0));
}
SRL_IMPLEMENTATION(EventHandlerConfigurationImpl, SRLScopeTypeAccount, SRLLifetimeMemoized,
                   TUOEventHandlerConfigurationService) {
  return EventHandlerConfigurationImplMake(context.registry(), SRLScopeTagSetTagForIndex(context.tags(), 0));
}

class SRLBindingsModuleBuilder;
void TUOAddEventHandlerConfigurationBindings(SRLBindingsModuleBuilder& builder);
