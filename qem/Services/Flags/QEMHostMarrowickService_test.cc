#include "qem/Services/Flags/QEMHostMarrowickServiceImpl.h"

#include <gtest/gtest.h>

#include "app/Logging/Host/OIVMainBundle.h"
#include "app/Logging/OIVErrorHandler.h"
#include "app/ServiceRegistry/SRLBindingsModule.h"
#include "app/ServiceRegistry/SRLRegistry.h"
#include "qem/Libraries/Logging/QEMLogCapture.h"
#include "qem/Services/Flags/QEMFlagsBindings.h"

namespace {

class RecordingRegistrar : public QEMMarrowickRegistrar {
 public:
  struct Call {
    std::string packageName;
    int64_t version;
    std::vector<int32_t> logSources;
    std::string params;
  };
  void registerPackage(const std::string& packageName, int64_t version, const std::vector<int32_t>& logSources,
                       const std::string& params, Callback callback) override {
    calls.push_back({packageName, version, logSources, params});
    callbacks.push_back(std::move(callback));
  }
  std::vector<Call> calls;
  std::vector<Callback> callbacks;
};

class FakeAllFlags : public QEMAllFlags, public QEMAllFlagsFeatureServiceForMigration {
 public:
  void setUserID(const std::string& userID) override { userIDs.push_back(userID); }
  std::shared_ptr<QEMAllFlags> allFlags() override { return std::shared_ptr<QEMAllFlags>(self.lock(), this); }
  std::weak_ptr<FakeAllFlags> self;
  std::vector<std::string> userIDs;
};

class FakeDeviceStable : public QEMDeviceStable, public QEMDeviceStableExampleFeature {
 public:
  bool CrashpadMigrationFeature__enabled() const override { return false; }
  bool ExampleFeature__enabled() const override { return example; }
  bool example = true;
};

class FakeForegroundAccounts : public PUZForegroundAccountService, public PUZForegroundAccountUpdates {
 public:
  EUKAccountIDRef foregroundAccountID() const override { return current; }
  std::shared_ptr<PUZEventSubscription> subscribeToForegroundAccountUpdatesWithBlock(Block block) override {
    this->block = std::move(block);
    return std::make_shared<PUZEventSubscription>();
  }
  EUKAccountIDRef current;
  Block block;
};

class FakeSyncAfter : public ZAVMarrowickSyncAfter {
 public:
  void syncExperimentsWithServer(std::shared_ptr<ZAVMarrowickPUZAccountService> accountSource,
                                 const ZAVMarrowickSyncAfterConfiguration& configuration, Callback callback) override {
    source = accountSource;
    packageName = configuration.packageName();
    servingVersion = configuration.servingVersion();
    callback(syncNeeded, error);
  }
  std::shared_ptr<ZAVMarrowickPUZAccountService> source;
  std::optional<std::string> packageName = "unset";
  int64_t servingVersion = 0;
  bool syncNeeded = true;
  std::optional<Error> error;
};

class FakeVandle : public QEMVandleService, public QEMVandleLogSources {
 public:
  void start() override {}
  std::vector<int32_t> logSources() const override { return {12, 13}; }
};

class QEMHostMarrowickServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    allFlags_->self = allFlags_;
    OIVMainBundle::setCurrent({"/app/", "com.zintra.orvanda", "1"});
  }

  std::shared_ptr<QEMHostMarrowickServiceImpl> makeService() {
    auto options = std::make_shared<QEMHostMarrowickServiceImplOptions>();
    options->hostVersion = 20240000000017;
    options->applicationProperties->setHostType(4);
    options->applicationProperties->setBuildType(3);
    auto provider = std::make_shared<QEMHostMarrowickLogSourcesProviderImpl>(
        QEMHostMarrowickLogSourcesProviderImplDeps{[this] { return vandle_; }});
    QEMHostMarrowickServiceImplDeps deps{
        [this] { return allFlags_; },      [this] { return deviceStable_; }, [this] { return accounts_; },
        [provider] { return provider; },   [] { return std::make_shared<PUZSharedLibraryService>(); },
        [this] { return syncAfter_; },     registrar_,
    };
    return QEMHostMarrowickServiceImpl::create(std::move(deps), options);
  }

  std::shared_ptr<FakeAllFlags> allFlags_ = std::make_shared<FakeAllFlags>();
  std::shared_ptr<FakeDeviceStable> deviceStable_ = std::make_shared<FakeDeviceStable>();
  std::shared_ptr<FakeForegroundAccounts> accounts_ = std::make_shared<FakeForegroundAccounts>();
  std::shared_ptr<FakeSyncAfter> syncAfter_ = std::make_shared<FakeSyncAfter>();
  std::shared_ptr<QEMVandleService> vandle_ = std::make_shared<FakeVandle>();
  std::shared_ptr<RecordingRegistrar> registrar_ = std::make_shared<RecordingRegistrar>();
};

