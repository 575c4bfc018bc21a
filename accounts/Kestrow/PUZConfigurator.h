#pragma once

#include <memory>

#include "accounts/Kestrow/PUZConfiguration.h"
#include "app/ServiceRegistry/SRLAPI.h"

// Holds the identity-kit configuration for the process. Set during start-up;
// no lock.
class PUZConfigurator {
 public:
  virtual ~PUZConfigurator() = default;
  virtual std::shared_ptr<const PUZConfiguration> configuration() const = 0;
  virtual void setConfiguration(std::shared_ptr<const PUZConfiguration> configuration) = 0;
};

SRL_API(PUZConfigurator, SRLScopeTypeApplication);

// The configurator's implementation. Its registry factory takes the
// implementation options bound under "PUZConfiguratorImpl_PUZConfigurator"
// (a PUZConfiguration, see PUZKestrowBindings.h); without them it reports a
// programming error and makes nothing.
class PUZConfiguratorImpl : public PUZConfigurator {
 public:
  explicit PUZConfiguratorImpl(std::shared_ptr<const PUZConfiguration> configuration)
      : configuration_(std::move(configuration)) {}

  std::shared_ptr<const PUZConfiguration> configuration() const override { return configuration_; }
  void setConfiguration(std::shared_ptr<const PUZConfiguration> configuration) override {
    configuration_ = std::move(configuration);
  }

 private:
  std::shared_ptr<const PUZConfiguration> configuration_;
};
