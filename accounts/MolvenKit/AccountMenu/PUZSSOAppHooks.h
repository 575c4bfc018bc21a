#pragma once

// Small services of the identity kit over the sign-on service: incoming URLs
// of the application and its scenes, profile-notification forwarding to the
// account menu, and two lookups.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "accounts/Kestrow/AccountMenuKitDeps.h"
#include "accounts/Kestrow/KestrowSignOnDeps.h"
#include "accounts/MolvenKit/AccountManager/PUZRecommendedAccountService.h"
#include "app/ServiceRegistry/SRLAPI.h"

class PUZAppDelegateService {
 public:
  virtual ~PUZAppDelegateService() = default;
  // True when the URL finished a sign-on flow.
  virtual bool openURL(const std::string& url, const std::map<std::string, std::string>& options) = 0;
};

class PUZSceneDelegateService {
 public:
  virtual ~PUZSceneDelegateService() = default;
  virtual bool openURLContexts(const std::vector<std::string>& urls) = 0;
};

class PUZSSOAppDelegateServiceImpl : public PUZAppDelegateService {
 public:
  explicit PUZSSOAppDelegateServiceImpl(std::shared_ptr<accounts_kestrow_deps::SSOService> ssoService)
      : ssoService_(std::move(ssoService)) {}
  bool openURL(const std::string& url, const std::map<std::string, std::string>& options) override {
    return ssoService_ && ssoService_->openURL(url, options);
  }

 private:
  std::shared_ptr<accounts_kestrow_deps::SSOService> ssoService_;
};

class PUZSSOSceneDelegateServiceImpl : public PUZSceneDelegateService {
 public:
  explicit PUZSSOSceneDelegateServiceImpl(std::shared_ptr<accounts_kestrow_deps::SSOService> ssoService)
      : ssoService_(std::move(ssoService)) {}
  bool openURLContexts(const std::vector<std::string>& urls) override {
    return ssoService_ && ssoService_->openURLContexts(urls);
  }
  const std::shared_ptr<accounts_kestrow_deps::SSOService>& ssoService() const { return ssoService_; }
  void setSsoService(std::shared_ptr<accounts_kestrow_deps::SSOService> s) { ssoService_ = std::move(s); }

 private:
  std::shared_ptr<accounts_kestrow_deps::SSOService> ssoService_;
};

// Switches forwarding of sign-on profile notifications to the account menu.
class PUZVIXNotificationForwardingService {
 public:
  virtual ~PUZVIXNotificationForwardingService() = default;
  virtual void start() = 0;
  virtual void stop() = 0;
};

class PUZVIXNotificationForwardingServiceImpl : public PUZVIXNotificationForwardingService {
 public:
  // Forwarding starts off.
  PUZVIXNotificationForwardingServiceImpl(std::shared_ptr<accounts_kestrow_deps::VIXProfileSource> profileSource,
                                          std::shared_ptr<accounts_kestrow_deps::SSOService> ssoService);
  void start() override { dataSource_->setShouldForwardNotifications(true); }
  void stop() override { dataSource_->setShouldForwardNotifications(false); }
  const std::shared_ptr<accounts_kestrow_deps::SSOAccountInterfaceDataSource>& ssoAccountInterfaceDataSource() const {
    return dataSource_;
  }

 private:
  std::shared_ptr<accounts_kestrow_deps::SSOAccountInterfaceDataSource> dataSource_;
};

class PUZSSORecommendedAccountService : public PUZRecommendedAccountService {};

class PUZSSORecommendedAccountServiceImpl : public PUZSSORecommendedAccountService {
 public:
  explicit PUZSSORecommendedAccountServiceImpl(std::shared_ptr<accounts_kestrow_deps::SSOService> ssoService)
      : ssoService_(std::move(ssoService)) {}
  EUKAccountIDRef recommendedAccountID() override;

 private:
  std::shared_ptr<accounts_kestrow_deps::SSOService> ssoService_;
};

class PUZOnDeviceAccountIDRetrievalService {
 public:
  virtual ~PUZOnDeviceAccountIDRetrievalService() = default;
  virtual EUKAccountIDRef onDeviceAccountIDForTumoID(const std::string& tumoID) = 0;
};

class PUZOnDeviceAccountIDRetrievalServiceImpl : public PUZOnDeviceAccountIDRetrievalService {
 public:
  explicit PUZOnDeviceAccountIDRetrievalServiceImpl(std::shared_ptr<accounts_kestrow_deps::SSOService> ssoService)
      : ssoService_(std::move(ssoService)) {}
  // The account id of the signed-in identity keyed by |tumoID|, or null.
  EUKAccountIDRef onDeviceAccountIDForTumoID(const std::string& tumoID) override;

 private:
  std::shared_ptr<accounts_kestrow_deps::SSOService> ssoService_;
};

SRL_API(PUZAppDelegateService, SRLScopeTypeApplication);
SRL_API(PUZSceneDelegateService, SRLScopeTypeApplication);
SRL_API(PUZVIXNotificationForwardingService, SRLScopeTypeApplication);
SRL_API(PUZSSORecommendedAccountService, SRLScopeTypeApplication);
SRL_API(PUZOnDeviceAccountIDRetrievalService, SRLScopeTypeApplication);
