#include "flags/Marrowick/FlatFile/ZAVMarrowickFlags.h"

#include <google/protobuf/message_lite.h>

#include <atomic>
#include <condition_variable>

#include "app/Logging/EUKLog.h"
#include "flags/Marrowick/FlatFile/ZAVMarrowick.h"
#include "flags/Marrowick/Internal/ZAVMarrowickConfiguration.h"
#include "flags/Marrowick/Internal/ZAVMarrowickError.h"
#include "flags/Marrowick/Internal/ZAVMarrowickFlagsSnapshot.h"
#include "flags/Marrowick/Internal/ZAVMarrowickUtil.h"
#include "platform/dispatch/DispatchQueue.h"
#include "platform/storage/NotificationCenter.h"

namespace {

bool numberAsBool(const EUKNumber& number) {
  if (auto* b = std::get_if<bool>(&number.value())) return *b;
  if (auto* d = std::get_if<double>(&number.value())) return *d != 0;
  return number.int64Value() != 0;
}

bool sameTokens(const ZAVMarrowickExperimentTokensPtr& a, const ZAVMarrowickExperimentTokensPtr& b) {
  if (!a || !b) return !a && !b;
  return a->isEqual(b.get());
}

bool hasFlags(const std::optional<ZAVMarrowickFlagDictionary>& flags) { return flags && !flags->empty(); }

}  // namespace

struct ZAVMarrowickFlags::Impl {
  std::string packageName;
  std::shared_ptr<ZAVMarrowick> marrowick;
  std::string startingUserID;
  bool autoUpdate = false;

  std::mutex loadMutex;
  std::condition_variable configsLoadedCondition;
  bool configsLoaded = false;
  // Reads wait for the first load only, never for later commits.
  std::atomic<bool> firstLoadDone{false};
  std::atomic<bool> startedLoading{false};
  std::mutex startMutex;

  std::mutex listenersMutex;
  std::vector<std::weak_ptr<ZAVMarrowickFlagsListener>> listeners;

  std::atomic<std::shared_ptr<const ZAVMarrowickFlagsSnapshot>> atomicSnapshot;
  platform::storage::NotificationObserverToken backgroundObservation;
};

std::shared_ptr<ZAVMarrowickFlags> ZAVMarrowickFlags::create(const std::string& packageName, const std::string& userID,
                                                             std::shared_ptr<ZAVMarrowick> marrowick, bool autoUpdate,
                                                             bool startLoading) {
  std::shared_ptr<ZAVMarrowickFlags> flags(new ZAVMarrowickFlags(packageName, userID, std::move(marrowick), autoUpdate));
  if (autoUpdate) {
    std::weak_ptr<ZAVMarrowickFlags> weak = flags;
    flags->impl_->backgroundObservation = platform::storage::NotificationCenter::defaultCenter().addObserver(
        platform::storage::kApplicationDidEnterBackgroundNotification, nullptr, nullptr,
        [weak](const platform::storage::Notification&) {
          if (auto strong = weak.lock()) strong->applicationDidEnterBackground();
        });
  }
  if (startLoading) flags->startLoading();
  return flags;
}

std::shared_ptr<ZAVMarrowickFlags> ZAVMarrowickFlags::create(const std::string& packageName, const std::string& userID) {
  return create(packageName, userID, ZAVMarrowick::sharedInstance(), true, true);
}

ZAVMarrowickFlags::ZAVMarrowickFlags(const std::string& packageName, const std::string& userID,
                                     std::shared_ptr<ZAVMarrowick> marrowick, bool autoUpdate)
    : impl_(std::make_unique<Impl>()) {
  impl_->packageName = packageName;
  impl_->startingUserID = userID;
  impl_->marrowick = std::move(marrowick);
  impl_->autoUpdate = autoUpdate;
  impl_->atomicSnapshot = std::make_shared<const ZAVMarrowickFlagsSnapshot>(packageName, std::nullopt, userID, nullptr,
                                                                            0, std::nullopt);
}

ZAVMarrowickFlags::~ZAVMarrowickFlags() {
  if (impl_->backgroundObservation) {
    platform::storage::NotificationCenter::defaultCenter().removeObserver(impl_->backgroundObservation);
  }
}

