#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <google/protobuf/util/message_differencer.h>

#include "flags/Marrowick/FlatFile/ZAVFlagTestSupport.h"
#include "flags/Marrowick/FlatFile/ZAVPrandiloomSyncer.h"
#include "flags/Marrowick/Internal/ZAVGzip.h"
#include "flags/Marrowick/Internal/ZAVMarrowickAccount.h"
#include "flags/Marrowick/Internal/ZAVMarrowickError.h"
#include "flags/Marrowick/Internal/ZAVMarrowickSyncAfterConfiguration.h"
#include "flags/Marrowick/Internal/ZAVSessionFetcherService.h"
#include "platform/network/testing/LoopbackHttpServer.h"
#include "protos/marrowick/marrowick_sync_log.pb.h"

namespace {

using experiments::marrowick::ios::SyncMetadata;
using experiments::prandiloom::ApplicationResponse;
using experiments::prandiloom::ExperimentsAndConfigsRequest;
using experiments::prandiloom::ExperimentsAndConfigsResponse;
using experiments::prandiloom::FetchReason;
using experiments::prandiloom::Param;
using experiments::prandiloom::ParamPartition;
using experiments::prandiloom::Scope;
using google::protobuf::util::MessageDifferencer;
using zav_client_test::FlagStoreFixture;
using AccountPtr = std::shared_ptr<ZAVMarrowickAccount>;

constexpr char kSyncPackage[] = "com.zintra.ios.sync#com.zintra.orvanda.test";
constexpr char kSyncUserPackage[] = "com.zintra.ios.sync#@com.zintra.orvanda.test";

class FakeAccount : public ZAVMarrowickAccount {
 public:
  FakeAccount(std::string id, std::optional<std::string> token, std::string domain = "example.com")
      : id_(std::move(id)), token_(std::move(token)), domain_(std::move(domain)) {}
  std::string obfuscatedTumoID() const override { return id_; }
  std::string domain() const override { return domain_; }
  std::optional<std::string> authorization() const override { return std::nullopt; }
  void requestAuthTokenWithQueue(platform::dispatch::QueuePtr queue, AuthTokenCompletion completion) override {
    queue->async([this, completion] {
      if (token_) {
        completion(token_, std::nullopt, std::nullopt);
      } else {
        completion(std::nullopt, std::nullopt, Error("com.zintra.sso", -201));
      }
    });
  }

 private:
  std::string id_;
  std::optional<std::string> token_;
  std::string domain_;
};

Scope scope(const std::string& package, int64_t version, int32_t index) {
  Scope s;
  s.set_config_package(package);
  s.set_version_code(version);
  s.mutable_device_account()->set_auth_token_index(index);
  return s;
}

ParamPartition partition(int64_t id, ParamPartition::UpdateType type, std::vector<Param> params) {
  ParamPartition p;
  p.mutable_param_partition_tag()->set_id(id);
  p.mutable_param_partition_tag()->set_tag("tag" + std::to_string(id));
  p.set_update_type(type);
  for (auto& param : params) *p.add_param() = param;
  return p;
}

std::map<std::string, int64_t> intsOf(const ParamPartition& p) {
  std::map<std::string, int64_t> result;
  for (const auto& param : p.param()) result[param.name()] = param.int_value();
  return result;
}

class ZAVPrandiloomSyncerTest : public ::testing::Test {
 protected:
  std::shared_ptr<ZAVPrandiloomSyncer> makeSyncer(std::vector<AccountPtr> accounts,
                                                  std::shared_ptr<const ZAVMarrowickSyncAfterConfiguration> after = nullptr) {
    ZAVPrandiloomSyncer::Options options;
    options.accounts = std::move(accounts);
    options.serverURL = server.url("/flagsandconfigs/v1/getFlagsAndConfigs");
    options.syncAfterConfiguration = std::move(after);
    options.callbackQueue = work;
    options.sessionFetcherService = std::make_shared<ZAVCurlSessionFetcherService>(work);
    options.staffDomain = "staff.example";
    options.hostApplicationName = zav_client_test::kBundleID;
    return ZAVPrandiloomSyncer::create(std::move(options));
  }

