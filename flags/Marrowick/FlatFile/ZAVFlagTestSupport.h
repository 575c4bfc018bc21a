#pragma once

// Test support for the flag client and its packages: a temporary flag
// directory, a manual clock, and helpers that write stored records and wait
// for asynchronous answers.

#include <filesystem>
#include <future>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/Async/Error.h"
#include "app/Logging/EUKLogMultiplexer.h"
#include "app/Logging/EUKLogTestSupport.h"
#include "flags/Marrowick/FlatFile/ZAVFlatFileMarrowick.h"
#include "flags/Marrowick/FlatFile/ZAVFlatFileMarrowickDependencies.h"
#include "flags/Marrowick/Internal/ZAVInternalMarrowickFlags.h"
#include "flags/Marrowick/Internal/ZAVMarrowickConfiguration.h"
#include "flags/Marrowick/Internal/ZAVMarrowickUtil.h"
#include "flags/Marrowick/Internal/ZAVSnapshot.h"
#include "flags/Marrowick/Internal/ZAVURL.h"
#include "platform/dispatch/Clock.h"
#include "platform/dispatch/DispatchSync.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/DataRoot.h"
#include "platform/storage/ScopedTemporaryHome.h"
#include "protos/marrowick/marrowick_store.pb.h"
#include "protos/marrowick/prandiloom.pb.h"

namespace zav_client_test {

inline constexpr char kBundleID[] = "com.zintra.orvanda.test";

// A fresh flag store per test: the shared and local trees live in a new
// temporary home; time is a manual clock.
class FlagStoreFixture {
 public:
  FlagStoreFixture() {
    ZAVBundle bundle;
    bundle.url = home_.path() / "Orvanda.app";
    bundle.bundleIdentifier = kBundleID;
    bundle.bundleVersion = "2.3.4";
    ZAVMarrowickUtil::setMainBundle(bundle);
    ZAVMarrowickUtil::setDefaultDirectory(home_.path() / "group");
    ZAVURL::resetForTesting();
  }
  // Work a client still has queued finds its files through this home and
  // reads this clock; left running, it would write into the next test's home
  // or read a clock already gone. Drain every client made here first.
  ~FlagStoreFixture() {
    for (const auto& weak : clients_) {
      if (auto client = weak.lock()) drain(*client);
    }
    ZAVMarrowickUtil::setDefaultDirectory(std::nullopt);
  }

  std::shared_ptr<ZAVFlatFileMarrowick> makeClient(ZAVFlatFileMarrowickDependencies deps = {}) {
    if (!deps.flags) deps.flags = ZAVInternalMarrowickFlags::createWithEmptySnapshot();
    if (!deps.tokenCacheServiceLookup) {
      deps.tokenCacheServiceLookup = [](const std::shared_ptr<const EUKAccountID>&) {
        return std::shared_ptr<ZAVTokenCacheService>();
      };
    }
    auto client = ZAVFlatFileMarrowick::create(deps);
    clients_.push_back(client);
    return client;
  }

  // Waits until the client's queued operations and their completions ran.
  static void drain(ZAVFlatFileMarrowick& client) {
    client.workQueue()->sync([] {});
    std::promise<void> done;
    client.completionQueue()->barrierAsync([&done] { done.set_value(); });
    done.get_future().wait();
  }

  std::filesystem::path shared(const std::string& relative) const {
    return home_.path() / "group" / "ZAVMarrowick" / "flat_file" / relative;
  }
  std::filesystem::path local(const std::string& relative) const {
    return platform::storage::userCachesDirectory() / "ZAVMarrowick" / "flat_file_local" / relative;
  }
  platform::dispatch::ManualClock& clock() { return *clock_; }
  const platform::storage::ScopedTemporaryHome& home() const { return home_; }

