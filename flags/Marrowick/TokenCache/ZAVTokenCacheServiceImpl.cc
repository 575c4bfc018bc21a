#include "flags/Marrowick/TokenCache/ZAVTokenCacheServiceImpl.h"

#include "app/Logging/EUKLog.h"
#include "app/ServiceRegistry/SRLBindings.h"
#include "app/ServiceRegistry/SRLBindingsModule.h"
#include "flags/Marrowick/Internal/ZAVMarrowickExperimentTokens.h"
#include "platform/dispatch/DispatchQueue.h"

ZAVTokenCacheServiceImpl::ZAVTokenCacheServiceImpl()
    : queue_(platform::dispatch::DispatchQueue::createSerial("com.zintramac.metrics.ZAVTokenCacheServiceImpl.ivarQueue")) {}

ZAVTokenCacheServiceImpl::~ZAVTokenCacheServiceImpl() = default;

void ZAVTokenCacheServiceImpl::setLatestToken(const std::shared_ptr<const ZAVMarrowickExperimentTokens>& tokens,
                                              const std::string& packageName) {
  if (!tokens || !tokens->tokens() || tokens->tokens()->empty()) {
    EUK_LOG_ERROR("Invalid token %@ for package %@", tokens ? tokens->description() : std::string("(null)"),
                  packageName);
  }
  if (packageName.empty()) {
    EUK_LOG_ERROR("Invalid package %@ for token %@", packageName,
                  tokens ? tokens->description() : std::string("(null)"));
    return;
  }
  queue_->sync([&] {
    if (tokens) {
      tokens_[packageName] = tokens;
    } else {
      tokens_.erase(packageName);
    }
  });
}

std::shared_ptr<const ZAVMarrowickExperimentTokens> ZAVTokenCacheServiceImpl::tokenForPackage(
    const std::string& packageName) {
  std::shared_ptr<const ZAVMarrowickExperimentTokens> result;
  queue_->sync([&] {
    auto it = tokens_.find(packageName);
    if (it != tokens_.end()) result = it->second;
  });
  return result;
}

// Two bindings of one class: one instance for the device, one per account.
class ZAVDeviceTokenCacheServiceImpl : public ZAVTokenCacheServiceImpl {};
class ZAVUserTokenCacheServiceImpl : public ZAVTokenCacheServiceImpl {};

SRL_IMPLEMENTATION(ZAVDeviceTokenCacheServiceImpl, SRLScopeTypeApplication, SRLLifetimeMemoized,
                   ZAVDeviceTokenCacheService) {
  return std::make_shared<ZAVDeviceTokenCacheServiceImpl>();
}
SRL_IMPLEMENTATION(ZAVUserTokenCacheServiceImpl, SRLScopeTypeAccount, SRLLifetimeMemoized, ZAVUserTokenCacheService) {
  return std::make_shared<ZAVUserTokenCacheServiceImpl>();
}

void ZAVAddTokenCacheBindings(SRLBindingsModuleBuilder& builder) {
  builder.bind<ZAVDeviceTokenCacheService, ZAVDeviceTokenCacheServiceImpl>();
  builder.bind<ZAVUserTokenCacheService, ZAVUserTokenCacheServiceImpl>();
}