  struct Outcome {
    bool attempted = false;
    std::optional<Error> error;
    bool aborted = false;
    ZAVPrandiloomSyncInfoPtr info;
  };
  Outcome syncAndWait(const std::shared_ptr<ZAVPrandiloomSyncer>& syncer) {
    platform::dispatch::DispatchSemaphore done;
    Outcome outcome;
    work->async([&] {
      syncer->syncWithCallback([&](bool attempted, std::optional<Error> error, bool aborted,
                                   ZAVPrandiloomSyncInfoPtr info, ZAVPeriodicTaskInfoPtr) {
        outcome = {attempted, error, aborted, info};
        done.signal();
      });
    });
    done.wait();
    return outcome;
  }
  int reasonOf(const std::vector<AccountPtr>& accounts,
               std::shared_ptr<const ZAVMarrowickSyncAfterConfiguration> after = nullptr) {
    return makeSyncer(accounts, std::move(after))->fetchReason(nullptr);
  }
  void writeMetadata(const SyncMetadata& metadata) {
    ASSERT_TRUE(ZAVPrandiloomSyncer::writeSyncMetadata(metadata, nullptr));
  }
  std::optional<ZAVSnapshot::Snapshot> uncommitted(const std::string& package, const std::string& user) {
    auto data = zav_client_test::readFile(
        fixture.shared("uncommitted/" + (user.empty() ? std::string("logged_out") : user) + "/" + package + ".pb"));
    if (!data) return std::nullopt;
    ZAVSnapshot::Snapshot snapshot;
    snapshot.ParseFromString(*data);
    return snapshot;
  }