TEST_F(QEMHostMarrowickServiceTest, RegistersTheThreePackagesWithVersionLogSourcesAndProperties) {
  auto service = makeService();
  EXPECT_EQ(service->hostVersion(), 20240000000017);
  QEMLogCapture logs;
  service->registerPackages();
  ASSERT_EQ(registrar_->calls.size(), 3u);
  const std::vector<std::string> names = {"com.zintra.ios.Qem#com.zintra.orvanda",
                                          "com.zintra.ios.Qem.device.stable#com.zintra.orvanda",
                                          "com.zintra.ios.Qem.user.stable#com.zintra.orvanda"};
  const std::vector<int32_t> sources = {417, 893, 283, 1688, 12, 13, 635, 574, 1394, 41, 624};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(registrar_->calls[i].packageName, names[i]);
    EXPECT_EQ(registrar_->calls[i].version, 20240000000017);
    EXPECT_EQ(registrar_->calls[i].logSources, sources);
    EXPECT_EQ(registrar_->calls[i].params, std::string("\x08\x04\x10\x03", 4));
  }
  EXPECT_EQ(logs.count("Registering marrowick package com.zintra.ios.Qem#com.zintra.orvanda with version "
                       "20240000000017", EUKLogLevelInfo),
            1u);
  EXPECT_EQ(logs.count("DeviceStable example ES feature: Enabled", EUKLogLevelInfo), 1u);

  // Callbacks arrive in any order, each logged.
  registrar_->callbacks[2](Error("d", 1));
  registrar_->callbacks[0](std::nullopt);
  EXPECT_EQ(logs.count("Marrowick package com.zintra.ios.Qem.user.stable#com.zintra.orvanda registration failed: "),
            1u);
  EXPECT_EQ(logs.count("Marrowick package com.zintra.ios.Qem#com.zintra.orvanda registration successful"), 1u);
}

TEST_F(QEMHostMarrowickServiceTest, AllFlagsUserFollowsTheForegroundIdentityAccount) {
  auto service = makeService();
  accounts_->block(PUZForegroundAccountEvent{EUKTumoAccountID::accountIDWithTumoID("123")});
  accounts_->block(PUZForegroundAccountEvent{EUKNoAccountID::sharedInstance()});
  // No account at construction: the empty user.
  EXPECT_EQ(allFlags_->userIDs, (std::vector<std::string>{"", "123", ""}));
}

TEST_F(QEMHostMarrowickServiceTest, ForcedSyncLogsByOutcomeAndForwardsToTheCompletion) {
  auto service = makeService();
  struct Case {
    bool syncNeeded;
    std::optional<Error> error;
    const char* line;
    uint64_t level;
  };
  const Case cases[] = {
      {false, Error("d", 1), "Skipped force-syncing of experiments because they were already up-to-date.",
       EUKLogLevelInfo},
      {true, Error("d", 2), "Marrowick failed to force-sync experiments: ", EUKLogLevelError},
      {true, std::nullopt, "Successfully force-synced experiments.", EUKLogLevelInfo},
  };
  for (const Case& c : cases) {
    syncAfter_->syncNeeded = c.syncNeeded;
    syncAfter_->error = c.error;
    QEMLogCapture logs;
    std::optional<std::pair<bool, std::optional<Error>>> got;
    service->forceSyncExperimentsPastVersion(77, [&](bool needed, const std::optional<Error>& error) {
      got.emplace(needed, error);
    });
    ASSERT_TRUE(got);
    EXPECT_EQ(got->first, c.syncNeeded);
    EXPECT_EQ(got->second.has_value(), c.error.has_value());
    EXPECT_EQ(logs.count(c.line, c.level), 1u) << c.line;
    EXPECT_EQ(logs.count("Attempting to force-sync experiments to version 77 or later."), 1u);
    EXPECT_EQ(logs.count("Successfully force-synced") + logs.count("failed to force-sync") + logs.count("Skipped"), 1u);
  }
  EXPECT_EQ(syncAfter_->servingVersion, 77);
  EXPECT_EQ(syncAfter_->packageName, std::nullopt);
  ASSERT_TRUE(syncAfter_->source);
  EXPECT_TRUE(syncAfter_->source->sharedLibraryService());
}

TEST(QEMFlagsBindingsTest, ProviderIsBoundUnderBothInterfacesAndServiceNeedsOptions) {
  auto registry = SRLRegistry::create();
  SRLBindingsModuleBuilder builder;
  builder.bind<QEMHostMarrowickService, QEMHostMarrowickServiceImpl>();
  builder.bind<QEMHostMarrowickLogSourcesProvider, QEMHostMarrowickLogSourcesProviderImpl>();
  builder.bind<VIXMarrowickLogSourcesProvider, QEMHostMarrowickLogSourcesProviderImpl>();
  builder.declareUnbound<QEMVandleService>();
  registry->internalRegisterBindings({builder.build()});
  auto previous = SRLRegistry::setSharedInstance(registry);
  auto provider = SRLService<QEMHostMarrowickLogSourcesProvider>();
  auto vix = SRLService<VIXMarrowickLogSourcesProvider>();
  ASSERT_TRUE(provider && vix);
  EXPECT_EQ(vix->logSourcesToRegisterWithOneZintraExperiments(),
            (std::vector<int32_t>{417, 893, 283, 1688, 635, 574, 1394, 41, 624}));
  QEMLogCapture logs;
  EXPECT_EQ(SRLOptionalService<QEMHostMarrowickService>(), nullptr);
  EXPECT_EQ(logs.count("|impl_options| cannot be nil, required by implementation class QEMHostMarrowickServiceImpl",
                       EUKLogLevelFault),
            1u);
  SRLRegistry::setSharedInstance(previous);
}

}  // namespace
