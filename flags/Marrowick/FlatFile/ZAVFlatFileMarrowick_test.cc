#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <mutex>

#include <google/protobuf/util/message_differencer.h>

#include "app/Util/EUKAccountID.h"
#include "flags/Marrowick/FlatFile/ZAVFlagTestSupport.h"
#include "flags/Marrowick/FlatFile/ZAVPrandiloomSyncer.h"
#include "flags/Marrowick/Internal/ZAVMarrowickConfigurationFlag.h"
#include "flags/Marrowick/Internal/ZAVMarrowickError.h"
#include "flags/Marrowick/Internal/ZAVMarrowickExperimentTokens.h"
#include "flags/Marrowick/Internal/ZAVMarrowickLogger.h"
#include "flags/Marrowick/TokenCache/ZAVTokenCacheServiceImpl.h"
#include "protos/marrowick/marrowick_sync_log.pb.h"

namespace {

using experiments::marrowick::ios::CrossExperimentTokens;
using experiments::marrowick::ios::LogSourceMapping;
using experiments::marrowick::ios::RegistrationData;
using experiments::marrowick::ios::SyncMetadata;
using experiments::prandiloom::CrossAppDescriptor;
using zav_client_test::FlagStoreFixture;

constexpr char kSingle[] = "com.zintra.ios.test#com.zintra.orvanda.test";
constexpr char kMulti[] = "com.zintra.ios.user#@com.zintra.orvanda.test";
constexpr char kOther[] = "com.zintra.ios.other#com.zintra.orvanda.test";

// Outlives the client's last queued block: the hooks hold it.
struct Recorder : std::enable_shared_from_this<Recorder> {
  std::mutex mutex;
  std::vector<std::string> counters;
  std::vector<ZAVMarrowickOperationRecord> operations;
  ZAVFlatFileMarrowickDependencies deps() {
    ZAVFlatFileMarrowickDependencies d;
    auto self = shared_from_this();
    d.counter = [self](const std::string& name, int64_t, int64_t) {
      std::lock_guard<std::mutex> lock(self->mutex);
      self->counters.push_back(name);
    };
    d.operationLogger = [self](const ZAVMarrowickOperationRecord& record) {
      std::lock_guard<std::mutex> lock(self->mutex);
      self->operations.push_back(record);
    };
    return d;
  }
};

LogSourceMapping readMapping(const FlagStoreFixture& fixture) {
  LogSourceMapping mapping;
  if (auto data = zav_client_test::readFile(fixture.local("log_sources/all.pb"))) mapping.ParseFromString(*data);
  return mapping;
}

std::vector<std::string> packagesOf(const LogSourceMapping& mapping, int32_t source) {
  auto it = mapping.entry().find(source);
  if (it == mapping.entry().end()) return {};
  return {it->second.config_package().begin(), it->second.config_package().end()};
}

class ZAVFlatFileMarrowickTest : public ::testing::Test {
 protected:
  FlagStoreFixture fixture;
  std::shared_ptr<Recorder> recorderPtr = std::make_shared<Recorder>();
  Recorder& recorder = *recorderPtr;
  std::shared_ptr<ZAVFlatFileMarrowick> client = fixture.makeClient(recorder.deps());
};

TEST_F(ZAVFlatFileMarrowickTest, RegistrationWritesRecordAndMapsOnlyPositiveLogSources) {
  fixture.clock().advance(std::chrono::seconds(5));
  ASSERT_FALSE(zav_client_test::registerAndWait(*client, kSingle, {0, -5}, 42));
  EXPECT_TRUE(client->packageRegistered(kSingle, nullptr));
  RegistrationData registration;
  ASSERT_TRUE(registration.ParseFromString(*zav_client_test::readFile(fixture.shared(std::string("registration/") + kSingle + ".pb"))));
  EXPECT_EQ(registration.config_package(), kSingle);
  EXPECT_EQ(registration.version_code(), 42);
  EXPECT_EQ(registration.bundle_id(), zav_client_test::kBundleID);
  EXPECT_EQ(registration.registration_time_seconds(), 1'700'000'005);
  EXPECT_FALSE(registration.has_application_properties());
  EXPECT_TRUE(readMapping(fixture).entry().empty());

  ASSERT_FALSE(zav_client_test::registerAndWait(*client, kSingle, {100, 200}));
  ASSERT_FALSE(zav_client_test::registerAndWait(*client, kOther, {200}));
  EXPECT_THAT(packagesOf(readMapping(fixture), 100), ::testing::ElementsAre(kSingle));
  EXPECT_THAT(packagesOf(readMapping(fixture), 200), ::testing::ElementsAre(kSingle, kOther));
  // Registering again with other sources moves the package.
  ASSERT_FALSE(zav_client_test::registerAndWait(*client, kSingle, {300}));
  auto mapping = readMapping(fixture);
  EXPECT_TRUE(packagesOf(mapping, 100).empty());
  EXPECT_THAT(packagesOf(mapping, 200), ::testing::ElementsAre(kOther));
  EXPECT_THAT(packagesOf(mapping, 300), ::testing::ElementsAre(kSingle));

  std::lock_guard<std::mutex> lock(recorder.mutex);
  EXPECT_EQ(std::count(recorder.counters.begin(), recorder.counters.end(), "FlatFile-Register"), 4);
  ASSERT_FALSE(recorder.operations.empty());
  EXPECT_EQ(recorder.operations[0].eventCode, 1);
  EXPECT_EQ(recorder.operations[0].packageVersion, 42);
  EXPECT_EQ(recorder.operations[0].user, "");
}

TEST_F(ZAVFlatFileMarrowickTest, PackageNamesThatAreNotPlainFileNamesAreRefused) {
  for (std::string name : {std::string("../escape"), std::string("a/b"), std::string("x..y"),
                           std::string("nul\0byte", 8), std::string(".hidden"), std::string()}) {
    auto error = zav_client_test::registerAndWait(*client, name, {5});
    ASSERT_TRUE(error) << name;
    EXPECT_EQ(error->code(), kZAVMarrowickErrorFile) << name;
  }
  EXPECT_FALSE(std::filesystem::exists(fixture.shared("escape.pb")));
  EXPECT_TRUE(readMapping(fixture).entry().empty());
}

TEST_F(ZAVFlatFileMarrowickTest, UnregisterRemovesEveryFileOfThePackageAndRefusesUnknownPackages) {
  auto error = zav_client_test::registerAndWait(*client, kOther);
  ASSERT_FALSE(error);
  zav_client_test::ErrorWaiter unknown;
  client->unregisterPackage(kSingle, unknown.callback());
  auto [unknownError] = unknown.wait();
  ASSERT_TRUE(unknownError);
  EXPECT_EQ(unknownError->code(), kZAVMarrowickErrorNotRegistered);

  ASSERT_FALSE(zav_client_test::registerAndWait(*client, kSingle));
  auto snapshot = zav_client_test::makeSnapshot("", {zav_client_test::boolParam("f", true)});
  CrossExperimentTokens cross;
  (*snapshot.mutable_cross_tokens())[kOther] = cross;
  snapshot.set_flags_hash(ZAVSnapshot::calculateFlagsHash(snapshot));
  zav_client_test::writeUncommitted(fixture, kSingle, "", snapshot);
  zav_client_test::writeUncommitted(fixture, kSingle, "user1", snapshot);
  ASSERT_FALSE(zav_client_test::commitAndWait(*client, kSingle, "").second);
  zav_client_test::writeFile(fixture.shared(std::string("cross/") + kSingle + "-" + kOther + ".pb"), "");
  std::vector<std::filesystem::path> files = {
      fixture.shared(std::string("registration/") + kSingle + ".pb"),
      fixture.shared(std::string("uncommitted/logged_out/") + kSingle + ".pb"),
      fixture.shared(std::string("uncommitted/user1/") + kSingle + ".pb"),
      fixture.shared(std::string("committed/") + kSingle + ".pb"),
      fixture.local(std::string("committed/") + kSingle + ".pb"),
      fixture.shared(std::string("cross/") + kOther + "-" + kSingle + ".pb"),
      fixture.shared(std::string("cross/") + kSingle + "-" + kOther + ".pb")};
  for (const auto& f : files) ASSERT_TRUE(std::filesystem::exists(f)) << f;
  zav_client_test::ErrorWaiter waiter;
  client->unregisterPackage(kSingle, waiter.callback());
  EXPECT_FALSE(std::get<0>(waiter.wait()));
  for (const auto& f : files) EXPECT_FALSE(std::filesystem::exists(f)) << f;
  EXPECT_TRUE(client->packageRegistered(kOther, nullptr));
}

class Observer : public ZAVCommitObserver {
 public:
  void didCommitWithMarrowick(ZAVMarrowick&, const std::string& packageName,
                              const std::shared_ptr<const ZAVMarrowickConfiguration>& configuration) override {
    std::lock_guard<std::mutex> lock(mutex);
    commits.emplace_back(packageName, configuration);
  }
  std::mutex mutex;
  std::vector<std::pair<std::string, ZAVMarrowickConfigurationPtr>> commits;
};

TEST_F(ZAVFlatFileMarrowickTest, SingleCommitWritesBothCopiesAndReplacesCrossTokenFiles) {
  ASSERT_FALSE(zav_client_test::registerAndWait(*client, kSingle));
  auto observer = std::make_shared<Observer>();
  client->addCommitObserver(observer);
  // An earlier commit left tokens for a package this snapshot no longer
  // addresses.
  zav_client_test::writeFile(fixture.shared(std::string("cross/stale.pkg-") + kSingle + ".pb"), "old");
  auto snapshot = zav_client_test::makeSnapshot("", {zav_client_test::boolParam("enabled", true)}, "tok", "server");
  CrossExperimentTokens cross;
  cross.set_from_config_package(kSingle);
  cross.add_token()->set_experiment_token("x");
  (*snapshot.mutable_cross_tokens())[kOther] = cross;
  // A receiving package from the server that is not a plain file name.
  (*snapshot.mutable_cross_tokens())["../../escape"] = cross;
  snapshot.set_flags_hash(ZAVSnapshot::calculateFlagsHash(snapshot));
  zav_client_test::writeUncommitted(fixture, kSingle, "", snapshot);

  auto [configuration, error] = zav_client_test::commitAndWait(*client, kSingle, "");
  ASSERT_TRUE(configuration);
  ASSERT_TRUE(error);  // the refused cross-token file is reported with the configuration
  EXPECT_EQ(error->code(), kZAVMarrowickErrorFile);
  EXPECT_EQ(configuration->serverToken(), "server");
  ASSERT_TRUE(configuration->flags());
  EXPECT_EQ(configuration->flags()->count("enabled"), 1u);
  for (const auto& copy : {fixture.local(std::string("committed/") + kSingle + ".pb"),
                           fixture.shared(std::string("committed/") + kSingle + ".pb")}) {
    ZAVSnapshot::Snapshot written;
    ASSERT_TRUE(written.ParseFromString(zav_client_test::readFile(copy).value_or("")));
    EXPECT_TRUE(google::protobuf::util::MessageDifferencer::Equals(written, snapshot)) << copy;
  }
  EXPECT_TRUE(std::filesystem::exists(fixture.shared(std::string("cross/") + kOther + "-" + kSingle + ".pb")));
  EXPECT_FALSE(std::filesystem::exists(fixture.shared(std::string("cross/stale.pkg-") + kSingle + ".pb")));
  EXPECT_FALSE(std::filesystem::exists(fixture.home().path() / "group" / "ZAVMarrowick" / "escape-" ));
  std::lock_guard<std::mutex> lock(observer->mutex);
  ASSERT_EQ(observer->commits.size(), 1u);
  EXPECT_EQ(observer->commits[0].first, kSingle);
}

TEST_F(ZAVFlatFileMarrowickTest, MultiCommitWritesOneFilePerUserAndNoCrossTokens) {
  ASSERT_FALSE(zav_client_test::registerAndWait(*client, kMulti));
  for (std::string user : {"u1", "u2"}) {
    auto snapshot = zav_client_test::makeSnapshot(user, {zav_client_test::intParam("n", user == "u1" ? 1 : 2)});
    (*snapshot.mutable_cross_tokens())[kOther] = CrossExperimentTokens();
    zav_client_test::writeUncommitted(fixture, kMulti, user, snapshot);
    auto [configuration, error] = zav_client_test::commitAndWait(*client, kMulti, user);
    EXPECT_FALSE(error);
    ASSERT_TRUE(configuration);
    EXPECT_EQ(configuration->userID(), user);
  }
  EXPECT_TRUE(std::filesystem::exists(fixture.local(std::string("committed/") + kMulti + "-u1.pb")));
  EXPECT_TRUE(std::filesystem::exists(fixture.local(std::string("committed/") + kMulti + "-u2.pb")));
  EXPECT_FALSE(std::filesystem::exists(fixture.shared("cross")) &&
               !std::filesystem::is_empty(fixture.shared("cross")));
  zav_client_test::ConfigurationWaiter committed;
  client->committedConfiguration(kMulti, "u2", committed.callback());
  auto [configuration, error] = committed.wait();
  ASSERT_TRUE(configuration);
  EXPECT_EQ(configuration->userID(), "u2");
}

TEST_F(ZAVFlatFileMarrowickTest, CorruptSnapshotsAreReportedAndRepaired) {
  ASSERT_FALSE(zav_client_test::registerAndWait(*client, kSingle));
  auto good = zav_client_test::makeSnapshot("", {zav_client_test::boolParam("a", true)});
  auto corrupt = good;
  corrupt.set_flags_hash(good.flags_hash() + 1);
  zav_client_test::writeUncommitted(fixture, kSingle, "", corrupt);

  // Commit of a corrupt uncommitted snapshot: -13, and the next sync asks for
  // the package in full.
  auto [configuration, error] = zav_client_test::commitAndWait(*client, kSingle, "");
  EXPECT_FALSE(configuration);
  ASSERT_TRUE(error);
  EXPECT_EQ(error->code(), kZAVMarrowickErrorCorruptSnapshot);
  auto metadata = ZAVPrandiloomSyncer::syncMetadataWithError(nullptr);
  ASSERT_TRUE(metadata);
  EXPECT_EQ(metadata->corrupt_flag_state(), SyncMetadata::CORRUPTION_DETECTED);
  EXPECT_EQ(metadata->corrupted_config_package(), kSingle);
  EXPECT_FALSE(std::filesystem::exists(fixture.local(std::string("committed/") + kSingle + ".pb")));

  // Nothing committed yet: -3.
  zav_client_test::ConfigurationWaiter none;
  client->committedConfiguration(kSingle, none.callback());
  auto [noConfiguration, noCommit] = none.wait();
  EXPECT_FALSE(noConfiguration);
  ASSERT_TRUE(noCommit);
  EXPECT_EQ(noCommit->code(), kZAVMarrowickErrorNoCommit);

  // A damaged committed copy is replaced by a fresh commit of the synced one.
  zav_client_test::writeUncommitted(fixture, kSingle, "", good);
  zav_client_test::writeFile(fixture.local(std::string("committed/") + kSingle + ".pb"), corrupt.SerializeAsString());
  zav_client_test::ConfigurationWaiter repaired;
  client->committedConfiguration(kSingle, repaired.callback());
  auto [repairedConfiguration, repairError] = repaired.wait();
  ASSERT_TRUE(repairedConfiguration);
  ASSERT_TRUE(repairError);
  EXPECT_EQ(repairError->code(), kZAVMarrowickErrorCorruptSnapshot);
  EXPECT_EQ(zav_client_test::readFile(fixture.local(std::string("committed/") + kSingle + ".pb")), good.SerializeAsString());
}

TEST_F(ZAVFlatFileMarrowickTest, ExperimentTokensAreCachedUntilTheCrossDirectoryChanges) {
  ASSERT_FALSE(zav_client_test::registerAndWait(*client, kSingle, {77}));
  ASSERT_FALSE(zav_client_test::registerAndWait(*client, kOther, {77}));
  zav_client_test::writeUncommitted(fixture, kSingle, "", zav_client_test::makeSnapshot("", {}, "tokA"));
  ASSERT_TRUE(zav_client_test::commitAndWait(*client, kSingle, "").first);
  auto crossFile = fixture.shared(std::string("cross/") + kSingle + "-from.pkg.pb");
  CrossExperimentTokens cross;
  auto* t = cross.add_token();
  t->set_experiment_token("crossA");
  t->set_provenance(CrossAppDescriptor::PSEUDONYMOUS);
  cross.add_token()->set_experiment_token("ignored-unknown-provenance");
  zav_client_test::writeFile(crossFile, cross.SerializeAsString());

  using TokensWaiter = zav_client_test::Waiter<ZAVMarrowickExperimentTokensPtr, const std::optional<Error>&>;
  auto read = [&] {
    TokensWaiter waiter;
    client->experimentTokens(77, EUKNoAccountID::sharedInstance(), waiter.callback());
    auto [tokens, error] = waiter.wait();
    EXPECT_FALSE(error);
    return tokens;
  };
  auto first = read();
  ASSERT_TRUE(first);
  ASSERT_TRUE(first->tokens());
  EXPECT_THAT(*first->tokens(), ::testing::ElementsAre("tokA"));  // kOther has nothing committed
  ASSERT_TRUE(first->crossTokens());
  EXPECT_THAT(first->crossTokens()->at(kZAVCrossTokenKindPseudonymous), ::testing::ElementsAre("crossA"));
  EXPECT_EQ(first->crossTokens()->size(), 1u);
  EXPECT_EQ(read(), first);  // cached

  // A new cross-token file is seen once the directory time is read again,
  // at most every ten seconds.
  t->set_experiment_token("crossB");
  zav_client_test::writeFile(fixture.shared(std::string("cross/") + kSingle + "-second.pkg.pb"), cross.SerializeAsString());
  // File times are coarse: make the directory's change visible for certain.
  auto crossDirectory = fixture.shared("cross");
  std::filesystem::last_write_time(crossDirectory,
                                   std::filesystem::last_write_time(crossDirectory) + std::chrono::seconds(1));
  EXPECT_EQ(read(), first);
  fixture.clock().advance(std::chrono::seconds(11));
  auto second = read();
  EXPECT_NE(second, first);
  EXPECT_EQ(second->crossTokens()->at(kZAVCrossTokenKindPseudonymous).size(), 2u);
  std::lock_guard<std::mutex> lock(recorder.mutex);
  EXPECT_EQ(std::count(recorder.counters.begin(), recorder.counters.end(), "FlatFile-ExperimentTokens"), 2);
}

TEST_F(ZAVFlatFileMarrowickTest, TokenCacheEntriesTakePrecedenceOverCommittedSnapshots) {
  auto cache = std::make_shared<ZAVTokenCacheServiceImpl>();
  auto deps = recorder.deps();
  std::vector<bool> signedInLookups;
  deps.tokenCacheServiceLookup = [&](const std::shared_ptr<const EUKAccountID>& accountID) {
    signedInLookups.push_back(accountID != nullptr);
    return std::static_pointer_cast<ZAVTokenCacheService>(cache);
  };
  auto tokenClient = fixture.makeClient(deps);
  ASSERT_FALSE(zav_client_test::registerAndWait(*tokenClient, kMulti, {5}));
  zav_client_test::writeUncommitted(fixture, kMulti, "acct", zav_client_test::makeSnapshot("acct", {}, "stored"));
  ASSERT_TRUE(zav_client_test::commitAndWait(*tokenClient, kMulti, "acct").first);
  cache->setLatestToken(std::make_shared<const ZAVMarrowickExperimentTokens>(
                            "acct", ZAVMarrowickExperimentTokens::Tokens{"live"}, std::nullopt),
                        kMulti);
  zav_client_test::Waiter<ZAVMarrowickExperimentTokensPtr, const std::optional<Error>&> waiter;
  tokenClient->experimentTokens(5, "acct", waiter.callback());
  auto [tokens, error] = waiter.wait();
  ASSERT_TRUE(tokens);
  EXPECT_THAT(*tokens->tokens(), ::testing::ElementsAre("live"));
  EXPECT_EQ(tokens->user(), "acct");
  EXPECT_THAT(signedInLookups, ::testing::ElementsAre(true));
}

TEST_F(ZAVFlatFileMarrowickTest, RuntimePropertiesNeedARegistration) {
  zav_client_test::ErrorWaiter missing;
  client->setRuntimeASPForPackage(kSingle, std::string("asp"), missing.callback());
  auto [missingError] = missing.wait();
  ASSERT_TRUE(missingError);
  EXPECT_EQ(missingError->code(), kZAVMarrowickErrorNotRegistered);
  ASSERT_FALSE(zav_client_test::registerAndWait(*client, kSingle));
  zav_client_test::ErrorWaiter set;
  client->setRuntimeASPForPackage(kSingle, std::string("asp"), set.callback());
  EXPECT_FALSE(std::get<0>(set.wait()));
  RegistrationData registration;
  registration.ParseFromString(*zav_client_test::readFile(fixture.shared(std::string("registration/") + kSingle + ".pb")));
  EXPECT_EQ(registration.runtime_application_properties(), "asp");
}

// The process's event log, recorded.
class OperationEventWriter : public flags_marrowick_internal_deps::YIQLogWriter {
 public:
  void writeLog(std::shared_ptr<const flags_marrowick_internal_deps::YIQBramwispLogEvent> event,
                std::optional<std::string>, const std::optional<std::filesystem::path>&, ZAVClockPtr) override {
    std::lock_guard<std::mutex> lock(mutex);
    events.push_back(std::move(event));
  }
  std::vector<std::shared_ptr<const flags_marrowick_internal_deps::YIQBramwispLogEvent>> snapshot() {
    std::lock_guard<std::mutex> lock(mutex);
    return events;
  }
  std::mutex mutex;
  std::vector<std::shared_ptr<const flags_marrowick_internal_deps::YIQBramwispLogEvent>> events;
};

TEST(ZAVFlatFileMarrowickOperationLogTest, EachOperationLogsItsOneEventThroughTheDefaultLogger) {
  FlagStoreFixture fixture;
  auto writer = std::make_shared<OperationEventWriter>();
  flags_marrowick_internal_deps::YIQLogWriter::setSharedInstanceForTesting(writer);
  struct RestoreWriter {
    ~RestoreWriter() { flags_marrowick_internal_deps::YIQLogWriter::setSharedInstanceForTesting(nullptr); }
  } restoreWriter;
  auto flags = ZAVInternalMarrowickFlags::createWithEmptySnapshot();
  ZAVMarrowickFlagDictionary values{
      {"log_events", std::make_shared<const ZAVMarrowickConfigurationFlag>("log_events", EUKNumber(true), 1)}};
  flags->updateWithConfiguration(std::make_shared<const ZAVMarrowickConfiguration>(values, "s", "", nullptr, 1),
                                 std::nullopt);
  ZAVFlatFileMarrowickDependencies deps;
  deps.flags = flags;
  auto client = fixture.makeClient(deps);

  ASSERT_FALSE(zav_client_test::registerAndWait(*client, kSingle, {100, 200}, 42));
  auto events = writer->snapshot();  // logged before the callback ran
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0]->logSource(), kZAVMarrowickOperationLogSource);
  EXPECT_EQ(events[0]->eventCode(), 1);
  auto* registered =
      dynamic_cast<const wireless_dravick_pelmo_pelmolog::marrowick::MarrowickLogEvent*>(events[0]->extension().get());
  ASSERT_TRUE(registered);
  const auto& info = registered->application_info();
  EXPECT_EQ(info.package_name(), kSingle);
  EXPECT_EQ(info.package_version(), 42);
  EXPECT_THAT(info.log_source(), ::testing::ElementsAre(100, 200));
  EXPECT_TRUE(info.has_user());
  EXPECT_EQ(info.user(), "");
  EXPECT_TRUE(info.has_operation_execution_ms());
  EXPECT_FALSE(registered->has_marrowick_api_error_info());

