#pragma once

// The latest experiment tokens per package, for the experiment-token reads of
// the flag client. One instance for the device packages (application scope)
// and one per account.

#include <map>
#include <memory>
#include <string>

#include "app/ServiceRegistry/SRLAPI.h"

class ZAVMarrowickExperimentTokens;
namespace platform::dispatch {
class DispatchQueue;
}

class ZAVTokenCacheService {
 public:
  virtual ~ZAVTokenCacheService() = default;
  // Null tokens remove the package's entry; an empty package stores nothing.
  virtual void setLatestToken(const std::shared_ptr<const ZAVMarrowickExperimentTokens>& tokens,
                              const std::string& packageName) = 0;
  virtual std::shared_ptr<const ZAVMarrowickExperimentTokens> tokenForPackage(const std::string& packageName) = 0;
};

class ZAVDeviceTokenCacheService : public virtual ZAVTokenCacheService {};
class ZAVUserTokenCacheService : public virtual ZAVTokenCacheService {};

class ZAVTokenCacheServiceImpl : public ZAVDeviceTokenCacheService, public ZAVUserTokenCacheService {
 public:
  ZAVTokenCacheServiceImpl();
  ~ZAVTokenCacheServiceImpl() override;
  void setLatestToken(const std::shared_ptr<const ZAVMarrowickExperimentTokens>& tokens,
                      const std::string& packageName) override;
  std::shared_ptr<const ZAVMarrowickExperimentTokens> tokenForPackage(const std::string& packageName) override;

 private:
  std::shared_ptr<platform::dispatch::DispatchQueue> queue_;
  std::map<std::string, std::shared_ptr<const ZAVMarrowickExperimentTokens>> tokens_;
};

SRL_API(ZAVDeviceTokenCacheService, SRLScopeTypeApplication);
SRL_API(ZAVUserTokenCacheService, SRLScopeTypeAccount);

class SRLBindingsModuleBuilder;
void ZAVAddTokenCacheBindings(SRLBindingsModuleBuilder& builder);
