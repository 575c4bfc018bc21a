#include "flags/Marrowick/Crash/WipeoutUtils.h"

#include <map>

#include "platform/dispatch/DispatchQueue.h"

namespace {

struct KeyRecord {
  platform::dispatch::QueuePtr queue = platform::dispatch::DispatchQueue::createSerial(WipeoutUtils::kQueueLabel);
  // Read and written on |queue| only.
  std::map<std::string, std::string> keysByAccount;
};

KeyRecord& record() {
  static auto* shared = new KeyRecord;
  return *shared;
}

}  // namespace

void WipeoutUtils::setUploadParameterKey(const std::optional<std::string>& key, const std::string& accountIdentifier) {
  KeyRecord& shared = record();
  shared.queue->sync([&] {
    if (key) {
      shared.keysByAccount[accountIdentifier] = *key;
    } else {
      shared.keysByAccount.erase(accountIdentifier);
    }
  });
}

std::optional<std::string> WipeoutUtils::uploadParameterKey(const std::string& accountIdentifier) {
  KeyRecord& shared = record();
  std::optional<std::string> key;
  shared.queue->sync([&] {
    auto it = shared.keysByAccount.find(accountIdentifier);
    if (it != shared.keysByAccount.end()) key = it->second;
  });
  return key;
}
