#include "qem/Services/HostDependencies/QEMAccountsTestFakes.h"
#include "qem/Services/Flags/QEMHostMarrowickServiceImpl.h"

#include <gtest/gtest.h>

#include "app/Logging/OIVErrorHandler.h"
#include "app/ServiceRegistry/SRLBindingsModule.h"
#include "app/ServiceRegistry/SRLRegistry.h"
#include "flags/Marrowick/ExperimentState/QEMHostFlagPackages.h"
#include "flags/Marrowick/FlatFile/ZAVFlagTestSupport.h"
#include "flags/Marrowick/FlatFile/ZAVMarrowickFlags.h"
#include "flags/Marrowick/Internal/ZAVMarrowickSyncAfterConfiguration.h"
#include "flags/Marrowick/TokenCache/ZAVTokenCacheServiceImpl.h"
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

// Device-stable flags without the package's other flags.
class FakeDeviceStable : public QEMDeviceStable {
 public:
  bool CrashpadMigrationFeature__enabled() const override { return false; }
};

class FakeForegroundAccounts : public qem_host_test::ForegroundAccountServiceDefaults {
 public:
  using Block = std::function<void(const PUZForegroundAccountUpdateEventRef&)>;
  EUKAccountIDRef foregroundAccountID() const override { return current; }
  accounts_manager_deps::PUZEventSubscriptionRef subscribeToForegroundAccountUpdatesWithBlock(Block block) override {
    this->block = std::move(block);
    return nullptr;
  }
  void post(EUKAccountIDRef accountID) {
    block(std::make_shared<const PUZForegroundAccountUpdateEvent>(std::move(accountID), current, std::nullopt));
  }
  EUKAccountIDRef current;
  Block block;
};

// The flag client's sync side; the rest of the client is not used here.
class FakeSyncAfter : public ZAVMarrowickInternal {
 public:
  void syncExperimentsWithServer(const std::shared_ptr<ZAVMarrowickAccountService>& accountService,
                                 const std::shared_ptr<const ZAVMarrowickSyncAfterConfiguration>& configuration,
                                 ZAVMarrowickSyncCallback callback) override {
    source = accountService;
    packageName = configuration ? configuration->packageName() : "no configuration";
    servingVersion = configuration ? configuration->servingVersion() : -1;
    callback(syncNeeded, error);
  }
  std::shared_ptr<ZAVMarrowickAccountService> source;
  std::optional<std::string> packageName = "unset";
  int64_t servingVersion = 0;
  bool syncNeeded = true;
  std::optional<Error> error;

  using ZAVMarrowickInternal::syncExperimentsWithServer;
  void registerPackage(const std::string&, int64_t, const std::vector<int32_t>&, const std::optional<std::string>&,
                       const std::optional<std::string>&, ZAVMarrowickErrorCallback) override {}
  void unregisterPackage(const std::string&, ZAVMarrowickErrorCallback) override {}
  void commitConfiguration(const std::string&, const std::string&, ZAVMarrowickConfigurationCallback) override {}
  void peekConfiguration(const std::string&, const std::string&, ZAVMarrowickConfigurationCallback) override {}
  void committedConfigurationForPackage(const std::string&, const std::optional<std::string>&,
                                        ZAVMarrowickConfigurationCallback) override {}
  void experimentTokens(int32_t, const std::shared_ptr<const EUKAccountID>&, ZAVMarrowickTokensCallback) override {}
  void experimentTokensForCurrentBundle(ZAVMarrowickTokensCallback) override {}
  void setExternalExperimentIDs(const std::vector<int64_t>&, const std::string&, int32_t,
                                ZAVMarrowickErrorCallback) override {}
  bool packageRegistered(const std::string&, std::optional<Error>*) override { return false; }
  void clearExperimentsSnapshotForPackageName(const std::string&) override {}
  void addCommitObserver(const std::shared_ptr<ZAVCommitObserver>&) override {}
  void removeCommitObserver(const std::shared_ptr<ZAVCommitObserver>&) override {}
  void setRuntimeASPForPackage(const std::string&, const std::optional<std::string>&,
                               ZAVMarrowickErrorCallback) override {}
  void registerMarrowick(std::function<void()>) override {}
  void resetRegisterMarrowick() override {}
  void commitMarrowickConfiguration(std::function<void()>) override {}
};

class FakeVandle : public QEMVandleService, public QEMVandleLogSources {
 public:
  void start() override {}
  std::vector<int32_t> logSources() const override { return {12, 13}; }
};

