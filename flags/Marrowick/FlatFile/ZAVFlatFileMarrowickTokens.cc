// Experiment tokens of the flag client: by log source and account (cached
// until the cross-token directory changes or a write invalidates it), of the
// current bundle, and external experiment ids.

#include <google/protobuf/util/message_differencer.h>
#include <sys/stat.h>

#include <filesystem>
#include <set>

#include "app/Logging/EUKLog.h"
#include "app/ServiceRegistry/SRLServiceLookup.h"
#include "app/Util/EUKAccountID.h"
#include "flags/Marrowick/FlatFile/ZAVFlatFileMarrowickImpl.h"
#include "flags/Marrowick/Internal/ZAVMarrowickError.h"
#include "flags/Marrowick/Internal/ZAVMarrowickUtil.h"
#include "flags/Marrowick/Internal/ZAVSnapshot.h"
#include "flags/Marrowick/Internal/ZAVURL.h"
#include "flags/Marrowick/TokenCache/ZAVTokenCacheServiceImpl.h"
#include "platform/storage/AtomicFile.h"

using experiments::marrowick::ios::CrossExperimentTokens;
using experiments::marrowick::ios::LogSourceMapping;
using experiments::prandiloom::CrossAppDescriptor;
using experiments::prandiloom::DeviceExperimentIds;
using experiments::prandiloom::ExperimentIds;
namespace fs = std::filesystem;

namespace {

constexpr int64_t kModTimeRefreshMs = 10'000;

bool tokenStartsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

std::shared_ptr<ZAVTokenCacheService> registryTokenCache(const std::shared_ptr<const EUKAccountID>& accountID) {
  if (accountID && accountID->isTumoAccountID()) {
    return std::static_pointer_cast<ZAVTokenCacheService>(SRLOptionalService<ZAVUserTokenCacheService>(accountID));
  }
  return std::static_pointer_cast<ZAVTokenCacheService>(SRLOptionalService<ZAVDeviceTokenCacheService>());
}

// Cross files of |packages|: every file whose name begins with one of them
// and a hyphen, each added once.
void addCrossTokensOfPackages(const std::vector<std::string>& packages,
                              ZAVMarrowickExperimentTokens::CrossTokens& crossTokens) {
  std::optional<Error> listError;
  for (const auto& file : ZAVURL::crossExperimentTokenURLs(&listError)) {
    std::string name = file.filename().string();
    for (const auto& package : packages) {
      if (tokenStartsWith(name, package + "-")) {
        ZAVFlatFileMarrowick::Impl::addCrossTokensOfFile(file, crossTokens);
        break;
      }
    }
  }
}

}  // namespace

std::string ZAVFlatFileMarrowickTokenCacheKey(int32_t logSource, const EUKAccountID& accountID) {
  return std::to_string(logSource) + ":" + accountID.description();
}

// --- Cache ---

ZAVMarrowickExperimentTokensPtr ZAVFlatFileMarrowick::Impl::cachedTokensForKey(const std::string& key,
                                                                              int64_t modificationTimeMs) {
  if (modificationTimeMs <= 0) return nullptr;
  std::lock_guard<std::mutex> lock(tokenCacheMutex);
  if (cacheTime != kNoCacheTime && cacheTime != modificationTimeMs) {
    tokenCache.clear();
    cacheTime = kNoCacheTime;
    return nullptr;
  }
  auto it = tokenCache.find(key);
  return it == tokenCache.end() ? nullptr : it->second;
}

void ZAVFlatFileMarrowick::Impl::setCachedTokens(ZAVMarrowickExperimentTokensPtr tokens, const std::string& key,
                                                 int64_t modificationTimeMs) {
  if (modificationTimeMs <= 0) return;
  std::lock_guard<std::mutex> lock(tokenCacheMutex);
  if (cacheTime != modificationTimeMs) tokenCache.clear();
  tokenCache[key] = std::move(tokens);
  cacheTime = modificationTimeMs;
}

void ZAVFlatFileMarrowick::Impl::invalidateTokenCache() {
  std::lock_guard<std::mutex> lock(tokenCacheMutex);
  tokenCache.clear();
  cacheTime = kNoCacheTime;
}

int64_t ZAVFlatFileMarrowick::Impl::crossDirectoryModificationTimeMilliseconds() {
  std::lock_guard<std::mutex> lock(modTimeMutex);
  int64_t now = nowMs();
  if (modTimeRead && now - lastTimeModTimeWasUpdated < kModTimeRefreshMs && now >= lastTimeModTimeWasUpdated) {
    return lastModTime;
  }
  std::optional<Error> error;
  auto directory = ZAVURL::sharedSubDirectory("cross", &error);
  struct stat info {};
  if (!directory || ::stat(directory->c_str(), &info) != 0) return INT64_MIN;
  lastModTime = static_cast<int64_t>(info.st_mtim.tv_sec) * 1000 + info.st_mtim.tv_nsec / 1'000'000;
  lastTimeModTimeWasUpdated = now;
  modTimeRead = true;
  return lastModTime;
}

