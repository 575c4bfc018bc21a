#pragma once

#include <memory>
#include <string>

#include "app/ServiceRegistry/SRLBindings.h"
#include "qem/Services/HostDependencies/OIVAccountsInterfaces.h"
#include "qem/Services/HostDependencies/QEMInjector.h"

// The app group the app shares with its extensions.
class QEMAppConfiguration {
 public:
  explicit QEMAppConfiguration(std::string appGroup) : appGroup_(std::move(appGroup)) {}
  const std::string& appGroup() const { return appGroup_; }

 private:
  const std::string appGroup_;
};

class QEMAppConfigurationService {
 public:
  virtual ~QEMAppConfigurationService() = default;
  virtual std::string appGroup() const = 0;
};

class QEMAppConfigurationServiceImpl : public QEMAppConfigurationService {
 public:
  explicit QEMAppConfigurationServiceImpl(std::shared_ptr<const QEMAppConfiguration> configuration)
      : configuration_(std::move(configuration)) {}
  std::string appGroup() const override { return configuration_->appGroup(); }

 private:
  const std::shared_ptr<const QEMAppConfiguration> configuration_;
};

struct QEMAccountsStorageAppGroupProviderOptions {
  std::string storageAppGroup;
};

// Hands the shared app group to the account store.
class QEMAccountsStorageAppGroupProvider : public OIVAccountsStorageAppGroupProvider {
 public:
  explicit QEMAccountsStorageAppGroupProvider(std::shared_ptr<const QEMAccountsStorageAppGroupProviderOptions> options)
      : options_(std::move(options)) {}
  std::string appGroupName() const override { return options_->storageAppGroup; }

 private:
  const std::shared_ptr<const QEMAccountsStorageAppGroupProviderOptions> options_;
};

SRL_API(QEMAppConfigurationService, SRLScopeTypeApplication);

SRL_CONFIGURED_IMPLEMENTATION(QEMAppConfigurationServiceImpl, QEMAppConfiguration, true, SRLScopeTypeApplication,
                              SRLLifetimeMemoized, QEMAppConfigurationService) {
  auto options = QEMRequireImplOptions(context.configuration(), "QEMAppConfigurationServiceImpl");
  if (!options) return nullptr;
  return std::make_shared<QEMAppConfigurationServiceImpl>(std::move(options));
}

SRL_CONFIGURED_IMPLEMENTATION(QEMAccountsStorageAppGroupProvider, QEMAccountsStorageAppGroupProviderOptions, true,
                              SRLScopeTypeApplication, SRLLifetimeMemoized, OIVAccountsStorageAppGroupProvider) {
  auto options = QEMRequireImplOptions(context.configuration(), "QEMAccountsStorageAppGroupProvider");
  if (!options) return nullptr;
  return std::make_shared<QEMAccountsStorageAppGroupProvider>(std::move(options));
}
