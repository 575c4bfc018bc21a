#pragma once

// Private state of ZAVFlatFileMarrowick, shared by its source files.

#include <climits>
#include <deque>
#include <map>
#include <mutex>

#include "flags/Marrowick/FlatFile/ZAVFlatFileMarrowick.h"
#include "flags/Marrowick/FlatFile/ZAVFlatFileMarrowickDependencies.h"
#include "flags/Marrowick/Internal/ZAVMarrowickExperimentTokens.h"
#include "flags/Marrowick/Internal/ZAVPrandiloomSyncerProtocol.h"
#include "app/Util/EUKPseudonymousIDStore.h"
#include "protos/marrowick/marrowick_store.pb.h"

struct ZAVSyncTask {
  std::shared_ptr<ZAVPrandiloomSyncerProtocol> syncer;
  std::function<void(bool attempted, const std::optional<Error>& error)> callback;
};

struct ZAVFlatFileMarrowick::Impl {
  static constexpr int64_t kNoCacheTime = INT64_MIN;

  ZAVFlatFileMarrowickDependencies deps;
  platform::dispatch::QueuePtr workQueue;
  platform::dispatch::QueuePtr completionQueue;

  std::deque<ZAVSyncTask> pendingSyncTasks;  // work queue only

  std::mutex observersMutex;
  std::vector<std::weak_ptr<ZAVCommitObserver>> commitObservers;

  std::mutex tokenCacheMutex;
  std::map<std::string, ZAVMarrowickExperimentTokensPtr> tokenCache;
  int64_t cacheTime = kNoCacheTime;

  std::mutex modTimeMutex;
  int64_t lastModTime = 0;
  int64_t lastTimeModTimeWasUpdated = 0;
  bool modTimeRead = false;

  std::shared_ptr<EUKPseudonymousIDStoreObserver> pseudonymousIDObserver;

  std::mutex selfMutex;
  bool marrowickRegistered = false;
  std::shared_ptr<ZAVSessionFetcherService> sessionFetcherService;
  bool debugForceSyncs = false;
  std::string overrideServerURL;

  // Helpers (ZAVFlatFileMarrowick.cc).
  int64_t nowMs() const;
  void addCounter(const std::string& name, int64_t bucket = 0, int64_t amount = 1) const;
  void logOperation(ZAVMarrowickOperationRecord record, int64_t startMs) const;
  void onCompletion(std::function<void()> block) const;
  std::shared_ptr<ZAVSessionFetcherService> fetcherService();

  // Token cache.
  ZAVMarrowickExperimentTokensPtr cachedTokensForKey(const std::string& key, int64_t modificationTimeMs);
  void setCachedTokens(ZAVMarrowickExperimentTokensPtr tokens, const std::string& key, int64_t modificationTimeMs);
  void invalidateTokenCache();
  int64_t crossDirectoryModificationTimeMilliseconds();

  // Files.
  static bool readLogSourceMapping(experiments::marrowick::ios::LogSourceMapping* mapping, std::optional<Error>* error);
  static bool writeLogSourceMapping(const experiments::marrowick::ios::LogSourceMapping& mapping,
                                    std::optional<Error>* error);
  static bool removeUncommittedSnapshots(const std::string& packageName, std::optional<Error>* error);
  static bool removeCommittedSnapshots(const std::string& packageName, std::optional<Error>* error);
  static bool removeCrossTokens(const std::string& packageName, std::optional<Error>* error);
  // Adds the tokens of one cross-token file to |crossTokens| by kind.
  static void addCrossTokensOfFile(const std::filesystem::path& file,
                                   ZAVMarrowickExperimentTokens::CrossTokens& crossTokens);
};

// A fresh counter/log name helper for tests.
std::string ZAVFlatFileMarrowickTokenCacheKey(int32_t logSource, const EUKAccountID& accountID);