const std::string& ZAVMarrowickFlags::packageName() const { return impl_->packageName; }

// --- Loading ---

void ZAVMarrowickFlags::startLoading() {
  if (impl_->startedLoading) return;
  {
    std::lock_guard<std::mutex> lock(impl_->startMutex);
    if (impl_->startedLoading) return;
    impl_->startedLoading = true;
  }
  auto self = shared_from_this();
  const std::string user = impl_->startingUserID;
  if (ZAVMarrowickUtil::isMultiCommitPackage(impl_->packageName)) {
    impl_->marrowick->committedConfiguration(impl_->packageName, user,
                                             [self, user](ZAVMarrowickConfigurationPtr configuration,
                                                          const std::optional<Error>& error) {
                                               self->updateWithConfiguration(configuration, user, error);
                                               self->configsFinishedLoading();
                                             });
    return;
  }
  impl_->marrowick->committedConfiguration(
      impl_->packageName, [self, user](ZAVMarrowickConfigurationPtr configuration, const std::optional<Error>& error) {
        self->updateWithConfiguration(configuration, user, error);
        if (configuration && configuration->userID().value_or("") == user) {
          self->configsFinishedLoading();
        } else {
          // Nothing committed for this user yet: commit the latest sync.
          self->commitConfigurationForUserID(user, nullptr);
        }
      });
}

void ZAVMarrowickFlags::waitForConfigsToLoad() {
  startLoading();
  std::unique_lock<std::mutex> lock(impl_->loadMutex);
  impl_->configsLoadedCondition.wait(lock, [this] { return impl_->configsLoaded; });
}

void ZAVMarrowickFlags::configsFinishedLoading() {
  {
    std::lock_guard<std::mutex> lock(impl_->loadMutex);
    impl_->configsLoaded = true;
  }
  impl_->firstLoadDone.store(true, std::memory_order_release);
  impl_->configsLoadedCondition.notify_all();
}

// --- Reads ---

std::shared_ptr<const ZAVMarrowickFlagsSnapshot> ZAVMarrowickFlags::snapshot() {
  if (!impl_->firstLoadDone.load(std::memory_order_acquire)) waitForConfigsToLoad();
  return impl_->atomicSnapshot.load();
}

std::shared_ptr<const ZAVMarrowickConfigurationFlag> ZAVMarrowickFlags::valueForFlagName(const std::string& name) {
  auto current = snapshot();
  if (!current->flags()) return nullptr;
  auto it = current->flags()->find(name);
  return it == current->flags()->end() ? nullptr : it->second;
}

std::optional<std::string> ZAVMarrowickFlags::stringForFlagName(const std::string& name,
                                                                const std::optional<std::string>& defaultValue) {
  return snapshot()->stringForFlagName(name, defaultValue);
}

int64_t ZAVMarrowickFlags::int64ForFlagName(const std::string& name, int64_t defaultValue) {
  auto value = snapshot()->numberForFlagName(name, EUKNumber(defaultValue));
  return value ? value->int64Value() : defaultValue;
}

bool ZAVMarrowickFlags::boolForFlagName(const std::string& name, bool defaultValue) {
  auto value = snapshot()->numberForFlagName(name, EUKNumber(defaultValue));
  return value ? numberAsBool(*value) : defaultValue;
}

double ZAVMarrowickFlags::doubleForFlagName(const std::string& name, double defaultValue) {
  auto value = snapshot()->numberForFlagName(name, EUKNumber(defaultValue));
  return value ? value->doubleValue() : defaultValue;
}

std::optional<std::string> ZAVMarrowickFlags::dataForFlagName(const std::string& name,
                                                              const std::optional<std::string>& defaultValue) {
  return snapshot()->dataForFlagName(name, defaultValue);
}

std::vector<std::string> ZAVMarrowickFlags::stringArrayForFlagName(const std::string& name,
                                                                   const std::vector<std::string>& defaultValue) {
  return snapshot()->stringArrayForFlagName(name, defaultValue).value_or(defaultValue);
}