 private:
  platform::storage::ScopedTemporaryHome home_;
  platform::dispatch::ScopedManualClock clock_;
  std::vector<std::weak_ptr<ZAVFlatFileMarrowick>> clients_;
};

inline experiments::prandiloom::Param boolParam(const std::string& name, bool value) {
  experiments::prandiloom::Param param;
  param.set_name(name);
  param.set_bool_value(value);
  param.set_value_type(experiments::prandiloom::Param::BOOL_VALUE);
  return param;
}
inline experiments::prandiloom::Param intParam(const std::string& name, int64_t value) {
  experiments::prandiloom::Param param;
  param.set_name(name);
  param.set_int_value(value);
  param.set_value_type(experiments::prandiloom::Param::INT_VALUE);
  return param;
}
inline experiments::prandiloom::Param stringParam(const std::string& name, const std::string& value) {
  experiments::prandiloom::Param param;
  param.set_name(name);
  param.set_string_value(value);
  param.set_value_type(experiments::prandiloom::Param::STRING_VALUE);
  return param;
}
inline experiments::prandiloom::Param bytesParam(const std::string& name, const std::string& value) {
  experiments::prandiloom::Param param;
  param.set_name(name);
  param.mutable_extension_value()->set_serialized_value(value);
  param.set_value_type(experiments::prandiloom::Param::EXTENSION_VALUE);
  return param;
}

// A synced snapshot with one partition of |params|, a valid flags hash and
// the experiment token |token|.
inline ZAVSnapshot::Snapshot makeSnapshot(const std::string& user,
                                          const std::vector<experiments::prandiloom::Param>& params,
                                          const std::string& token = "", const std::string& serverToken = "") {
  ZAVSnapshot::Snapshot snapshot;
  snapshot.set_obfuscated_tumo_id(user);
  snapshot.set_snapshot_token("snapshot-token");
  snapshot.set_server_configuration_version(7);
  auto* response = snapshot.mutable_prandiloom_response();
  if (!token.empty()) response->set_experiment_token(token);
  if (!serverToken.empty()) response->set_server_trigger_token(serverToken);
  auto* partition = response->add_param_partition();
  partition->mutable_param_partition_tag()->set_id(1);
  for (const auto& p : params) *partition->add_param() = p;
  snapshot.set_flags_hash(ZAVSnapshot::calculateFlagsHash(snapshot));
  return snapshot;
}

inline void writeFile(const std::filesystem::path& file, const std::string& data) {
  std::filesystem::create_directories(file.parent_path());
  platform::storage::writeFileAtomically(file, data);
}

inline void writeRegistration(const FlagStoreFixture& fixture, const std::string& package, int64_t version = 1,
                              const std::string& bundleID = kBundleID, int64_t registrationTime = 0) {
  experiments::marrowick::ios::RegistrationData registration;
  registration.set_config_package(package);
  registration.set_version_code(version);
  registration.set_bundle_id(bundleID);
  registration.set_registration_time_seconds(registrationTime);
  writeFile(fixture.shared("registration/" + package + ".pb"), registration.SerializeAsString());
}

inline void writeUncommitted(const FlagStoreFixture& fixture, const std::string& package, const std::string& user,
                             const ZAVSnapshot::Snapshot& snapshot) {
  writeFile(fixture.shared("uncommitted/" + (user.empty() ? std::string("logged_out") : user) + "/" + package + ".pb"),
            snapshot.SerializeAsString());
}

inline std::optional<std::string> readFile(const std::filesystem::path& file) {
  return platform::storage::readFile(file);
}

// Waits for one asynchronous answer.
template <typename... Args>
class Waiter {
 public:
  std::function<void(Args...)> callback() {
    return [this](Args... args) {
      values_ = std::make_tuple(std::decay_t<Args>(args)...);
      done_.signal();
    };
  }
  std::tuple<std::decay_t<Args>...> wait() {
    done_.wait();
    return *values_;
  }

 private:
  platform::dispatch::DispatchSemaphore done_;
  std::optional<std::tuple<std::decay_t<Args>...>> values_;
};

using ErrorWaiter = Waiter<const std::optional<Error>&>;
using ConfigurationWaiter = Waiter<std::shared_ptr<const ZAVMarrowickConfiguration>, const std::optional<Error>&>;

inline std::optional<Error> registerAndWait(ZAVMarrowick& client, const std::string& package,
                                            std::vector<int32_t> logSources = {}, int64_t version = 1) {
  ErrorWaiter waiter;
  client.registerPackage(package, version, logSources, std::nullopt, std::nullopt, waiter.callback());
  return std::get<0>(waiter.wait());
}

inline std::pair<ZAVMarrowickConfigurationPtr, std::optional<Error>> commitAndWait(ZAVMarrowick& client,
                                                                                  const std::string& package,
                                                                                  const std::string& user) {
  ConfigurationWaiter waiter;
  client.commitConfiguration(package, user, waiter.callback());
  auto [configuration, error] = waiter.wait();
  return {configuration, error};
}

// Records every log line while it lives.
class LogCapture {
 public:
  LogCapture() { EUKLogMultiplexer::sharedInstance()->addSyncLogger(logger_); }
  ~LogCapture() { EUKLogMultiplexer::sharedInstance()->removeSyncLogger(logger_); }
  bool contains(const std::string& text) const {
    for (const auto& message : logger_->messages()) {
      if (message->formattedString() && message->formattedString()->find(text) != std::string::npos) return true;
    }
    return false;
  }

 private:
  std::shared_ptr<RecordingSyncLogger> logger_ = std::make_shared<RecordingSyncLogger>();
};

}  // namespace zav_client_test
