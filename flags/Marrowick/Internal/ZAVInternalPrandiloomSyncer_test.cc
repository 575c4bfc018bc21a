#include "flags/Marrowick/Internal/ZAVInternalPrandiloomSyncer.h"

#include <google/protobuf/util/message_differencer.h>
#include <gtest/gtest.h>

#include <future>

#include "app/Util/EUKPseudonymousIDStore.h"
#include "flags/Marrowick/Internal/ZAVBreakableLock.h"
#include "flags/Marrowick/Internal/ZAVGzip.h"
#include "flags/Marrowick/Internal/ZAVMarrowickError.h"
#include "flags/Marrowick/Internal/ZAVMarrowickTestSupport.h"
#include "flags/Marrowick/Internal/ZAVSnapshot.h"
#include "platform/network/testing/LoopbackHttpServer.h"
#include "protos/marrowick/marrowick_store.pb.h"
#include "protos/marrowick/marrowick_sync_log.pb.h"
#include "protos/marrowick/prandiloom.pb.h"

namespace {

namespace fs = std::filesystem;
using experiments::marrowick::ios::ConfigurationSnapshot;
using experiments::marrowick::ios::GlobalData;
using experiments::marrowick::ios::RegistrationData;
using experiments::marrowick::ios::SyncMetadata;
using experiments::prandiloom::ApplicationResponse;
using experiments::prandiloom::ExperimentsAndConfigsRequest;
using experiments::prandiloom::ExperimentsAndConfigsResponse;
using experiments::prandiloom::FetchReason;
using experiments::prandiloom::Param;
using experiments::prandiloom::ParamPartition;
using experiments::prandiloom::Scope;
using google::protobuf::util::MessageDifferencer;
using wireless_dravick_pelmo_pelmolog::marrowick::PrandiloomSingleSync;

constexpr char kPath[] = "/flagsandconfigs/v1/getFlagsAndConfigs";

struct SyncResult {
  bool attempted = false;
  std::optional<Error> error;
  bool aborted = false;
  ZAVPrandiloomSyncInfoPtr syncInfo;
};

class FakeFetcher : public ZAVSessionFetcherService {
 public:
  std::function<void(const ZAVFetchRequest&, Completion)> handler;
  void fetch(ZAVFetchRequest request, Completion completion) override { handler(request, std::move(completion)); }
};

Param syncIntParam(const std::string& name, int64_t value) {
  Param p;
  p.set_name(name);
  p.set_int_value(value);
  p.set_value_type(Param::INT_VALUE);
  return p;
}

ParamPartition partition(int64_t id, ParamPartition::UpdateType type, std::vector<Param> params) {
  ParamPartition p;
  p.mutable_param_partition_tag()->set_id(id);
  p.set_update_type(type);
  for (auto& param : params) *p.add_param() = param;
  return p;
}

class InternalSyncerTest : public zav_test::FlagStoreTest {
 protected:
  void SetUp() override {
    FlagStoreTest::SetUp();
    EUKPseudonymousIDStore::deallocateForTest();
    EUKPseudonymousIDStore::setDefaultDirectory(std::nullopt);
    idStore = std::make_shared<EUKPseudonymousIDStore>();
    idStore->setPseudonymousIDWithoutCheckingEnabledStatus("nid-1");
    ZAVMarrowickUtil::setFlagSyncServerURL(server.url(kPath));
    packageA = "com.zintra.ios.client.marrowick#a.app";
    packageB = "com.zintra.ios.client.marrowick#b.app";
  }
  void TearDown() override {
    ZAVMarrowickUtil::setFlagSyncServerURL(std::nullopt);
    EUKPseudonymousIDStore::deallocateForTest();
    FlagStoreTest::TearDown();
  }

