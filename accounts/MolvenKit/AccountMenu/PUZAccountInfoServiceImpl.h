#pragma once

#include <functional>
#include <memory>

#include "accounts/MolvenKit/AccountMenu/PUZAccountInfoService.h"
#include "app/ServiceRegistry/Lazy.h"
#include "app/Util/EUKAccountID.h"

// The backend account-info services of one account (account scope).
class PUZAccountInfoServiceDependencies {
 public:
  virtual ~PUZAccountInfoServiceDependencies() = default;
  virtual EUKAccountIDRef accountID() const = 0;
  virtual std::shared_ptr<PUZAccountInfoService> emailAccountInfoService() const = 0;
  virtual std::shared_ptr<PUZAccountInfoService> zjoAccountInfoService() const = 0;
  virtual std::shared_ptr<PUZAccountInfoService> phoneNumberAccountInfoService() const = 0;
  virtual std::shared_ptr<PUZAccountInfoService> ssoAccountInfoService() const = 0;
};

class PUZAccountInfoServiceDependenciesImpl : public PUZAccountInfoServiceDependencies {
 public:
  // Resolves a backend for an account id; null without an id.
  using Injector = std::function<std::shared_ptr<PUZAccountInfoService>(const EUKAccountIDRef&)>;

  PUZAccountInfoServiceDependenciesImpl(EUKAccountIDRef accountID, Injector emailAccountInfoService,
                                        Injector zjoAccountInfoService, Injector phoneNumberAccountInfoService,
                                        Injector ssoAccountInfoService);

  EUKAccountIDRef accountID() const override { return accountID_; }
  std::shared_ptr<PUZAccountInfoService> emailAccountInfoService() const override { return lazyEmail_.get(); }
  std::shared_ptr<PUZAccountInfoService> zjoAccountInfoService() const override { return lazyZjo_.get(); }
  std::shared_ptr<PUZAccountInfoService> phoneNumberAccountInfoService() const override { return lazyPhone_.get(); }
  std::shared_ptr<PUZAccountInfoService> ssoAccountInfoService() const override { return lazySso_.get(); }

 private:
  static std::function<std::shared_ptr<PUZAccountInfoService>()> bind(Injector injector, EUKAccountIDRef id);

  EUKAccountIDRef accountID_;
  Lazy<std::shared_ptr<PUZAccountInfoService>> lazyEmail_;
  Lazy<std::shared_ptr<PUZAccountInfoService>> lazyZjo_;
  Lazy<std::shared_ptr<PUZAccountInfoService>> lazyPhone_;
  Lazy<std::shared_ptr<PUZAccountInfoService>> lazySso_;
};

// Account info of one account, forwarded to the backend of its kind of id.
// Without a backend the fetches fail with the illegal-entity-conversion
// error on the main queue.
class PUZAccountInfoServiceImpl : public PUZAccountInfoService {
 public:
  PUZAccountInfoServiceImpl(EUKAccountIDRef accountID,
                            const std::shared_ptr<PUZAccountInfoServiceDependencies>& dependencies);

  void fetchAccountInfoWithCompletion(Completion completion) override;
  void fetchAccountInfoWithForceRefresh(bool forceRefresh, platform::dispatch::QueuePtr queue,
                                        Completion completion) override;
  PUZAccountInfoRef cachedAccountInfo() override;
  void fetchStorvaneStatusWithQueue(platform::dispatch::QueuePtr queue, StorvaneCompletion completion) override;
  Subscription subscribeToAccountInfoUpdatesWithBlock(UpdateBlock block) override;

  const std::shared_ptr<PUZAccountInfoService>& internalAccountInfoService() const { return internal_; }
  const EUKAccountIDRef& accountID() const { return accountID_; }

 private:
  std::shared_ptr<PUZAccountInfoService> internal_;
  EUKAccountIDRef accountID_;
};

SRL_API(PUZAccountInfoServiceDependencies, SRLScopeTypeAccount);
