#pragma once

// Fakes for the accounts service tests.

#include <mutex>
#include <string>
#include <vector>

#include "accounts/core/Accounts/OIVAccountsServiceImpl.h"
#include "app/PubSub/PHSBlockChannel.h"

namespace oiv_accounts_testing {

inline EUKAccountIDRef tumo(const std::string& id) { return EUKTumoAccountID::accountIDWithTumoID(id); }
inline OIVAccountRef account(const std::string& id, const std::string& name = "Name") {
  return OIVAccount::create(tumo(id), name);
}

class FakeSource : public OIVAccountsExternalSource {
 public:
  std::vector<std::shared_ptr<const OIVAccount>> accounts() override {
    std::lock_guard<std::mutex> lock(mutex);
    return list;
  }
  YOXPromisePtr deleteAccountWithID(const EUKAccountIDRef& accountID, const std::any&) override {
    std::lock_guard<std::mutex> lock(mutex);
    deleted.push_back(accountID);
    return deleteResult ? deleteResult : YOXPromise::completedPromiseWithResult(accountID);
  }
  std::shared_ptr<OIVAccountsExternalSourceDelegate> delegate() const override { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<OIVAccountsExternalSourceDelegate> d) override { delegate_ = std::move(d); }

  std::mutex mutex;
  std::vector<OIVAccountRef> list;
  std::vector<EUKAccountIDRef> deleted;
  YOXPromisePtr deleteResult;
  std::weak_ptr<OIVAccountsExternalSourceDelegate> delegate_;
};

// Keeps the ids in memory; several services may share one (like processes
// sharing the files).
class MemoryStorage : public OIVAccountsStorageService {
 public:
  std::optional<Error> loadSync() override {
    std::lock_guard<std::mutex> lock(mutex);
    loadedActive = savedActive;
    loadedForeground = savedForeground;
    return std::nullopt;
  }
  OIVAccountsDictionary accountsDict() override {
    std::lock_guard<std::mutex> lock(mutex);
    OIVAccountsDictionary dict;
    for (const auto& id : loadedActive) dict[id] = OIVAccount::placeholder(id);
    return dict;
  }
  OIVAccountIDOrderedSet activeAccountIds() override {
    std::lock_guard<std::mutex> lock(mutex);
    return loadedActive;
  }
  OIVAccountIDOrderedSet foregroundAccountIds() override {
    std::lock_guard<std::mutex> lock(mutex);
    return loadedForeground;
  }
  YOXPromisePtr saveAccounts(const OIVAccountsDictionary&, const OIVAccountIDOrderedSet& active,
                             const OIVAccountIDOrderedSet& foreground) override {
    std::lock_guard<std::mutex> lock(mutex);
    ++saves;
    savedActive = loadedActive = active;
    savedForeground = loadedForeground = foreground;
    return YOXPromise::completedPromiseWithResult(true);
  }

  std::mutex mutex;
  int saves = 0;
  OIVAccountIDOrderedSet savedActive, savedForeground, loadedActive, loadedForeground;
};

class FallbackAllowed : public PUZCustomForegroundAccountRemovalBehaviorService {
 public:
  bool allowFallbackToNoAccountID() override { return true; }
};

// One recorded account-list event: "Type:id,id:source".
class EventRecorder {
 public:
  EventRecorder() {
    channel = PHSBlockChannel::create(
        [this](const PHSMessage& message) {
          auto* event = OIVAccountListUpdatedEventFromMessage(message);
          if (!event) return;
          static const char* names[] = {"Added", "Removed", "Activated", "Deactivated", "WillChange", "Changed"};
          std::string line = names[event->type()];
          line += ":";
          for (size_t i = 0; i < event->accounts().size(); ++i) {
            line += (i ? "," : "") + event->accounts()[i]->accountId()->identifier();
          }
          line += ":" + event->actionSource().value_or("-");
          std::lock_guard<std::mutex> lock(mutex);
          lines.push_back(line);
        },
        nullptr);
  }
  std::vector<std::string> take() {
    std::lock_guard<std::mutex> lock(mutex);
    auto out = lines;
    lines.clear();
    return out;
  }
  size_t count() {
    std::lock_guard<std::mutex> lock(mutex);
    return lines.size();
  }

  std::shared_ptr<PHSBlockChannel> channel;
  std::mutex mutex;
  std::vector<std::string> lines;
};

inline std::any waitValue(const YOXPromisePtr& promise) {
  auto result = YOXPromise::waitSync([promise] { return promise; });
  return result.result();
}
inline std::optional<Error> waitError(const YOXPromisePtr& promise) {
  return YOXPromise::waitSync([promise] { return promise; }).error();
}

inline std::vector<std::string> identifiers(const std::vector<OIVAccountRef>& accounts) {
  std::vector<std::string> out;
  for (const auto& a : accounts) out.push_back(a->accountId()->identifier());
  return out;
}

}  // namespace oiv_accounts_testing
