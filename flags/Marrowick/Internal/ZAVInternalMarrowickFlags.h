#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "app/Async/Error.h"
#include "flags/Marrowick/Internal/ZAVBaseMarrowickFlagsProtocol.h"
#include "flags/Marrowick/Internal/ZAVMarrowickConfiguration.h"
#include "platform/dispatch/DispatchQueue.h"

// The process-wide reader of the flag system's own package, always
// committed for the logged-out user. Loads the committed configuration once
// on its work queue; readers wait for that first load, then answer from the
// current snapshot, which later commits replace whole.
class ZAVInternalMarrowickFlags : public ZAVInternalMarrowickFlagsProtocol,
                                  public std::enable_shared_from_this<ZAVInternalMarrowickFlags> {
 public:
  using ConfigurationCompletion = std::function<void(ZAVMarrowickConfigurationPtr configuration,
                                                     std::optional<Error> error)>;

  static std::shared_ptr<ZAVInternalMarrowickFlags> create(bool startLoading = true);
  // Never loads: readers never wait and see the empty snapshot.
  static std::shared_ptr<ZAVInternalMarrowickFlags> createWithEmptySnapshot();

  static std::shared_ptr<ZAVInternalMarrowickFlags> sharedInstance();
  // Replaces the shared instance by a fresh one (loading) and returns it.
  static std::shared_ptr<ZAVInternalMarrowickFlags> resetSharedInstance();

  // Idempotent.
  void startLoading() override;
  // Reads the committed internal snapshot (no account id) on the work queue.
  void committedConfiguration(ConfigurationCompletion completion);
  void waitForConfigsToLoad();
  void configsFinishedLoading();
  // -2 / -3 install the empty snapshot; other errors change nothing; a
  // configuration installs its flags with user id "".
  void updateWithConfiguration(ZAVMarrowickConfigurationPtr configuration, const std::optional<Error>& error);
  // Waits for the first load so a commit never races it.
  void prepareForCommit();

  ZAVMarrowickExperimentTokensPtr tokens() override;
  ZAVMarrowickFlagValue valueForFlagName(const std::string& name, ZAVMarrowickFlagValue defaultValue) override;
  std::optional<std::string> stringForFlagName(const std::string& name,
                                               std::optional<std::string> defaultValue) override;
  std::optional<EUKNumber> numberForFlagName(const std::string& name, std::optional<EUKNumber> defaultValue) override;
  std::optional<std::string> dataForFlagName(const std::string& name, std::optional<std::string> defaultValue) override;
  std::optional<std::vector<std::string>> stringArrayForFlagName(
      const std::string& name, std::optional<std::vector<std::string>> defaultValue) override;
  std::optional<std::vector<int64_t>> numberArrayForFlagName(
      const std::string& name, std::optional<std::vector<int64_t>> defaultValue) override;
  ZAVMarrowickFlagsSnapshotPtr snapshot() override;
  std::optional<std::string> packageName() override { return packageName_; }
  std::optional<std::string> serverToken() override;
  int64_t configurationVersion() override;

  ZAVInternalMarrowickFlags();  // use create()

 private:
  ZAVMarrowickFlagsSnapshotPtr emptySnapshot() const;
  ZAVMarrowickFlagsSnapshotPtr loadedSnapshot();

  platform::dispatch::QueuePtr workQueue_;
  std::string packageName_;
  std::mutex mutex_;
  std::condition_variable configsLoadedCondition_;
  bool configsLoaded_ = false;
  std::atomic<bool> startedLoading_{false};
  std::atomic<std::shared_ptr<const ZAVMarrowickFlagsSnapshot>> atomicSnapshot_;
};