void ZAVFlatFileMarrowick::Impl::addCrossTokensOfFile(const fs::path& file,
                                                      ZAVMarrowickExperimentTokens::CrossTokens& crossTokens) {
  std::string data;
  if (auto code = platform::storage::readFile(file, data)) {
    EUK_LOG_ERROR("Failed to read cross experiment token file: %@", code.message());
    return;
  }
  CrossExperimentTokens tokens;
  if (!tokens.ParseFromString(data)) {
    EUK_LOG_ERROR("Failed to parse cross experiment token file: %@", file.filename().string());
    return;
  }
  for (const auto& token : tokens.token()) {
    int64_t kind;
    switch (token.provenance()) {
      case CrossAppDescriptor::TUMO: kind = kZAVCrossTokenKindAccount; break;
      case CrossAppDescriptor::PSEUDONYMOUS: kind = kZAVCrossTokenKindPseudonymous; break;
      case CrossAppDescriptor::ALWAYS_CROSS: kind = kZAVCrossTokenKindAlwaysCross; break;
      case CrossAppDescriptor::OTHER: kind = kZAVCrossTokenKindOther; break;
      default: continue;
    }
    crossTokens[kind].push_back(token.experiment_token());
  }
}

// --- Operations ---

void ZAVFlatFileMarrowick::experimentTokens(int32_t logSource, const std::shared_ptr<const EUKAccountID>& accountID,
                                            ZAVMarrowickTokensCallback callback) {
  Impl* impl = impl_.get();
  std::shared_ptr<const EUKAccountID> account = accountID ? accountID : EUKNoAccountID::sharedInstance();
  std::string key = ZAVFlatFileMarrowickTokenCacheKey(logSource, *account);
  int64_t modTime = impl->crossDirectoryModificationTimeMilliseconds();
  if (auto cached = impl->cachedTokensForKey(key, modTime)) {
    impl->onCompletion([callback, cached] {
      if (callback) callback(cached, std::nullopt);
    });
    return;
  }
  auto self = shared_from_this();
  impl->workQueue->async([self, impl, logSource, account, key, modTime, callback] {
    auto complete = [self, impl, callback](ZAVMarrowickExperimentTokensPtr tokens, std::optional<Error> error) {
      impl->onCompletion([self, callback, tokens, error] {
        if (callback) callback(tokens, error);
      });
    };
    impl->addCounter("FlatFile-ExperimentTokens");
    if (auto cached = impl->cachedTokensForKey(key, modTime)) return complete(cached, std::nullopt);
    LogSourceMapping mapping;
    std::optional<Error> error;
    if (!Impl::readLogSourceMapping(&mapping, &error)) return complete(nullptr, error);
    LogSourceMapping::Entry entry;
    auto found = mapping.entry().find(logSource);
    if (found != mapping.entry().end()) entry = found->second;

    std::string user = ZAVMarrowickUtil::obfuscatedTumoIDFromEUKAccountID(account.get());
    auto lookup = impl->deps.tokenCacheServiceLookup ? impl->deps.tokenCacheServiceLookup : registryTokenCache;
    auto tokenCache = lookup(account->isTumoAccountID() ? account : nullptr);

    ZAVMarrowickExperimentTokens::Tokens tokens;
    std::optional<std::string> tokensUser;
    std::vector<std::string> packages(entry.config_package().begin(), entry.config_package().end());
    for (const auto& package : packages) {
      if (tokenCache) {
        if (auto latest = tokenCache->tokenForPackage(package)) {
          if (latest->tokens()) tokens.insert(tokens.end(), latest->tokens()->begin(), latest->tokens()->end());
          continue;
        }
      }
      std::optional<Error> readError;
      auto snapshot = ZAVSnapshot::committedSnapshot(package, user, &readError);
      if (!snapshot) {
        if (ZAVMarrowickUtil::isNoCommitError(readError)) continue;
        return complete(nullptr, readError);
      }
      if (!ZAVSnapshot::isValidFlagsHash(&*snapshot)) continue;
      if (!tokensUser) {
        tokensUser = snapshot->obfuscated_tumo_id();
      } else if (*tokensUser != snapshot->obfuscated_tumo_id()) {
        tokensUser = "";
      }
      const std::string& token = snapshot->prandiloom_response().experiment_token();
      if (!token.empty()) tokens.push_back(token);
    }
    std::shared_ptr<ExperimentIds> external;
    for (const auto& [moduleNamespace, ids] : entry.external_experiment_ids()) {
      if (!ids.has_clear_blob()) continue;
      if (!external) external = std::make_shared<ExperimentIds>();
      external->mutable_clear_blob()->append(ids.clear_blob());
    }
    ZAVMarrowickExperimentTokens::CrossTokens crossTokens;
    addCrossTokensOfPackages(packages, crossTokens);
    auto result = std::make_shared<const ZAVMarrowickExperimentTokens>(tokensUser.value_or(user), tokens, crossTokens,
                                                                       external);
    impl->setCachedTokens(result, key, modTime);
    complete(result, std::nullopt);
  });
}

