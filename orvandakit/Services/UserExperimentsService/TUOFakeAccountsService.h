#pragma once

// Test support: an accounts service holding a foreground list and handing
// account-list events to its subscribers.

#include <memory>
#include <mutex>
#include <vector>

#include "accounts/core/Accounts/OIVAccountsService.h"
#include "app/PubSub/PHSChannel.h"

namespace tuo_test {

class FakeAccountsService : public OIVAccountsService {
 public:
  std::vector<OIVAccountRef> accounts() const override { return foregroundAccounts(); }
  std::vector<OIVAccountRef> activeAccounts() const override { return foregroundAccounts(); }
  std::vector<OIVAccountRef> foregroundAccounts() const override {
    std::lock_guard lock(mutex_);
    return foreground_;
  }
  OIVAccountRef accountWithId(const EUKAccountIDRef&) const override { return nullptr; }
  bool hasActiveAccountWithId(const EUKAccountIDRef&) const override { return false; }
  bool hasForegroundAccountWithId(const EUKAccountIDRef&) const override { return false; }
  void subscribeToAccountListUpdatesWithChannel(std::shared_ptr<PHSChannel> channel) override {
    std::lock_guard lock(mutex_);
    channels_.push_back(channel);
  }
  void subscribeToUpdatesForAccountWithId(const EUKAccountIDRef&, std::shared_ptr<PHSChannel>) override {}

  void setForeground(std::vector<OIVAccountRef> accounts) {
    std::lock_guard lock(mutex_);
    foreground_ = std::move(accounts);
  }
  size_t subscriberCount() const {
    std::lock_guard lock(mutex_);
    size_t live = 0;
    for (auto& c : channels_) live += c.expired() ? 0 : 1;
    return live;
  }
  // Sends |event| to every live subscriber.
  void send(const OIVAccountListUpdatedEventRef& event) {
    std::vector<std::weak_ptr<PHSChannel>> channels;
    {
      std::lock_guard lock(mutex_);
      channels = channels_;
    }
    for (auto& weak : channels) {
      if (auto channel = weak.lock()) channel->send(PHSMessage(event));
    }
  }

 private:
  mutable std::mutex mutex_;
  std::vector<OIVAccountRef> foreground_;
  std::vector<std::weak_ptr<PHSChannel>> channels_;
};

inline OIVAccountRef tumoAccount(const std::string& id) {
  return OIVAccount::create(EUKTumoAccountID::accountIDWithTumoID(id), id);
}

}  // namespace tuo_test
