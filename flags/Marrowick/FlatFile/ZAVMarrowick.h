#pragma once

// The flag-store client interface that every flag package programs against.
// Values of the store (configurations, experiment tokens, sync-after
// configurations, accounts) are the flag system's own types; they are only
// named here so this header stays light.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/Async/Error.h"
#include "app/ServiceRegistry/SRLAPI.h"

class EUKAccountID;
class ZAVMarrowick;
class ZAVMarrowickAccount;
class ZAVMarrowickConfiguration;
class ZAVMarrowickExperimentTokens;
class ZAVMarrowickSyncAfterConfiguration;

using ZAVMarrowickErrorCallback = std::function<void(const std::optional<Error>& error)>;
using ZAVMarrowickConfigurationCallback =
    std::function<void(std::shared_ptr<const ZAVMarrowickConfiguration> configuration, const std::optional<Error>& error)>;
using ZAVMarrowickTokensCallback =
    std::function<void(std::shared_ptr<const ZAVMarrowickExperimentTokens> tokens, const std::optional<Error>& error)>;
using ZAVMarrowickSyncCallback = std::function<void(bool attempted, const std::optional<Error>& error)>;

// Told of every successful commit, on the client's completion queue. The
// client holds observers weakly.
class ZAVCommitObserver {
 public:
  virtual ~ZAVCommitObserver() = default;
  virtual void didCommitWithMarrowick(ZAVMarrowick& marrowick, const std::string& packageName,
                                      const std::shared_ptr<const ZAVMarrowickConfiguration>& configuration) = 0;
};

// The accounts a sync covers (the logged-out account is added by the sync).
class ZAVMarrowickAccountService {
 public:
  virtual ~ZAVMarrowickAccountService() = default;
  virtual std::vector<std::shared_ptr<ZAVMarrowickAccount>> ZAVAccounts() const = 0;
};

// Every callback runs on the client's completion queue; a missing callback
// (an empty std::function) is allowed everywhere except the committer.
class ZAVMarrowick {
 public:
  virtual ~ZAVMarrowick() = default;

  // Forward to ZAVFlatFileMarrowick.
  static std::shared_ptr<ZAVMarrowick> sharedInstance();
  static void setDefaultDirectory(const std::string& directory);
  static void useLocalCachesDirectory();

  // |params| are the opaque application properties (bytes); |prandiloomInfo|
  // the opaque sync registration info. Log sources of 0 or below are ignored.
  virtual void registerPackage(const std::string& packageName, int64_t version, const std::vector<int32_t>& logSources,
                               const std::optional<std::string>& params,
                               const std::optional<std::string>& prandiloomInfo, ZAVMarrowickErrorCallback callback) = 0;
  void registerPackage(const std::string& packageName, int64_t version, const std::vector<int32_t>& logSources,
                       const std::optional<std::string>& params, ZAVMarrowickErrorCallback callback);
  // Registers with the app version as an integer of standard widths.
  void registerPackage(const std::string& packageName, const std::vector<int32_t>& logSources,
                       const std::optional<std::string>& params, ZAVMarrowickErrorCallback callback);
  virtual void unregisterPackage(const std::string& packageName, ZAVMarrowickErrorCallback callback) = 0;

  // Commits the latest synced snapshot of (package, user). The committer is
  // required.
  virtual void commitConfiguration(const std::string& packageName, const std::string& user,
                                   ZAVMarrowickConfigurationCallback committer) = 0;
  // The latest synced configuration, without committing it.
  virtual void peekConfiguration(const std::string& packageName, const std::string& user,
                                 ZAVMarrowickConfigurationCallback callback) = 0;
  // No user reads the single-commit file of the package.
  virtual void committedConfigurationForPackage(const std::string& packageName,
                                                const std::optional<std::string>& obfuscatedTumoID,
                                                ZAVMarrowickConfigurationCallback callback) = 0;
  void committedConfiguration(const std::string& packageName, const std::string& user,
                              ZAVMarrowickConfigurationCallback callback);
  void committedConfiguration(const std::string& packageName, ZAVMarrowickConfigurationCallback callback);

  // Experiment tokens that events of |logSource| for |accountID| carry.
  virtual void experimentTokens(int32_t logSource, const std::shared_ptr<const EUKAccountID>& accountID,
                                ZAVMarrowickTokensCallback callback) = 0;
  // The empty user means no account.
  void experimentTokens(int32_t logSource, const std::string& user, ZAVMarrowickTokensCallback callback);
  virtual void experimentTokensForCurrentBundle(ZAVMarrowickTokensCallback callback) = 0;
  virtual void setExternalExperimentIDs(const std::vector<int64_t>& experimentIDs, const std::string& moduleNamespace,
                                        int32_t logSource, ZAVMarrowickErrorCallback callback) = 0;

  // Synchronous: whether the package's registration file exists.
  virtual bool packageRegistered(const std::string& packageName, std::optional<Error>* error) = 0;
  // Removes every stored snapshot and cross token of the package (errors
  // ignored).
  virtual void clearExperimentsSnapshotForPackageName(const std::string& packageName) = 0;

  // Weakly held; synchronous.
  virtual void addCommitObserver(const std::shared_ptr<ZAVCommitObserver>& observer) = 0;
  virtual void removeCommitObserver(const std::shared_ptr<ZAVCommitObserver>& observer) = 0;
};

// Runtime application properties of a registered package.
class ZAVMarrowickRuntimeASP {
 public:
  virtual ~ZAVMarrowickRuntimeASP() = default;
  // No properties clears them.
  virtual void setRuntimeASPForPackage(const std::string& packageName, const std::optional<std::string>& runtimeASP,
                                       ZAVMarrowickErrorCallback callback) = 0;
  void clearRuntimeASPForPackage(const std::string& packageName, ZAVMarrowickErrorCallback callback) {
    setRuntimeASPForPackage(packageName, std::nullopt, std::move(callback));
  }
};

// What the flag system itself and the app's start-up use beyond ZAVMarrowick:
// syncs, the flag system's own package, runtime properties.
class ZAVMarrowickInternal : public ZAVMarrowick, public ZAVMarrowickRuntimeASP {
 public:
  // Syncs every registered package for the service's accounts (and the
  // logged-out account). |syncAfterConfiguration| may be null.
  virtual void syncExperimentsWithServer(const std::shared_ptr<ZAVMarrowickAccountService>& accountService,
                                         const std::shared_ptr<const ZAVMarrowickSyncAfterConfiguration>& syncAfterConfiguration,
                                         ZAVMarrowickSyncCallback callback) = 0;
  void syncExperimentsWithServer(const std::shared_ptr<ZAVMarrowickAccountService>& accountService,
                                 ZAVMarrowickSyncCallback callback) {
    syncExperimentsWithServer(accountService, nullptr, std::move(callback));
  }
  // Registers and commits the flag system's own package once per process;
  // |block| runs after that first registration only.
  virtual void registerMarrowick(std::function<void()> block) = 0;
  virtual void resetRegisterMarrowick() = 0;
  virtual void commitMarrowickConfiguration(std::function<void()> block) = 0;
};

SRL_API(ZAVMarrowick, SRLScopeTypeApplication);