void ZAVFlatFileMarrowick::experimentTokensForCurrentBundle(ZAVMarrowickTokensCallback callback) {
  Impl* impl = impl_.get();
  auto self = shared_from_this();
  impl->workQueue->async([self, impl, callback] {
    auto complete = [self, impl, callback](ZAVMarrowickExperimentTokensPtr tokens, std::optional<Error> error) {
      impl->onCompletion([self, callback, tokens, error] {
        if (callback) callback(tokens, error);
      });
    };
    impl->addCounter("FlatFile-ExperimentTokensForBundleID");
    std::optional<Error> error;
    auto files = ZAVURL::localCommittedURLs(&error);
    if (error) return complete(nullptr, error);
    ZAVMarrowickExperimentTokens::Tokens tokens;
    for (const auto& file : files) {
      std::string data;
      if (auto code = platform::storage::readFile(file, data)) {
        return complete(nullptr, ZAVMarrowickError::fileErrorWithSystemError(code, file.string()));
      }
      if (data.empty()) return complete(nullptr, std::nullopt);
      ZAVSnapshot::Snapshot snapshot;
      if (!snapshot.ParseFromString(data)) {
        return complete(nullptr, Error(kZAVParseErrorDomain, kZAVMarrowickErrorCorruptSnapshot));
      }
      const std::string& token = snapshot.prandiloom_response().experiment_token();
      if (!token.empty()) tokens.push_back(token);
    }
    std::vector<std::string> bundlePackages;
    std::string bundleID = ZAVMarrowickUtil::mainBundle().bundleIdentifier;
    std::optional<Error> registrationError;
    auto registrations = ZAVURL::registrationData(ZAVURL::registrationURLs(&registrationError), nullptr);
    for (const auto& registration : registrations) {
      if (registration.bundle_id() == bundleID) bundlePackages.push_back(registration.config_package());
    }
    ZAVMarrowickExperimentTokens::CrossTokens crossTokens;
    addCrossTokensOfPackages(bundlePackages, crossTokens);
    LogSourceMapping mapping;
    if (!Impl::readLogSourceMapping(&mapping, &error)) return complete(nullptr, error);
    std::shared_ptr<ExperimentIds> external;
    for (const auto& [source, entry] : mapping.entry()) {
      for (const auto& [moduleNamespace, ids] : entry.external_experiment_ids()) {
        if (!ids.has_clear_blob()) continue;
        if (!external) external = std::make_shared<ExperimentIds>();
        external->mutable_clear_blob()->append(ids.clear_blob());
      }
    }
    complete(std::make_shared<const ZAVMarrowickExperimentTokens>(std::string(), tokens, crossTokens, external),
             std::nullopt);
  });
}

void ZAVFlatFileMarrowick::setExternalExperimentIDs(const std::vector<int64_t>& experimentIDs,
                                                    const std::string& moduleNamespace, int32_t logSource,
                                                    ZAVMarrowickErrorCallback callback) {
  Impl* impl = impl_.get();
  int64_t start = impl->nowMs();
  DeviceExperimentIds deviceIDs;
  for (int64_t id : experimentIDs) deviceIDs.add_always(static_cast<int32_t>(id));
  auto self = shared_from_this();
  impl->workQueue->async([self, impl, start, deviceIDs, moduleNamespace, logSource, callback] {
    impl->addCounter("FlatFile-SetExternalExperimentIDs");
    std::optional<Error> error;
    auto complete = [&] {
      ZAVMarrowickOperationRecord record;
      record.eventCode = 30;
      record.logSources = {logSource};
      record.error = error;
      impl->onCompletion([self, impl, record, start, callback] {
        impl->logOperation(record, start);
        if (callback) callback(record.error);
      });
    };
    LogSourceMapping mapping;
    if (!Impl::readLogSourceMapping(&mapping, &error)) return complete();
    LogSourceMapping original = mapping;
    auto& entry = (*mapping.mutable_entry())[logSource];
    (*entry.mutable_external_experiment_ids())[moduleNamespace].set_clear_blob(deviceIDs.SerializeAsString());
    if (!google::protobuf::util::MessageDifferencer::Equals(original, mapping)) {
      if (Impl::writeLogSourceMapping(mapping, &error)) impl->invalidateTokenCache();
    }
    complete();
  });
}
