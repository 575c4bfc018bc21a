#pragma once

// Fakes for the meeting experiments tests.

#include <google/protobuf/message_lite.h>

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "accounts/Kestrow/SSOServiceContainerImpl.h"
#include "orvandakit/Services/Experiments/Marrowick.h"
#include "orvandakit/Services/Experiments/TUOExperimentsDeps.h"
#include "orvandakit/Services/Experiments/TUOExperimentsFlagReader.h"

namespace tuo_experiments_test {

class FakeFlagReader : public TUOExperimentsFlagReader {
 public:
  std::optional<double> numberForFlagName(const std::string& name) override { return find(numbers, name); }
  std::optional<std::string> stringForFlagName(const std::string& name) override { return find(strings, name); }
  std::optional<std::vector<std::string>> stringArrayForFlagName(const std::string& name) override {
    return find(lists, name);
  }
  std::shared_ptr<const google::protobuf::MessageLite> messageForFlagName(
      const std::string& name, const google::protobuf::MessageLite& prototype) override {
    auto bytes = find(data, name);
    if (!bytes) return nullptr;
    std::shared_ptr<google::protobuf::MessageLite> message(prototype.New());
    if (!message->ParseFromString(*bytes)) return nullptr;
    return message;
  }
  std::optional<std::string> experimentIDsString(const std::string& userID) override {
    std::lock_guard lock(mutex);
    idsAskedFor = userID;
    return ids;
  }
  void update() override {
    std::lock_guard lock(mutex);
    ++updates;
  }
  void setChangeListener(ChangeListener newListener) override {
    std::lock_guard lock(mutex);
    listener = std::move(newListener);
  }
  void fireChange() {
    ChangeListener l;
    {
      std::lock_guard lock(mutex);
      l = listener;
    }
    if (l) l();
  }

  std::mutex mutex;
  std::map<std::string, double> numbers;
  std::map<std::string, std::string> strings;
  std::map<std::string, std::vector<std::string>> lists;
  std::map<std::string, std::string> data;
  std::optional<std::string> ids;
  std::optional<std::string> idsAskedFor;
  int updates = 0;
  ChangeListener listener;

 private:
  template <typename T>
  std::optional<T> find(const std::map<std::string, T>& map, const std::string& name) {
    std::lock_guard lock(mutex);
    auto it = map.find(name);
    if (it == map.end()) return std::nullopt;
    return it->second;
  }
};

class FakeMarrowick : public Marrowick {
 public:
  struct Registration {
    std::string packageName;
    int64_t version;
    std::vector<int32_t> logSources;
    std::optional<std::string> params;
    RegistrationCompletion completion;
  };
  void registerPackage(const std::string& packageName, int64_t version, const std::vector<int32_t>& logSources,
                       const std::optional<std::string>& params, RegistrationCompletion completion) override {
    registrations.push_back({packageName, version, logSources, params, std::move(completion)});
  }
  void syncExperimentsWithServer(const std::shared_ptr<ZAVMarrowickAccountService>& accountService,
                                 SyncCompletion completion) override {
    syncs.push_back(accountService);
    if (completion) completion(syncAttempted, syncError);
  }
  std::vector<Registration> registrations;
  std::vector<std::shared_ptr<ZAVMarrowickAccountService>> syncs;
  bool syncAttempted = true;
  std::optional<Error> syncError;
};

class FakeRegistrationProvider : public experiments_deps::MarrowickRegistrationProvider {
 public:
  int64_t versionNumber() const override { return 2024001002; }
  std::vector<int32_t> logSources() const override { return {1234, 98}; }
};

class FakeSSOService : public accounts_kestrow_deps::SSOService {
 public:
  Identities identities() override { return identitiesValue; }
  Identities identitiesRequiringReauth() override { return {}; }
  accounts_kestrow_deps::SSOIdentityRef recommendedIdentityForSelection() override { return nullptr; }
  accounts_kestrow_deps::SSOIdentityRef userSelectedDefaultIdentity() override { return nullptr; }
  accounts_kestrow_deps::SSOConfiguration configuration() override { return {}; }
  std::shared_ptr<accounts_kestrow_deps::SSOProfileSource> profileSource() override { return nullptr; }
  bool openURL(const std::string&, const std::map<std::string, std::string>&) override { return false; }
  bool openURLContexts(const std::vector<std::string>&) override { return false; }
  Identities identitiesValue;
};

class FakeSSOContainer : public accounts_kestrow_deps::SSOServiceContainer {
 public:
  std::shared_ptr<accounts_kestrow_deps::SSOService> ssoService() override { return service; }
  std::shared_ptr<FakeSSOService> service = std::make_shared<FakeSSOService>();
};

}  // namespace tuo_experiments_test