std::vector<int64_t> ZAVMarrowickFlags::numberArrayForFlagName(const std::string& name,
                                                               const std::vector<int64_t>& defaultValue) {
  return snapshot()->numberArrayForFlagName(name, defaultValue).value_or(defaultValue);
}

std::string ZAVMarrowickFlags::serverToken() { return snapshot()->serverToken().value_or(""); }
std::shared_ptr<const ZAVMarrowickExperimentTokens> ZAVMarrowickFlags::tokens() { return snapshot()->tokens(); }
int64_t ZAVMarrowickFlags::configurationVersion() { return snapshot()->configurationVersion(); }
std::string ZAVMarrowickFlags::userID() { return snapshot()->userID().value_or(""); }

// --- Commits ---

void ZAVMarrowickFlags::update() { commitConfigurationForUserID(userID()); }

void ZAVMarrowickFlags::setUserID(const std::string& userID) {
  if (userID != this->userID()) commitConfigurationForUserID(userID);
}

void ZAVMarrowickFlags::commitConfigurationForUserID(const std::string& userID) {
  startLoading();
  {
    std::unique_lock<std::mutex> lock(impl_->loadMutex);
    impl_->configsLoadedCondition.wait(lock, [this] { return impl_->configsLoaded; });
    impl_->configsLoaded = false;
  }
  commitConfigurationForUserID(userID, nullptr);
  waitForConfigsToLoad();
}

void ZAVMarrowickFlags::commitConfigurationForUserID(const std::string& userID, std::function<void()> completion) {
  auto self = shared_from_this();
  impl_->marrowick->commitConfiguration(
      impl_->packageName, userID,
      [self, userID, completion](ZAVMarrowickConfigurationPtr configuration, const std::optional<Error>& error) {
        bool changed = self->updateWithConfiguration(configuration, userID, error);
        self->configsFinishedLoading();
        if (completion) completion();
        if (changed) self->callListeners(configuration);
      });
}

bool ZAVMarrowickFlags::updateWithConfiguration(const std::shared_ptr<const ZAVMarrowickConfiguration>& configuration,
                                                const std::string& userID, const std::optional<Error>& error) {
  auto previous = impl_->atomicSnapshot.load();
  if (ZAVMarrowickUtil::isNoCommitError(error) || ZAVMarrowickUtil::isNotRegisteredError(error)) {
    impl_->atomicSnapshot = std::make_shared<const ZAVMarrowickFlagsSnapshot>(impl_->packageName, std::nullopt, userID,
                                                                              nullptr, 0, std::nullopt);
    return hasFlags(previous->flags()) || previous->serverToken() || previous->tokens();
  }
  if (error || !configuration) return false;
  std::optional<ZAVMarrowickFlagDictionary> flags;
  if (configuration->flags()) {
    flags.emplace();
    for (const auto& [key, flag] : *configuration->flags()) {
      if (flag) (*flags)[flag->name().value_or(key)] = flag;
    }
  }
  bool changed = !ZAVMarrowickFlagDictionariesEqual(hasFlags(previous->flags()) ? previous->flags() : std::nullopt,
                                                    hasFlags(flags) ? flags : std::nullopt) ||
                 previous->serverToken() != configuration->serverToken() ||
                 !sameTokens(previous->tokens(), configuration->tokens());
  impl_->atomicSnapshot = std::make_shared<const ZAVMarrowickFlagsSnapshot>(
      impl_->packageName, configuration->serverToken(), userID, configuration->tokens(),
      configuration->configurationVersion(), flags);
  return changed;
}

void ZAVMarrowickFlags::applicationDidEnterBackground() {
  if (!impl_->autoUpdate) return;
  std::weak_ptr<ZAVMarrowickFlags> weak = weak_from_this();
  platform::dispatch::DispatchQueue::global(platform::dispatch::QoS::Background)->async([weak] {
    auto self = weak.lock();
    if (!self) return;
    {
      std::lock_guard<std::mutex> lock(self->impl_->loadMutex);
      if (!self->impl_->configsLoaded) return;
      self->impl_->configsLoaded = false;
    }
    std::string user = self->impl_->atomicSnapshot.load()->userID().value_or("");
    self->commitConfigurationForUserID(user, nullptr);
  });
}

