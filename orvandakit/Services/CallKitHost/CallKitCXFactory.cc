#include "orvandakit/Services/CallKitHost/CallKitCXFactory.h"

#include "app/Logging/EUKLog.h"

using platform::callkit::CallController;
using platform::callkit::CallObserver;
using platform::callkit::Provider;

std::shared_ptr<Provider> CallKitCXFactoryImpl::makeCXProvider(
    const platform::callkit::ProviderConfiguration& configuration,
    std::weak_ptr<platform::callkit::ProviderDelegate> delegate) {
  EUK_LOG_INFO("Initializing CallKitCXFactory:CXProvider...");
  auto provider = Provider::create(configuration, directory_);
  provider->setDelegate(std::move(delegate), platform::dispatch::DispatchQueue::main());
  return provider;
}

std::shared_ptr<CallController> CallKitCXFactoryImpl::makeCXCallController(platform::dispatch::QueuePtr queue) {
  EUK_LOG_INFO("Initializing CallKitCXFactory:CXCallController...");
  return std::make_shared<CallController>(std::move(queue), directory_);
}

std::shared_ptr<CallObserver> CallKitCXFactoryImpl::makeCXCallObserver() {
  return std::make_shared<CallObserver>(directory_);
}