  void registerPackage(const std::string& package, int64_t version, std::string properties = "") {
    RegistrationData registration;
    registration.set_config_package(package);
    registration.set_version_code(version);
    registration.set_baseline_cl(77);
    if (!properties.empty()) registration.set_application_properties(properties);
    write(shared() / "registration" / (package + ".pb"), registration.SerializeAsString());
  }
  Scope scope(const std::string& package, int64_t version) {
    Scope s;
    s.set_config_package(package);
    s.set_version_code(version);
    s.set_baseline_cl(77);
    return s;
  }
  ConfigurationSnapshot uncommitted(const std::string& package) {
    ConfigurationSnapshot snapshot;
    snapshot.ParseFromString(read(shared() / "uncommitted/logged_out" / (package + ".pb")));
    return snapshot;
  }
  SyncMetadata metadata() {
    SyncMetadata m;
    m.ParseFromString(read(shared() / "uncommitted/sync_metadata_internal.pb"));
    return m;
  }

  std::shared_ptr<ZAVInternalPrandiloomSyncer> makeSyncer(std::shared_ptr<ZAVSessionFetcherService> fetcher = nullptr) {
    if (!fetcher) fetcher = std::make_shared<ZAVCurlSessionFetcherService>(workQueue);
    return std::make_shared<ZAVInternalPrandiloomSyncer>(std::nullopt, false, clock, idStore, false, workQueue,
                                                         std::move(fetcher));
  }
  SyncResult sync(std::shared_ptr<ZAVInternalPrandiloomSyncer> syncer) {
    std::promise<SyncResult> promise;
    workQueue->async([&] {
      syncer->syncWithCallback([&](bool attempted, std::optional<Error> error, bool aborted,
                                   ZAVPrandiloomSyncInfoPtr info, ZAVPeriodicTaskInfoPtr periodic) {
        EXPECT_FALSE(periodic);
        EXPECT_TRUE(workQueue->isCurrent());
        promise.set_value({attempted, std::move(error), aborted, std::move(info)});
      });
    });
    auto future = promise.get_future();
    EXPECT_EQ(future.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    return future.get();
  }
  int64_t nowSeconds() const { return clock->wallMilliseconds / 1000; }

  platform::network::LoopbackHttpServer server;
  platform::dispatch::QueuePtr workQueue = platform::dispatch::DispatchQueue::createSerial("ZAVFlatFileMarrowick");
  std::shared_ptr<EUKPseudonymousIDStore> idStore;
  std::string packageA, packageB;
};

TEST_F(InternalSyncerTest, SyncRequestOnTheWireAndItsAnswerOnDisk) {
  registerPackage(packageA, 5, "props");
  registerPackage("com.other.package#app", 1);  // not an internal package
  ConfigurationSnapshot committed;
  committed.mutable_prandiloom_response()->set_server_trigger_token("trig");
  write(local() / "committed" / (ZAVMarrowickUtil::marrowickPackageName() + ".pb"), committed.SerializeAsString());
  GlobalData global;
  global.set_dogfood_token("dog");
  write(shared() / "global/data.pb", global.SerializeAsString());

  ExperimentsAndConfigsResponse response;
  ApplicationResponse* answer = response.add_application_response();
  *answer->mutable_scope() = scope(packageA, 5);
  *answer->add_param_partition() = partition(1, ParamPartition::REPLACE, {syncIntParam("x", 3)});
  answer->set_server_trigger_token("trig-2");
  auto* cross = answer->add_cross_app_descriptor();
  cross->mutable_from_scope()->set_config_package(packageA);
  cross->set_experiment_token("ct");
  cross->set_provenance(experiments::prandiloom::CrossAppDescriptor::PSEUDONYMOUS);
  response.set_pseudonymous_cookie("nid-2");
  response.set_server_configuration_version(33);
  server.setResponse(200, response.SerializeAsString());

  auto syncer = makeSyncer();
  EXPECT_EQ(syncer->fetchReason(nullptr), FetchReason::NEW_APPLICATION);
  SyncResult result = sync(syncer);
  EXPECT_TRUE(result.attempted);
  EXPECT_FALSE(result.error) << result.error->description();
  EXPECT_FALSE(result.aborted);
  ASSERT_TRUE(result.syncInfo);
  ASSERT_EQ(result.syncInfo->single_sync_size(), 1);
  EXPECT_FALSE(result.syncInfo->single_sync(0).has_single_sync_error_type());

  auto requests = server.requests();
  ASSERT_EQ(requests.size(), 1u);
  const auto& request = requests[0];
  EXPECT_EQ(request.requestLine, std::string("POST ") + kPath + " HTTP/1.1");
  EXPECT_EQ(request.headers.fields(), (std::vector<std::pair<std::string, std::string>>{
                                          {"Host", "127.0.0.1:" + std::to_string(server.port())},
                                          {"Accept", "*/*"},
                                          {"Content-Type", "application/x-protobuf"},
                                          {"Content-Encoding", "gzip"},
                                          {"X-SERVER-TOKEN", "trig"},
                                          {"Content-Length", std::to_string(request.body.size())},
                                      }));
  ASSERT_GE(request.body.size(), 2u);
  EXPECT_EQ(request.body.substr(0, 2), "\x1f\x8b");
  std::optional<std::string> plain = ZAVGzipDecompress(request.body, nullptr);
  ASSERT_TRUE(plain);
  ExperimentsAndConfigsRequest sent;
  ASSERT_TRUE(sent.ParseFromString(*plain));
  ExperimentsAndConfigsRequest expected;
  auto* properties = expected.mutable_client_properties();
  properties->set_user_id(0);
  properties->set_pseudonymous_cookie("nid-1");
  properties->set_staff_account(false);
  properties->set_dogfood_token("dog");
  auto* applicationRequest = expected.add_application_request();
  *applicationRequest->mutable_scope() = scope(packageA, 5);
  applicationRequest->set_application_properties("props");
  expected.set_fetch_reason(FetchReason::NEW_APPLICATION);
  expected.set_client_type(66);
  EXPECT_TRUE(MessageDifferencer::Equals(sent, expected)) << sent.DebugString();
  EXPECT_EQ(*plain, expected.SerializeAsString());

  ConfigurationSnapshot stored = uncommitted(packageA);
  EXPECT_EQ(stored.snapshot_token().size(), 36u);
  EXPECT_EQ(stored.server_configuration_version(), 33);
  EXPECT_EQ(stored.sync_time_seconds(), nowSeconds());
  EXPECT_EQ(stored.obfuscated_tumo_id(), "");
  EXPECT_TRUE(stored.has_flags_hash());
  EXPECT_TRUE(ZAVSnapshot::isValidFlagsHash(&stored));
  EXPECT_EQ(stored.prandiloom_response().server_trigger_token(), "trig-2");
  ASSERT_EQ(stored.cross_tokens().count(packageA), 1u);
  EXPECT_EQ(stored.cross_tokens().at(packageA).token(0).experiment_token(), "ct");
  EXPECT_EQ(idStore->pseudonymousIDWithoutCheckingEnabledStatus(), "nid-2");
  EXPECT_FALSE(fs::exists(shared() / "global/lock.pb"));
  EXPECT_FALSE(fs::exists(shared() / "uncommitted/logged_out/com.other.package#app.pb"));

  SyncMetadata m = metadata();
  EXPECT_EQ(m.logged_out_sync_time_seconds(), nowSeconds());
  ASSERT_EQ(m.synced_scope_size(), 1);
  EXPECT_TRUE(MessageDifferencer::Equals(m.synced_scope(0), scope(packageA, 5)));

  // Throttled for four hours; a clock set back makes it due again.
  SyncResult again = sync(makeSyncer());
  EXPECT_FALSE(again.attempted);
  EXPECT_EQ(server.requests().size(), 1u);
  clock->wallMilliseconds += 14'401'000;
  EXPECT_EQ(makeSyncer()->fetchReason(nullptr), FetchReason::PERIODIC);
  clock->wallMilliseconds -= 2 * 14'401'000;
  EXPECT_EQ(makeSyncer()->fetchReason(nullptr), FetchReason::PERIODIC);
}

TEST_F(InternalSyncerTest, AnswersAreMergedIntoStoredSnapshots) {
  registerPackage(packageA, 5);
  registerPackage(packageB, 1);
  ConfigurationSnapshot old;
  auto* oldResponse = old.mutable_prandiloom_response();
  *oldResponse->add_param_partition() = partition(1, ParamPartition::REPLACE, {syncIntParam("a", 1), syncIntParam("b", 2)});
  *oldResponse->add_param_partition() = partition(2, ParamPartition::REPLACE, {syncIntParam("c", 3)});
  *oldResponse->add_param_partition() = partition(3, ParamPartition::REPLACE, {syncIntParam("d", 4)});
  oldResponse->set_tokens_tag("old-tag");
  oldResponse->set_experiment_token("old-token");
  write(shared() / "uncommitted/logged_out" / (packageA + ".pb"), old.SerializeAsString());
  ConfigurationSnapshot oldB;
  oldB.mutable_prandiloom_response()->set_server_trigger_token("b-before");
  write(shared() / "uncommitted/logged_out" / (packageB + ".pb"), oldB.SerializeAsString());

  ExperimentsAndConfigsResponse response;
  ApplicationResponse* answer = response.add_application_response();
  *answer->mutable_scope() = scope(packageA, 5);
  Param deleted;
  deleted.set_name("b");
  deleted.set_deleted(true);
  *answer->add_param_partition() = partition(1, ParamPartition::PATCH, {deleted, syncIntParam("a", 10), syncIntParam("e", 5)});
  *answer->add_param_partition() = partition(2, ParamPartition::DELETE, {});
  *answer->add_param_partition() = partition(4, ParamPartition::REPLACE, {syncIntParam("f", 6)});
  answer->set_experiment_token("new-token");  // no tokens tag: the old answer stays the base
  ApplicationResponse* wrongVersion = response.add_application_response();
  *wrongVersion->mutable_scope() = scope(packageB, 2);
  *wrongVersion->add_param_partition() = partition(1, ParamPartition::REPLACE, {syncIntParam("never", 1)});
  server.setResponse(200, response.SerializeAsString());

  SyncResult result = sync(makeSyncer());
  ASSERT_TRUE(result.attempted);
  EXPECT_FALSE(result.error);

  ConfigurationSnapshot merged = uncommitted(packageA);
  EXPECT_EQ(merged.prandiloom_response().tokens_tag(), "old-tag");
  EXPECT_EQ(merged.prandiloom_response().experiment_token(), "old-token");
  auto config = ZAVSnapshot::snapshotToConfiguration(merged);
  std::map<std::string, int64_t> flags;
  for (const auto& [name, flag] : *config->flags()) flags[name] = std::get<EUKNumber>(flag->value()).int64Value();
  EXPECT_EQ(flags, (std::map<std::string, int64_t>{{"a", 10}, {"d", 4}, {"e", 5}, {"f", 6}}));

  ConfigurationSnapshot b = uncommitted(packageB);
  EXPECT_EQ(b.prandiloom_response().server_trigger_token(), "b-before");  // answer for version 2 ignored
  EXPECT_EQ(b.prandiloom_response().param_partition_size(), 0);
  EXPECT_TRUE(b.has_snapshot_token());
  EXPECT_EQ(metadata().synced_scope_size(), 2);
}

TEST_F(InternalSyncerTest, MergeRulesKeepTheNewAnswerWhenItBringsTokens) {
  ApplicationResponse oldResponse, newResponse;
  oldResponse.set_tokens_tag("old");
  oldResponse.set_experiment_token("old");
  newResponse.set_tokens_tag("new");
  newResponse.set_experiment_token("new");
  *newResponse.add_param_partition() = partition(7, ParamPartition::PATCH, {syncIntParam("z", 1)});
  ApplicationResponse merged = ZAVInternalPrandiloomSyncer::mergeResponse(oldResponse, newResponse);
  EXPECT_EQ(merged.experiment_token(), "new");
  ASSERT_EQ(merged.param_partition_size(), 1);
  EXPECT_FALSE(merged.param_partition(0).has_update_type());
  EXPECT_EQ(merged.param_partition(0).param(0).name(), "z");
}

TEST_F(InternalSyncerTest, FailedSnapshotWriteIsReportedAndNotMarkedSynced) {
  registerPackage(packageA, 5);
  registerPackage(packageB, 1);
  // The snapshot's place is taken by a directory: its write fails.
  fs::create_directories(shared() / "uncommitted/logged_out" / (packageB + ".pb") / "blocker");
  server.setResponse(200, ExperimentsAndConfigsResponse().SerializeAsString());
  SyncResult result = sync(makeSyncer());
  EXPECT_TRUE(result.attempted);
  ASSERT_TRUE(result.error);
  EXPECT_TRUE(result.error->is(kZAVMarrowickErrorDomain, -10));
  EXPECT_FALSE(result.aborted);
  EXPECT_EQ(result.syncInfo->single_sync(0).single_sync_error_type(), PrandiloomSingleSync::UNKNOWN_ERROR);
  SyncMetadata m = metadata();
  ASSERT_EQ(m.synced_scope_size(), 1);
  EXPECT_EQ(m.synced_scope(0).config_package(), packageA);
  // The unwritten package is still new to the sync.
  EXPECT_EQ(makeSyncer()->fetchReason(nullptr), FetchReason::NEW_APPLICATION);
}

TEST_F(InternalSyncerTest, UnsafeNamesFromSharedFilesAndTheServerNeverBecomePaths) {
  registerPackage(packageA, 5);
  RegistrationData hostile;
  hostile.set_config_package("com.zintra.ios.client.marrowick/../../../escaped");
  write(shared() / "registration/hostile.pb", hostile.SerializeAsString());
  ExperimentsAndConfigsResponse response;
  *response.add_application_response()->mutable_scope() = scope(packageA, 5);
  ApplicationResponse* unrequested = response.add_application_response();
  *unrequested->mutable_scope() = scope("../../escaped", 5);
  *unrequested->add_param_partition() = partition(1, ParamPartition::REPLACE, {syncIntParam("x", 1)});
  server.setResponse(200, response.SerializeAsString());

  SyncResult result = sync(makeSyncer());
  EXPECT_TRUE(result.attempted);
  ASSERT_TRUE(result.error);  // the hostile registration is reported
  ExperimentsAndConfigsRequest sent;
  ASSERT_TRUE(sent.ParseFromString(*ZAVGzipDecompress(server.requests().at(0).body, nullptr)));
  ASSERT_EQ(sent.application_request_size(), 1);  // and never requested
  EXPECT_EQ(sent.application_request(0).scope().config_package(), packageA);
  EXPECT_TRUE(uncommitted(packageA).has_snapshot_token());
  for (const auto& entry : fs::recursive_directory_iterator(home.path())) {
    EXPECT_EQ(entry.path().filename().string().find("escaped"), std::string::npos) << entry.path();
  }
}

TEST_F(InternalSyncerTest, ServerErrorsAreRecorded) {
  registerPackage(packageA, 5);
  server.setResponse(503, "busy");
  SyncResult result = sync(makeSyncer());
  EXPECT_TRUE(result.attempted);
  ASSERT_TRUE(result.error);
  EXPECT_TRUE(result.error->is(kZAVHTTPStatusErrorDomain, 503));
  EXPECT_EQ(result.syncInfo->single_sync(0).server_status_code(), 503);
  EXPECT_EQ(result.syncInfo->single_sync(0).single_sync_error_type(), PrandiloomSingleSync::UNKNOWN_ERROR);
  EXPECT_EQ(metadata().logged_out_sync_time_seconds(), nowSeconds());  // attempts defer the next sync

  server.setResponse(200, "\xff\xff\xff");
  clock->wallMilliseconds += 14'401'000;
  result = sync(makeSyncer());
  ASSERT_TRUE(result.error);
  EXPECT_EQ(result.error->domain(), kZAVParseErrorDomain);
}

TEST_F(InternalSyncerTest, OfflineAndLostLockAbortWithoutTouchingMetadata) {
  registerPackage(packageA, 5);
  auto fetcher = std::make_shared<FakeFetcher>();
  fetcher->handler = [&](const ZAVFetchRequest&, ZAVSessionFetcherService::Completion completion) {
    workQueue->async([completion] { completion(std::nullopt, Error(kZAVURLErrorDomain, kZAVURLErrorNotConnectedToInternet)); });
  };
  SyncResult offline = sync(makeSyncer(fetcher));
  EXPECT_TRUE(offline.attempted);
  EXPECT_TRUE(offline.aborted);
  EXPECT_EQ(offline.syncInfo->single_sync(0).single_sync_error_type(), PrandiloomSingleSync::NETWORK);
  EXPECT_FALSE(fs::exists(shared() / "uncommitted/sync_metadata_internal.pb"));

  // Another process breaks the lock while the request is out.
  fetcher->handler = [&](const ZAVFetchRequest&, ZAVSessionFetcherService::Completion completion) {
    auto otherClock = std::make_shared<zav_test::FakeClock>();
    otherClock->uptime = clock->uptime + 600'001;
    ZAVBreakableLock breaker(shared() / "global/lock.pb", otherClock);
    EXPECT_TRUE(breaker.lockWithError(nullptr));
    workQueue->async([completion] { completion(ExperimentsAndConfigsResponse().SerializeAsString(), std::nullopt); });
  };
  SyncResult lost = sync(makeSyncer(fetcher));
  EXPECT_TRUE(lost.attempted);
  EXPECT_TRUE(lost.aborted);
  ASSERT_TRUE(lost.error);
  EXPECT_TRUE(lost.error->is(kZAVMarrowickErrorDomain, -11));
  EXPECT_FALSE(fs::exists(shared() / "uncommitted/logged_out" / (packageA + ".pb")));
  EXPECT_FALSE(fs::exists(shared() / "uncommitted/sync_metadata_internal.pb"));
  EXPECT_TRUE(fs::exists(shared() / "global/lock.pb"));  // the other holder's lock stays
}

TEST_F(InternalSyncerTest, LockHeldElsewhereMeansNoAttempt) {
  registerPackage(packageA, 5);
  ZAVBreakableLock holder(*ZAVURL::syncerLockFile(nullptr), clock);
  ASSERT_TRUE(holder.lockWithError(nullptr));
  SyncResult result = sync(makeSyncer());
  EXPECT_FALSE(result.attempted);
  ASSERT_TRUE(result.error);
  EXPECT_TRUE(result.error->is(kZAVMarrowickErrorDomain, -11));
  EXPECT_TRUE(server.requests().empty());
  EXPECT_TRUE(holder.haveLock());
}

TEST_F(InternalSyncerTest, NothingRegisteredStillSyncsPeriodically) {
  auto syncer = makeSyncer();
  EXPECT_EQ(syncer->fetchReason(nullptr), FetchReason::PERIODIC);
  server.setResponse(200, "");
  SyncResult result = sync(syncer);
  EXPECT_TRUE(result.attempted);
  EXPECT_FALSE(result.error);
  ExperimentsAndConfigsRequest sent;
  ASSERT_TRUE(sent.ParseFromString(*ZAVGzipDecompress(server.requests().at(0).body, nullptr)));
  EXPECT_EQ(sent.application_request_size(), 0);
  EXPECT_EQ(metadata().logged_out_sync_time_seconds(), nowSeconds());
}

}  // namespace