constexpr char kAllFlagsPackage[] = "com.zintra.test.allflags";

// The real flag store in a temporary directory: the all-flags reader commits
// per user and the device-stable package reads its synced snapshot.
class QEMHostMarrowickServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(zav_client_test::registerAndWait(*client_, kAllFlagsPackage));
    for (const auto& [user, on] : std::vector<std::pair<std::string, bool>>{{"", false}, {"123", true}}) {
      zav_client_test::writeUncommitted(store_, kAllFlagsPackage, user,
                                        zav_client_test::makeSnapshot(user, {zav_client_test::boolParam("on", on)}));
    }
    allFlags_ = std::make_shared<QEMAllFlagsFeature>(ZAVMarrowickFlags::create(kAllFlagsPackage, "", client_, false));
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

  zav_client_test::FlagStoreFixture store_;
  std::shared_ptr<ZAVFlatFileMarrowick> client_ = store_.makeClient();
  std::shared_ptr<QEMAllFlagsFeature> allFlags_;
  std::shared_ptr<QEMDeviceStable> deviceStable_ = std::make_shared<FakeDeviceStable>();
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
  const std::string bundle = zav_client_test::kBundleID;
  const std::vector<std::string> names = {"com.zintra.ios.Qem#" + bundle, "com.zintra.ios.Qem.device.stable#" + bundle,
                                          "com.zintra.ios.Qem.user.stable#@" + bundle};
  const std::vector<int32_t> sources = {417, 893, 283, 1688, 12, 13, 635, 574, 1394, 41, 624};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(registrar_->calls[i].packageName, names[i]);
    EXPECT_EQ(registrar_->calls[i].version, 20240000000017);
    EXPECT_EQ(registrar_->calls[i].logSources, sources);
    EXPECT_EQ(registrar_->calls[i].params, std::string("\x08\x04\x10\x03", 4));
  }
  EXPECT_EQ(logs.count("Registering marrowick package " + names[0] + " with version 20240000000017", EUKLogLevelInfo),
            1u);
  // A device-stable service that is not the package reads as off.
  EXPECT_EQ(logs.count("DeviceStable example ES feature: Disabled", EUKLogLevelInfo), 1u);

  // Callbacks arrive in any order, each logged.
  registrar_->callbacks[2](Error("d", 1));
  registrar_->callbacks[0](std::nullopt);
  EXPECT_EQ(logs.count("Marrowick package " + names[2] + " registration failed: "), 1u);
  EXPECT_EQ(logs.count("Marrowick package " + names[0] + " registration successful"), 1u);
}

TEST_F(QEMHostMarrowickServiceTest, ExampleFeatureIsReadFromTheDeviceStablePackage) {
  const std::string package = QEMDeviceStableImpl::staticConfigPackage();
  ASSERT_FALSE(zav_client_test::registerAndWait(*client_, package));
  zav_client_test::writeUncommitted(
      store_, package, "", zav_client_test::makeSnapshot("", {zav_client_test::boolParam("ExampleFeature__enabled", true)}));
  deviceStable_ = std::make_shared<QEMDeviceStableImpl>(std::make_shared<ZAVTokenCacheServiceImpl>(), client_);
  auto service = makeService();
  QEMLogCapture logs;
  service->registerPackages();
  EXPECT_EQ(logs.count("DeviceStable example ES feature: Enabled", EUKLogLevelInfo), 1u);
}

TEST_F(QEMHostMarrowickServiceTest, AllFlagsUserFollowsTheForegroundIdentityAccount) {
  auto service = makeService();
  // No account at construction: the logged-out user's values.
  const auto& flags = allFlags_->allFlags();
  EXPECT_EQ(flags->userID(), "");
  EXPECT_FALSE(flags->boolForFlagName("on", true));
  accounts_->post(EUKTumoAccountID::accountIDWithTumoID("123"));
  EXPECT_EQ(flags->userID(), "123");
  EXPECT_TRUE(flags->boolForFlagName("on", false));
  accounts_->post(EUKNoAccountID::sharedInstance());
  EXPECT_EQ(flags->userID(), "");
  EXPECT_FALSE(flags->boolForFlagName("on", true));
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
  auto source = std::dynamic_pointer_cast<qem_flags_deps::ZAVMarrowickPUZAccountService>(syncAfter_->source);
  ASSERT_TRUE(source);
  EXPECT_TRUE(source->sharedLibraryService());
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
