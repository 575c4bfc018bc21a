#include "flags/Marrowick/Internal/ZAVInternalMarrowickFlags.h"

#include "app/Logging/EUKLog.h"
#include "flags/Marrowick/Internal/ZAVMarrowickError.h"
#include "flags/Marrowick/Internal/ZAVMarrowickUtil.h"
#include "flags/Marrowick/Internal/ZAVSnapshot.h"

namespace {

std::mutex& sharedMutex() {
  static std::mutex* m = new std::mutex();
  return *m;
}

std::shared_ptr<ZAVInternalMarrowickFlags>& sharedSlot() {
  static auto* slot = new std::shared_ptr<ZAVInternalMarrowickFlags>();
  return *slot;
}

}  // namespace

ZAVInternalMarrowickFlags::ZAVInternalMarrowickFlags()
    : workQueue_(platform::dispatch::DispatchQueue::createSerial("ZAVInternalMarrowickFlags")),
      packageName_(ZAVMarrowickUtil::marrowickPackageName()) {
  atomicSnapshot_.store(emptySnapshot());
}

std::shared_ptr<ZAVInternalMarrowickFlags> ZAVInternalMarrowickFlags::create(bool startLoading) {
  auto flags = std::make_shared<ZAVInternalMarrowickFlags>();
  if (startLoading) flags->startLoading();
  return flags;
}

std::shared_ptr<ZAVInternalMarrowickFlags> ZAVInternalMarrowickFlags::createWithEmptySnapshot() {
  auto flags = std::make_shared<ZAVInternalMarrowickFlags>();
  flags->startedLoading_ = true;
  flags->configsFinishedLoading();
  return flags;
}

std::shared_ptr<ZAVInternalMarrowickFlags> ZAVInternalMarrowickFlags::sharedInstance() {
  std::lock_guard lock(sharedMutex());
  if (!sharedSlot()) sharedSlot() = create(true);
  return sharedSlot();
}

std::shared_ptr<ZAVInternalMarrowickFlags> ZAVInternalMarrowickFlags::resetSharedInstance() {
  std::lock_guard lock(sharedMutex());
  sharedSlot() = create(true);
  return sharedSlot();
}

ZAVMarrowickFlagsSnapshotPtr ZAVInternalMarrowickFlags::emptySnapshot() const {
  return std::make_shared<const ZAVMarrowickFlagsSnapshot>(packageName_, std::nullopt, "", nullptr, 0, std::nullopt);
}

void ZAVInternalMarrowickFlags::startLoading() {
  if (startedLoading_.load()) return;
  {
    std::lock_guard lock(mutex_);
    if (startedLoading_.load()) return;
    startedLoading_ = true;
  }
  std::weak_ptr<ZAVInternalMarrowickFlags> weakSelf = weak_from_this();
  committedConfiguration([weakSelf](ZAVMarrowickConfigurationPtr configuration, std::optional<Error> error) {
    auto self = weakSelf.lock();
    if (!self) return;
    if (!ZAVMarrowickUtil::isNoCommitError(error)) {
      if (!configuration || configuration->userID() != std::optional<std::string>("")) {
        EUK_LOG_WITH_METADATA(EUKLogLevelError, ZAVMarrowickLogMetadata(),
                              "Invalid State. Internal Marrowick must be committed to logged out user.");
        error = ZAVMarrowickError::make(kZAVMarrowickErrorNoCommit);
      }
    }
    self->updateWithConfiguration(configuration, error);
    self->configsFinishedLoading();
  });
}

void ZAVInternalMarrowickFlags::committedConfiguration(ConfigurationCompletion completion) {
  std::string package = packageName_;
  workQueue_->async([package, completion = std::move(completion)] {
    std::optional<Error> error;
    std::optional<ZAVSnapshot::Snapshot> snapshot = ZAVSnapshot::committedSnapshot(package, "", &error);
    if (!snapshot) {
      completion(nullptr, error);
      return;
    }
    completion(ZAVSnapshot::snapshotToConfiguration(*snapshot), std::nullopt);
  });
}

