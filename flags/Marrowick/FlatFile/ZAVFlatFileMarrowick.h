#pragma once

// The one flag-store client of a process: registrations, commits, committed
// reads, experiment tokens and syncs over the flag files. All file work runs
// on the serial "ZAVFlatFileMarrowick" queue; every callback and observer call
// on the concurrent "ZAVFlatFileMarrowickCompletion" queue.

#include <memory>
#include <string>

#include "flags/Marrowick/FlatFile/ZAVMarrowick.h"

namespace platform::dispatch {
class DispatchQueue;
}

// What the client is made with (ZAVFlatFileMarrowickDependencies.h); tests
// replace the queue, logger, flags, HTTP transport and sync endpoint.
struct ZAVFlatFileMarrowickDependencies;

class ZAVFlatFileMarrowick : public ZAVMarrowickInternal, public std::enable_shared_from_this<ZAVFlatFileMarrowick> {
 public:
  // The process's client, made with the default dependencies on first use.
  static std::shared_ptr<ZAVFlatFileMarrowick> sharedInstance();
  static std::shared_ptr<ZAVFlatFileMarrowick> create(const ZAVFlatFileMarrowickDependencies& dependencies);
  // Default directory of the shared tree (else the app-group container).
  static void setDefaultDirectory(const std::string& directory);
  // Once per process: the default directory becomes "ZAVMarrowick" inside the
  // user caches directory.
  static void useLocalCachesDirectory();

  ~ZAVFlatFileMarrowick() override;

  const std::shared_ptr<platform::dispatch::DispatchQueue>& workQueue() const;
  const std::shared_ptr<platform::dispatch::DispatchQueue>& completionQueue() const;

  bool debugForceSyncs() const;
  void setDebugForceSyncs(bool debugForceSyncs);
  std::string overrideServerURL() const;
  void setOverrideServerURL(const std::string& overrideServerURL);

  // ZAVMarrowick
  using ZAVMarrowick::committedConfiguration;
  using ZAVMarrowick::experimentTokens;
  using ZAVMarrowick::registerPackage;
  void registerPackage(const std::string& packageName, int64_t version, const std::vector<int32_t>& logSources,
                       const std::optional<std::string>& params, const std::optional<std::string>& prandiloomInfo,
                       ZAVMarrowickErrorCallback callback) override;
  void unregisterPackage(const std::string& packageName, ZAVMarrowickErrorCallback callback) override;
  void commitConfiguration(const std::string& packageName, const std::string& user,
                           ZAVMarrowickConfigurationCallback committer) override;
  void peekConfiguration(const std::string& packageName, const std::string& user,
                         ZAVMarrowickConfigurationCallback callback) override;
  void committedConfigurationForPackage(const std::string& packageName,
                                        const std::optional<std::string>& obfuscatedTumoID,
                                        ZAVMarrowickConfigurationCallback callback) override;
  void experimentTokens(int32_t logSource, const std::shared_ptr<const EUKAccountID>& accountID,
                        ZAVMarrowickTokensCallback callback) override;
  void experimentTokensForCurrentBundle(ZAVMarrowickTokensCallback callback) override;
  void setExternalExperimentIDs(const std::vector<int64_t>& experimentIDs, const std::string& moduleNamespace,
                                int32_t logSource, ZAVMarrowickErrorCallback callback) override;
  bool packageRegistered(const std::string& packageName, std::optional<Error>* error) override;
  void clearExperimentsSnapshotForPackageName(const std::string& packageName) override;
  void addCommitObserver(const std::shared_ptr<ZAVCommitObserver>& observer) override;
  void removeCommitObserver(const std::shared_ptr<ZAVCommitObserver>& observer) override;

  // ZAVMarrowickRuntimeASP
  void setRuntimeASPForPackage(const std::string& packageName, const std::optional<std::string>& runtimeASP,
                               ZAVMarrowickErrorCallback callback) override;

  // ZAVMarrowickInternal
  using ZAVMarrowickInternal::syncExperimentsWithServer;
  void syncExperimentsWithServer(const std::shared_ptr<ZAVMarrowickAccountService>& accountService,
                                 const std::shared_ptr<const ZAVMarrowickSyncAfterConfiguration>& syncAfterConfiguration,
                                 ZAVMarrowickSyncCallback callback) override;
  void registerMarrowick(std::function<void()> block) override;
  void resetRegisterMarrowick() override;
  void commitMarrowickConfiguration(std::function<void()> block) override;

  struct Impl;

 private:
  void syncNextSyncTask();
  explicit ZAVFlatFileMarrowick(const ZAVFlatFileMarrowickDependencies& dependencies);
  std::unique_ptr<Impl> impl_;
};
