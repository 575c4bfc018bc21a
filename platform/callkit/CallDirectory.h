#pragma once

// The process's side of the call screen: which provider is in charge and
// which calls it shows. Providers, call controllers and call observers made
// on one directory see each other; the shared directory serves the app and
// tests make their own.

#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/callkit/CallKitTypes.h"

namespace platform::callkit {

class Provider;

// One call as the call screen shows it.
struct Call {
  UUID uuid;
  bool isOutgoing = false;
  bool isOnHold = false;
  bool hasConnected = false;
  bool hasEnded = false;
  bool operator==(const Call&) const = default;
};

class CallDirectory {
 public:
  static std::shared_ptr<CallDirectory> shared();
  static std::shared_ptr<CallDirectory> create() { return std::shared_ptr<CallDirectory>(new CallDirectory()); }

  // The provider in charge: the last one made and not invalidated.
  std::shared_ptr<Provider> provider() const;

  // Calls in the order they appeared; an ended call stays listed until the
  // provider forgets it.
  std::vector<Call> calls() const;
  std::optional<Call> call(const UUID& uuid) const;
  bool hasActiveCall(const UUID& uuid) const;
  bool hasActiveCalls() const;

 private:
  friend class Provider;
  CallDirectory() = default;

  void setProvider(const std::shared_ptr<Provider>& provider);
  void clearProvider(const Provider* provider);
  // Adds the call, or replaces the record of an ended call with that UUID.
  void addCall(const Call& call);
  // Applies |change| to the call with |uuid|; false when there is none.
  template <typename Change>
  bool updateCall(const UUID& uuid, Change change) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto& call : calls_) {
      if (call.uuid == uuid) {
        change(call);
        return true;
      }
    }
    return false;
  }
  void removeEndedCall(const UUID& uuid);

  mutable std::mutex mutex_;
  std::weak_ptr<Provider> provider_;
  std::vector<Call> calls_;
};

// Reads the calls of a directory.
class CallObserver {
 public:
  explicit CallObserver(std::shared_ptr<CallDirectory> directory) : directory_(std::move(directory)) {}
  std::vector<Call> calls() const { return directory_->calls(); }

 private:
  const std::shared_ptr<CallDirectory> directory_;
};

}  // namespace platform::callkit
