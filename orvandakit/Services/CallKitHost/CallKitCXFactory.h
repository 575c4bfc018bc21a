#pragma once

// Makes the call-screen objects the host service owns, so that tests can
// hand it objects of their own call directory.

#include <memory>

#include "app/ServiceRegistry/SRLAPI.h"
#include "app/ServiceRegistry/SRLBindings.h"
#include "platform/callkit/CallController.h"
#include "platform/callkit/CallDirectory.h"
#include "platform/callkit/Provider.h"
#include "platform/dispatch/DispatchQueue.h"

class CallKitCXFactory {
 public:
  virtual ~CallKitCXFactory() = default;
  // A provider whose delegate callbacks run on the main queue.
  virtual std::shared_ptr<platform::callkit::Provider> makeCXProvider(
      const platform::callkit::ProviderConfiguration& configuration,
      std::weak_ptr<platform::callkit::ProviderDelegate> delegate) = 0;
  virtual std::shared_ptr<platform::callkit::CallController> makeCXCallController(
      platform::dispatch::QueuePtr queue) = 0;
  virtual std::shared_ptr<platform::callkit::CallObserver> makeCXCallObserver() = 0;
};

SRL_API(CallKitCXFactory, SRLScopeTypeApplication);

// Makes the objects on one call directory (the process's by default).
class CallKitCXFactoryImpl : public CallKitCXFactory {
 public:
  explicit CallKitCXFactoryImpl(
      std::shared_ptr<platform::callkit::CallDirectory> directory = platform::callkit::CallDirectory::shared())
      : directory_(std::move(directory)) {}

  std::shared_ptr<platform::callkit::Provider> makeCXProvider(
      const platform::callkit::ProviderConfiguration& configuration,
      std::weak_ptr<platform::callkit::ProviderDelegate> delegate) override;
  std::shared_ptr<platform::callkit::CallController> makeCXCallController(platform::dispatch::QueuePtr queue) override;
  std::shared_ptr<platform::callkit::CallObserver> makeCXCallObserver() override;

 private:
  const std::shared_ptr<platform::callkit::CallDirectory> directory_;
};

SRL_IMPLEMENTATION(CallKitCXFactoryImpl, SRLScopeTypeApplication, SRLLifetimeMemoized, CallKitCXFactory) {
  return std::make_shared<CallKitCXFactoryImpl>();
}
