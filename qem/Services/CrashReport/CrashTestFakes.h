#pragma once

// Fakes of the services around crash reporting, for the tests.

#include <mutex>
#include <string>
#include <vector>

#include "app/Async/YOXPromise.h"
#include "app/PubSub/PHSChannel.h"
#include "qem/Services/HostDependencies/QEMAccountsTestFakes.h"
#include "qem/Libraries/Identity/QEMAccountHelper.h"
#include "qem/Services/AppConfiguration/QEMAppAvailabilityService.h"
#include "qem/Services/CrashReport/VDLCrashpadServices.h"
#include "qem/Services/CrashReport/VDLMetricExtension.h"
#include "qem/Services/HostDependencies/OIVAccountsInterfaces.h"

class FakeCrashpadService : public VDLCrashpadService, public VDLCrashpadPrivateService {
 public:
  explicit FakeCrashpadService(std::shared_ptr<const VDLCrashProcessingConfiguration> configuration =
                                   VDLCrashProcessingConfigurationBuilder::builder().build())
      : configuration_(std::move(configuration)) {}

  std::optional<Error> setMetricExtension(const VDLMetricExtension& extension) override {
    std::lock_guard lock(mutex);
    pushes.push_back(extension.serialize());
    return pushError;
  }
  void setUploadConsent(bool consent) override {
    std::lock_guard lock(mutex);
    consents.push_back(consent);
  }
  bool start(std::optional<Error>& error) override {
    ++startCalls;
    if (startError) {
      error = startError;
      return false;
    }
    isStarted = true;
    return true;
  }
  bool started() const override { return isStarted; }
  std::shared_ptr<const VDLCrashProcessingConfiguration> crashProcessingConfiguration() const override {
    return configuration_;
  }
  std::shared_ptr<YOXPromise> processCrashReports() override {
    ++processCalls;
    if (processError) return YOXPromise::failedPromiseWithError(processError);
    return YOXPromise::completedPromiseWithResult(reports);
  }

  std::mutex mutex;
  std::vector<std::string> pushes;
  std::vector<bool> consents;
  std::optional<Error> pushError;
  std::optional<Error> startError;
  std::optional<Error> processError;
  std::vector<VDLIosCrashReport> reports;
  bool isStarted = false;
  int startCalls = 0;
  int processCalls = 0;

 private:
  std::shared_ptr<const VDLCrashProcessingConfiguration> configuration_;
};

class FakeForegroundAccounts : public qem_host_test::ForegroundAccountServiceDefaults {
 public:
  EUKAccountIDRef foregroundAccountID() const override { return current; }
  accounts_manager_deps::PUZEventSubscriptionRef subscribeToForegroundAccountUpdatesWithBlock(
      std::function<void(const PUZForegroundAccountUpdateEventRef&)> block) override {
    auto subscription = std::make_shared<accounts_manager_deps::PUZEventSubscriptionImpl>(nullptr);
    subscriptions.emplace_back(subscription, std::move(block));
    return subscription;
  }
  void change(EUKAccountIDRef accountID) {
    auto previous = current;
    current = accountID;
    auto event = std::make_shared<const PUZForegroundAccountUpdateEvent>(accountID, previous, std::nullopt);
    for (auto& [weak, block] : subscriptions) {
      if (weak.lock()) block(event);
    }
  }

  EUKAccountIDRef current;

 private:
  std::vector<std::pair<std::weak_ptr<accounts_manager_deps::PUZEventSubscriptionImpl>,
                        std::function<void(const PUZForegroundAccountUpdateEventRef&)>>>
      subscriptions;
};

class FakeAppAvailability : public QEMAppAvailabilityService {
 public:
  explicit FakeAppAvailability(std::vector<int64_t> enabledApps) : enabledApps(std::move(enabledApps)) {}
  bool isFeatureEnabledForApp(int64_t feature, int64_t app) const override {
    return feature == QEMAppAvailabilityFeatureAppEnabled &&
           std::find(enabledApps.begin(), enabledApps.end(), app) != enabledApps.end();
  }
  bool shouldRunStartupForApp(int64_t app) const override { return isFeatureEnabledForApp(1, app); }
  bool isVoskTabUIToggleAvailable() const override { return false; }
  int64_t qemConfigurationForLogging() const override { return 0; }
  void subscribeToAppAvailabilityValueUpdates(std::shared_ptr<PHSChannel> channel) override {
    channels.push_back(channel);
  }
  EUKAccountIDRef accountID() const override { return nullptr; }
  // Tells the live subscribers that the answers changed.
  void changeEnabledApps(std::vector<int64_t> apps) {
    enabledApps = std::move(apps);
    for (auto& weak : channels) {
      if (auto channel = weak.lock()) channel->send(PHSMessage());
    }
  }

  std::vector<int64_t> enabledApps;
  std::vector<std::weak_ptr<PHSChannel>> channels;
};

class FakeAccountHelper : public QEMAccountHelper {
 public:
  int64_t userTypeFromAccountID(const EUKAccountIDRef&) const override { return type; }
  int64_t type = QEMUserTypeConsumer;
};