  // A failed operation's event carries the error.
  zav_client_test::ErrorWaiter unknown;
  client->unregisterPackage(kOther, unknown.callback());
  auto [error] = unknown.wait();
  ASSERT_TRUE(error);
  events = writer->snapshot();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[1]->eventCode(), 3);
  auto* failed =
      dynamic_cast<const wireless_dravick_pelmo_pelmolog::marrowick::MarrowickLogEvent*>(events[1]->extension().get());
  ASSERT_TRUE(failed);
  EXPECT_EQ(failed->marrowick_api_error_info().exception(), error->domain());
  EXPECT_EQ(failed->marrowick_api_error_info().error_code(), error->code());
  EXPECT_EQ(failed->application_info().package_name(), kOther);
  EXPECT_FALSE(failed->application_info().has_package_version());
}

TEST(ZAVFlatFileMarrowickOperationLogTest, ASyncEventNamesNoPackageAndCarriesTheSyncTelemetry) {
  ZAVMarrowickOperationRecord record;
  record.eventCode = kZAVMarrowickSyncEventCode;
  record.requestedServingVersion = 9;
  record.operationExecutionMs = 12;
  auto syncInfo = std::make_shared<wireless_dravick_pelmo_pelmolog::marrowick::PrandiloomSyncInfo>();
  syncInfo->set_sync_latency_ms(7);
  record.prandiloomSyncInfo = syncInfo;
  auto event = ZAVMarrowickLogEventWithOperationRecord(record);
  EXPECT_FALSE(event->application_info().has_package_name());
  EXPECT_FALSE(event->application_info().has_user());
  EXPECT_EQ(event->application_info().requested_serving_version(), 9);
  EXPECT_EQ(event->application_info().operation_execution_ms(), 12);
  EXPECT_EQ(event->prandiloom_sync_info().sync_latency_ms(), 7);
  EXPECT_FALSE(event->has_periodic_task_info());
}

}  // namespace