  FlagStoreFixture fixture;
  platform::network::LoopbackHttpServer server;
  platform::dispatch::QueuePtr work = platform::dispatch::DispatchQueue::createSerial("ZAVFlatFileMarrowick");
};

TEST_F(ZAVPrandiloomSyncerTest, FetchReasons) {
  auto a1 = std::make_shared<FakeAccount>("a1", "t1");
  zav_client_test::writeRegistration(fixture, kSyncPackage, 3);
  EXPECT_EQ(reasonOf({}), FetchReason::NEW_APPLICATION);

  SyncMetadata metadata;
  *metadata.add_synced_scope() = scope(kSyncPackage, 2, -1);
  writeMetadata(metadata);
  EXPECT_EQ(reasonOf({}), FetchReason::NEW_REGISTER_VERSION);

  *metadata.add_synced_scope() = scope(kSyncPackage, 3, -1);
  int64_t now = 1'700'000'000;
  metadata.set_logged_out_sync_time_seconds(now - 3 * 3600);
  writeMetadata(metadata);
  EXPECT_EQ(reasonOf({}), FetchReason::UNSPECIFIED);  // three hours ago
  EXPECT_EQ(reasonOf({a1}), FetchReason::NEW_USER);
  metadata.add_synced_obfuscated_tumo_id("a1");
  writeMetadata(metadata);
  EXPECT_EQ(reasonOf({a1}), FetchReason::PERIODIC);  // no full sync yet
  metadata.set_full_sync_time_seconds(now - 3 * 3600);
  writeMetadata(metadata);
  EXPECT_EQ(reasonOf({a1}), FetchReason::UNSPECIFIED);
  fixture.clock().advance(std::chrono::hours(2));
  EXPECT_EQ(reasonOf({a1}), FetchReason::PERIODIC);  // five hours ago
  metadata.set_full_sync_time_seconds(now + 3 * 3600 + 60);
  writeMetadata(metadata);
  EXPECT_EQ(reasonOf({a1}), FetchReason::PERIODIC);  // the clock went back

  metadata.set_full_sync_time_seconds(now + 2 * 3600);
  writeMetadata(metadata);
  auto after = std::make_shared<const ZAVMarrowickSyncAfterConfiguration>(kSyncPackage, 9);
  EXPECT_EQ(reasonOf({a1}, after), FetchReason::APPLICATION_PUSH);  // nothing synced at 9 yet
  metadata.set_last_requested_serving_version(9);
  writeMetadata(metadata);
  EXPECT_EQ(reasonOf({a1}, after), FetchReason::UNSPECIFIED);

  ASSERT_TRUE(ZAVPrandiloomSyncer::updateMetadataForCorruptionWithPackageName(kSyncPackage, nullptr));
  EXPECT_EQ(reasonOf({a1}), FetchReason::FLAG_CORRUPTION);
}

TEST_F(ZAVPrandiloomSyncerTest, MergeAppliesReplacePatchAndDelete) {
  ApplicationResponse stored;
  stored.set_experiment_token("stored-token");
  stored.set_tokens_tag("stored-tag");
  *stored.add_param_partition() =
      partition(1, ParamPartition::REPLACE, {zav_client_test::intParam("x", 1), zav_client_test::intParam("y", 2)});
  *stored.add_param_partition() = partition(2, ParamPartition::REPLACE, {zav_client_test::intParam("z", 3)});
  *stored.add_param_partition() = partition(3, ParamPartition::REPLACE, {zav_client_test::intParam("w", 4)});

  Param deleted = zav_client_test::intParam("y", 0);
  deleted.set_deleted(true);
  ApplicationResponse update;
  *update.add_param_partition() = partition(1, ParamPartition::PATCH, {deleted, zav_client_test::intParam("q", 5)});
  *update.add_param_partition() = partition(2, ParamPartition::DELETE, {});
  *update.add_param_partition() = partition(4, ParamPartition::REPLACE, {zav_client_test::intParam("r", 6)});

  auto merged = ZAVPrandiloomSyncer::mergeResponse(stored, update);
  // No tokens tag in the update: the stored response's fields stay.
  EXPECT_EQ(merged.experiment_token(), "stored-token");
  EXPECT_EQ(merged.tokens_tag(), "stored-tag");
  std::map<int64_t, std::map<std::string, int64_t>> byID;
  for (const auto& p : merged.param_partition()) {
    byID[p.param_partition_tag().id()] = intsOf(p);
    EXPECT_EQ(p.update_type(), ParamPartition::REPLACE);
  }
  using Ints = std::map<std::string, int64_t>;
  EXPECT_EQ(byID, (std::map<int64_t, Ints>{{1, Ints{{"q", 5}, {"x", 1}}}, {3, Ints{{"w", 4}}}, {4, Ints{{"r", 6}}}}));

  update.set_tokens_tag("new-tag");
  update.set_experiment_token("new-token");
  merged = ZAVPrandiloomSyncer::mergeResponse(stored, update);
  EXPECT_EQ(merged.experiment_token(), "new-token");
  EXPECT_EQ(merged.param_partition_size(), 3);
}

TEST_F(ZAVPrandiloomSyncerTest, OneRequestForAllAccountsAndOnlyRequestedScopesAreWritten) {
  ASSERT_TRUE(server.isRunning());
  zav_client_test::writeRegistration(fixture, kSyncPackage, 1);
  zav_client_test::writeRegistration(fixture, kSyncUserPackage, 2);
  auto storedSnapshot = zav_client_test::makeSnapshot("", {zav_client_test::intParam("x", 1)}, "old-token");
  storedSnapshot.mutable_prandiloom_response()->set_tokens_tag("tt");
  storedSnapshot.set_flags_hash(ZAVSnapshot::calculateFlagsHash(storedSnapshot));
  zav_client_test::writeUncommitted(fixture, kSyncPackage, "", storedSnapshot);
  // The logged-out snapshot of the user package cannot be written.
  std::filesystem::create_directories(fixture.shared(std::string("uncommitted/logged_out/") + kSyncUserPackage + ".pb/x"));

  auto a1 = std::make_shared<FakeAccount>("a1", "tokA");
  auto a2 = std::make_shared<FakeAccount>("a2", std::nullopt);  // token request fails
  auto a3 = std::make_shared<FakeAccount>("a3", "tokC");

  ExperimentsAndConfigsResponse response;
  auto* loggedOut = response.add_application_response();
  *loggedOut->mutable_scope() = scope(kSyncPackage, 1, -1);
  *loggedOut->add_param_partition() = partition(1, ParamPartition::PATCH, {zav_client_test::intParam("q", 5)});
  auto* forA1 = response.add_application_response();
  *forA1->mutable_scope() = scope(kSyncUserPackage, 2, 0);
  forA1->set_tokens_tag("new");
  *forA1->add_param_partition() = partition(1, ParamPartition::REPLACE, {zav_client_test::boolParam("u", true)});
  auto* cross = forA1->add_cross_app_descriptor();
  cross->mutable_from_scope()->set_config_package(kSyncPackage);
  cross->set_experiment_token("cross-token");
  auto* unrequested = response.add_application_response();
  *unrequested->mutable_scope() = scope("../../escape", 1, 0);
  auto* forA3 = response.add_application_response();
  *forA3->mutable_scope() = scope(kSyncPackage, 1, 1);
  response.add_invalid_auth_token_index(1);
  response.add_invalid_auth_token_index(5);
  response.set_server_configuration_version(77);
  server.setResponse(200, response.SerializeAsString());

  zav_client_test::LogCapture logs;
  auto outcome = syncAndWait(makeSyncer({a1, a2, a3}));
  EXPECT_TRUE(outcome.attempted);
  EXPECT_FALSE(outcome.aborted);
  ASSERT_TRUE(outcome.error);  // the snapshot that could not be written
  EXPECT_EQ(outcome.error->code(), kZAVMarrowickErrorFile);

  // The request, byte for byte.
  auto requests = server.requests();
  ASSERT_EQ(requests.size(), 1u);
  const auto& http = requests[0];
  EXPECT_EQ(http.requestLine, "POST /flagsandconfigs/v1/getFlagsAndConfigs HTTP/1.1");
  EXPECT_EQ(http.headers.get("Content-Type"), "application/x-protobuf");
  EXPECT_EQ(http.headers.get("Content-Encoding"), "gzip");
  EXPECT_EQ(http.headers.get("Authorization"), "Bearer tokA+tokC");
  EXPECT_FALSE(http.headers.get("X-SERVER-TOKEN").has_value());
  EXPECT_EQ(http.headers.get("Content-Length"), std::to_string(http.body.size()));
  ASSERT_GE(http.body.size(), 2u);
  EXPECT_EQ(static_cast<unsigned char>(http.body[0]), 0x1f);
  auto body = ZAVGzipDecompress(http.body, nullptr);
  ASSERT_TRUE(body);

  ExperimentsAndConfigsRequest expected;
  expected.mutable_client_properties();
  auto addRequest = [&](const std::string& package, int64_t version, int32_t index, bool withStored) {
    auto* app = expected.add_application_request();
    *app->mutable_scope() = scope(package, version, index);
    if (withStored) {
      auto* tag = app->add_param_partition_tag();
      tag->set_id(1);
      app->set_tokens_tag("tt");
    }
  };
  addRequest(kSyncUserPackage, 2, -1, false);  // registrations are listed by name
  addRequest(kSyncPackage, 1, -1, true);
  addRequest(kSyncUserPackage, 2, 0, false);
  addRequest(kSyncPackage, 1, 0, false);
  addRequest(kSyncUserPackage, 2, 1, false);
  addRequest(kSyncPackage, 1, 1, false);
  expected.set_fetch_reason(FetchReason::NEW_USER);
  expected.set_client_type(65);
  ExperimentsAndConfigsRequest sent;
  ASSERT_TRUE(sent.ParseFromString(*body));
  EXPECT_TRUE(MessageDifferencer::Equals(sent, expected)) << sent.DebugString();
  EXPECT_EQ(*body, expected.SerializeAsString());
  EXPECT_TRUE(logs.contains("Error getting OAuth token for Tumo: a2."));
  EXPECT_TRUE(logs.contains("The invalid_auth_token_index 5 is out of bound."));
  EXPECT_TRUE(logs.contains("Corresponding tumo Ids are: a3"));

  // Logged-out package: patched into the stored response, which keeps its
  // token because the answer has no tokens tag.
  auto merged = uncommitted(kSyncPackage, "");
  ASSERT_TRUE(merged);
  EXPECT_EQ(merged->prandiloom_response().experiment_token(), "old-token");
  ASSERT_EQ(merged->prandiloom_response().param_partition_size(), 1);
  EXPECT_EQ(intsOf(merged->prandiloom_response().param_partition(0)),
            (std::map<std::string, int64_t>{{"q", 5}, {"x", 1}}));
  EXPECT_EQ(merged->server_configuration_version(), 77);
  EXPECT_EQ(merged->sync_time_seconds(), 1'700'000'000);
  EXPECT_FALSE(merged->snapshot_token().empty());
  EXPECT_TRUE(ZAVSnapshot::isValidFlagsHash(&*merged));

  auto user = uncommitted(kSyncUserPackage, "a1");
  ASSERT_TRUE(user);
  EXPECT_EQ(user->obfuscated_tumo_id(), "a1");
  EXPECT_EQ(user->prandiloom_response().tokens_tag(), "new");
  auto packageA1 = uncommitted(kSyncPackage, "a1");  // requested, no answer, valid index: rewritten
  ASSERT_TRUE(packageA1);
  EXPECT_EQ(packageA1->cross_tokens().count(kSyncUserPackage), 1u);
  EXPECT_TRUE(uncommitted(kSyncPackage, "a3"));        // answered although its index is invalid
  EXPECT_FALSE(uncommitted(kSyncUserPackage, "a3"));   // invalid index, no answer: untouched
  EXPECT_FALSE(uncommitted(kSyncPackage, "a2"));       // no token: not requested
  EXPECT_FALSE(std::filesystem::exists(fixture.shared("escape.pb")));
  EXPECT_FALSE(std::filesystem::exists(fixture.shared("uncommitted/escape.pb")));

  auto metadata = ZAVPrandiloomSyncer::syncMetadataWithError(nullptr);
  ASSERT_TRUE(metadata);
  EXPECT_EQ(metadata->full_sync_time_seconds(), 1'700'000'000);
  EXPECT_THAT(std::vector<std::string>(metadata->synced_obfuscated_tumo_id().begin(),
                                       metadata->synced_obfuscated_tumo_id().end()),
              ::testing::ElementsAre("a1", "a2", "a3"));
  bool failedScopeSynced = false;
  bool writtenScopeSynced = false;
  for (const auto& s : metadata->synced_scope()) {
    failedScopeSynced = failedScopeSynced || MessageDifferencer::Equals(s, scope(kSyncUserPackage, 2, -1));
    writtenScopeSynced = writtenScopeSynced || MessageDifferencer::Equals(s, scope(kSyncPackage, 1, -1));
  }
  EXPECT_FALSE(failedScopeSynced);
  EXPECT_TRUE(writtenScopeSynced);

  ASSERT_TRUE(outcome.info);
  ASSERT_EQ(outcome.info->single_sync_size(), 1);
  const auto& summary = outcome.info->single_sync(0).sync_summary();
  EXPECT_EQ(summary.accounts_requested(), 4);
  EXPECT_EQ(summary.tumo_accounts_requested(), 2);
  EXPECT_EQ(summary.tumo_accounts_requested_with_invalid_server_side_credentials(), 2);
  EXPECT_EQ(outcome.info->fetch_reason(), FetchReason::NEW_USER);
}

TEST_F(ZAVPrandiloomSyncerTest, CorruptionRequestsThePackageInFullAndServerErrorsAbort) {
  zav_client_test::writeRegistration(fixture, kSyncPackage, 1);
  auto stored = zav_client_test::makeSnapshot("", {zav_client_test::intParam("x", 1)});
  stored.mutable_prandiloom_response()->set_tokens_tag("tt");
  zav_client_test::writeUncommitted(fixture, kSyncPackage, "", stored);
  ASSERT_TRUE(ZAVPrandiloomSyncer::updateMetadataForCorruptionWithPackageName(kSyncPackage, nullptr));
  server.setResponse(503, "");
  auto outcome = syncAndWait(makeSyncer({}));
  EXPECT_TRUE(outcome.attempted);
  EXPECT_TRUE(outcome.aborted);
  ASSERT_TRUE(outcome.error);
  EXPECT_EQ(outcome.info->single_sync(0).server_status_code(), 503);
  ExperimentsAndConfigsRequest sent;
  ASSERT_TRUE(sent.ParseFromString(*ZAVGzipDecompress(server.requests().at(0).body, nullptr)));
  EXPECT_EQ(sent.fetch_reason(), FetchReason::FLAG_CORRUPTION);
  EXPECT_EQ(sent.fetch_config_package(), kSyncPackage);
  ASSERT_EQ(sent.application_request_size(), 1);
  EXPECT_EQ(sent.application_request(0).param_partition_tag_size(), 0);
  EXPECT_FALSE(sent.application_request(0).has_tokens_tag());
  // Aborted: the metadata still asks for the package in full.
  EXPECT_EQ(ZAVPrandiloomSyncer::syncMetadataWithError(nullptr)->corrupt_flag_state(),
            SyncMetadata::CORRUPTION_DETECTED);
  // And the lock was released: the next sync is attempted.
  server.setResponse(200, "");
  EXPECT_TRUE(syncAndWait(makeSyncer({})).attempted);
  EXPECT_EQ(ZAVPrandiloomSyncer::syncMetadataWithError(nullptr)->corrupt_flag_state(), SyncMetadata::NO_CORRUPTION);
}

TEST_F(ZAVPrandiloomSyncerTest, PrioritisesStaffThenCommittedAccountsUpToTen) {
  std::vector<AccountPtr> accounts;
  for (int i = 0; i < 12; ++i) {
    accounts.push_back(std::make_shared<FakeAccount>("id" + std::to_string(i), "t",
                                                     i == 7 || i == 11 ? "staff.example" : "example.com"));
  }
  zav_client_test::writeFile(fixture.shared(std::string("committed/") + kSyncUserPackage + "-id9.pb"),
                             zav_client_test::makeSnapshot("id9", {}).SerializeAsString());
  auto chosen = makeSyncer({})->prioritizedAccountsWithAccounts(accounts);
  std::vector<std::string> ids;
  for (const auto& a : chosen) ids.push_back(a->obfuscatedTumoID());
  EXPECT_THAT(ids, ::testing::ElementsAre("id7", "id11", "id9", "id0", "id1", "id2", "id3", "id4", "id5", "id6", ""));
}

}  // namespace
