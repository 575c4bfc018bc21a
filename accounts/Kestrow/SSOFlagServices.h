#pragma once

#include <memory>
#include <string>

#include "accounts/Kestrow/KestrowSignOnDeps.h"
#include "app/ServiceRegistry/SRLAPI.h"

// Typed flags of the sign-on library; every read goes to the flag package.
class SSOMarrowickFlagsService {
 public:
  virtual ~SSOMarrowickFlagsService() = default;
  virtual std::string dummyString() = 0;
  virtual bool shouldRefreshCachedProfileIfStale() = 0;
  virtual bool isDummyBoolParam() = 0;
  virtual bool enableShieldView() = 0;
};

class SSOMarrowickFlagsServiceImpl : public SSOMarrowickFlagsService {
 public:
  explicit SSOMarrowickFlagsServiceImpl(std::shared_ptr<accounts_kestrow_deps::SSOKestrowIos> flags)
      : flags_(std::move(flags)) {}
  std::string dummyString() override { return flags_ ? flags_->Example_dummy_string_param() : std::string(); }
  bool shouldRefreshCachedProfileIfStale() override {
    return flags_ && flags_->Refreshprofile_enable_refreshprofile();
  }
  bool isDummyBoolParam() override { return flags_ && flags_->Example_dummy_bool_param(); }
  bool enableShieldView() override { return flags_ && flags_->Interface_enable_shield_view(); }
  const std::shared_ptr<accounts_kestrow_deps::SSOKestrowIos>& flags() const { return flags_; }

 private:
  std::shared_ptr<accounts_kestrow_deps::SSOKestrowIos> flags_;
};

// Shared-cache flag values of the sign-on library.
class SSOMSCFlags : public accounts_kestrow_deps::MSCFlags {
 public:
  explicit SSOMSCFlags(bool shouldRefreshCachedProfileIfStale)
      : shouldRefreshCachedProfileIfStale_(shouldRefreshCachedProfileIfStale) {}
  bool shouldRefreshCachedProfileIfStale() const { return shouldRefreshCachedProfileIfStale_; }

 private:
  bool shouldRefreshCachedProfileIfStale_;
};

class SSOMSCFlagsProviderService {
 public:
  virtual ~SSOMSCFlagsProviderService() = default;
  virtual std::shared_ptr<SSOMSCFlags> flags() = 0;
};

class SSOMSCFlagsProviderServiceImpl : public SSOMSCFlagsProviderService {
 public:
  explicit SSOMSCFlagsProviderServiceImpl(std::shared_ptr<SSOMarrowickFlagsService> service)
      : marrowickFlagsService_(std::move(service)) {}
  // New values on every call, read from the flag service at that moment.
  std::shared_ptr<SSOMSCFlags> flags() override {
    return std::make_shared<SSOMSCFlags>(marrowickFlagsService_ &&
                                         marrowickFlagsService_->shouldRefreshCachedProfileIfStale());
  }

 private:
  std::shared_ptr<SSOMarrowickFlagsService> marrowickFlagsService_;
};

SRL_API(SSOMarrowickFlagsService, SRLScopeTypeApplication);
SRL_API(SSOMSCFlagsProviderService, SRLScopeTypeApplication);