// --- Listeners ---

void ZAVMarrowickFlags::addListener(const std::shared_ptr<ZAVMarrowickFlagsListener>& listener) {
  if (!listener) return;
  std::lock_guard<std::mutex> lock(impl_->listenersMutex);
  std::erase_if(impl_->listeners, [&](const auto& weak) { return weak.expired() || weak.lock() == listener; });
  impl_->listeners.push_back(listener);
}

void ZAVMarrowickFlags::removeListener(const std::shared_ptr<ZAVMarrowickFlagsListener>& listener) {
  if (!listener) return;
  std::lock_guard<std::mutex> lock(impl_->listenersMutex);
  std::erase_if(impl_->listeners, [&](const auto& weak) { return weak.expired() || weak.lock() == listener; });
}

void ZAVMarrowickFlags::callListeners(const std::shared_ptr<const ZAVMarrowickConfiguration>& configuration) {
  std::vector<std::shared_ptr<ZAVMarrowickFlagsListener>> listeners;
  {
    std::lock_guard<std::mutex> lock(impl_->listenersMutex);
    for (const auto& weak : impl_->listeners) {
      if (auto listener = weak.lock()) listeners.push_back(listener);
    }
  }
  for (const auto& listener : listeners) listener->flagsDidChangeWithConfiguration(*this, configuration);
}

// --- Typed flags ---

std::optional<std::string> ZAVMarrowickStringFlag::value() const {
  if (testOverride_) return testOverride_;
  return flags()->stringForFlagName(name(), defaultValue_);
}

double ZAVMarrowickNumberFlag::doubleValue() const {
  if (testOverride_) return *testOverride_;
  return flags()->doubleForFlagName(name(), defaultValue_);
}
int64_t ZAVMarrowickNumberFlag::int64Value() const {
  if (testOverride_) return static_cast<int64_t>(*testOverride_);
  return flags()->int64ForFlagName(name(), static_cast<int64_t>(defaultValue_));
}
bool ZAVMarrowickNumberFlag::boolValue() const {
  if (testOverride_) return *testOverride_ != 0;
  return flags()->boolForFlagName(name(), defaultValue_ != 0);
}

std::optional<std::string> ZAVMarrowickDataFlag::value() const {
  if (testOverride_) return testOverride_;
  return flags()->dataForFlagName(name(), defaultValue_);
}

ZAVMarrowickMessageFlag::ZAVMarrowickMessageFlag(std::string name,
                                                 std::shared_ptr<const google::protobuf::MessageLite> defaultMessage,
                                                 std::shared_ptr<const google::protobuf::MessageLite> protoClass,
                                                 std::shared_ptr<ZAVMarrowickFlags> flags)
    : ZAVMarrowickFlag(std::move(name), std::move(flags)),
      protoClass_(std::move(protoClass)),
      defaultMessage_(std::move(defaultMessage)) {}

ZAVMarrowickMessageFlag::~ZAVMarrowickMessageFlag() = default;

void ZAVMarrowickMessageFlag::setTestOverrideMessage(std::shared_ptr<const google::protobuf::MessageLite> message) {
  std::lock_guard<std::mutex> lock(mutex_);
  testOverrideMessage_ = std::move(message);
}

std::shared_ptr<const google::protobuf::MessageLite> ZAVMarrowickMessageFlag::message() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (testOverrideMessage_) return testOverrideMessage_;
  auto bytes = flags()->dataForFlagName(name(), std::nullopt);
  if (!bytes) return defaultMessage_;
  if (data_ && *data_ == *bytes && message_) return message_;
  std::shared_ptr<google::protobuf::MessageLite> parsed;
  if (protoClass_) parsed.reset(protoClass_->New());
  if (parsed && parsed->ParseFromString(*bytes)) {
    data_ = bytes;
    message_ = parsed;
    return message_;
  }
  EUK_LOG_ERROR("Could not parse data message from Marrowick: %@",
                Error(kZAVMarrowickErrorDomain, kZAVMarrowickErrorCorruptSnapshot).description());
  data_.reset();
  message_.reset();
  return defaultMessage_;
}