void ZAVInternalMarrowickFlags::waitForConfigsToLoad() {
  startLoading();
  std::unique_lock lock(mutex_);
  configsLoadedCondition_.wait(lock, [this] { return configsLoaded_; });
}

void ZAVInternalMarrowickFlags::configsFinishedLoading() {
  {
    std::lock_guard lock(mutex_);
    configsLoaded_ = true;
  }
  configsLoadedCondition_.notify_all();
}

void ZAVInternalMarrowickFlags::updateWithConfiguration(ZAVMarrowickConfigurationPtr configuration,
                                                        const std::optional<Error>& error) {
  if (error) {
    if (ZAVMarrowickUtil::isNotRegisteredError(error) || ZAVMarrowickUtil::isNoCommitError(error)) {
      atomicSnapshot_.store(emptySnapshot());
    }
    return;
  }
  if (!configuration) return;
  ZAVMarrowickFlagDictionary flags;
  if (configuration->flags()) {
    for (const auto& [key, flag] : *configuration->flags()) {
      if (flag) flags[flag->name().value_or(key)] = flag;
    }
  }
  atomicSnapshot_.store(std::make_shared<const ZAVMarrowickFlagsSnapshot>(
      packageName_, configuration->serverToken(), "", configuration->tokens(), configuration->configurationVersion(),
      std::move(flags)));
}

void ZAVInternalMarrowickFlags::prepareForCommit() { waitForConfigsToLoad(); }

ZAVMarrowickFlagsSnapshotPtr ZAVInternalMarrowickFlags::loadedSnapshot() {
  waitForConfigsToLoad();
  return atomicSnapshot_.load();
}

ZAVMarrowickExperimentTokensPtr ZAVInternalMarrowickFlags::tokens() { return loadedSnapshot()->tokens(); }

ZAVMarrowickFlagValue ZAVInternalMarrowickFlags::valueForFlagName(const std::string& name,
                                                                  ZAVMarrowickFlagValue defaultValue) {
  return loadedSnapshot()->valueForFlagName(name, std::move(defaultValue));
}

std::optional<std::string> ZAVInternalMarrowickFlags::stringForFlagName(const std::string& name,
                                                                        std::optional<std::string> defaultValue) {
  return loadedSnapshot()->stringForFlagName(name, std::move(defaultValue));
}

std::optional<EUKNumber> ZAVInternalMarrowickFlags::numberForFlagName(const std::string& name,
                                                                      std::optional<EUKNumber> defaultValue) {
  return loadedSnapshot()->numberForFlagName(name, defaultValue);
}

std::optional<std::string> ZAVInternalMarrowickFlags::dataForFlagName(const std::string& name,
                                                                      std::optional<std::string> defaultValue) {
  return loadedSnapshot()->dataForFlagName(name, std::move(defaultValue));
}

std::optional<std::vector<std::string>> ZAVInternalMarrowickFlags::stringArrayForFlagName(
    const std::string& name, std::optional<std::vector<std::string>> defaultValue) {
  return loadedSnapshot()->stringArrayForFlagName(name, std::move(defaultValue));
}

std::optional<std::vector<int64_t>> ZAVInternalMarrowickFlags::numberArrayForFlagName(
    const std::string& name, std::optional<std::vector<int64_t>> defaultValue) {
  return loadedSnapshot()->numberArrayForFlagName(name, std::move(defaultValue));
}

ZAVMarrowickFlagsSnapshotPtr ZAVInternalMarrowickFlags::snapshot() { return loadedSnapshot(); }

std::optional<std::string> ZAVInternalMarrowickFlags::serverToken() { return loadedSnapshot()->serverToken(); }

int64_t ZAVInternalMarrowickFlags::configurationVersion() { return loadedSnapshot()->configurationVersion(); }
