#include "flags/Marrowick/ExperimentState/ZAVExperimentStateBaseImpl.h"

#include <google/protobuf/message_lite.h>

#include <mutex>

#include "app/Logging/EUKLog.h"
#include "app/Util/EUKAccountID.h"
#include "flags/Marrowick/ExperimentState/ZAVExperimentStateReaders.h"
#include "flags/Marrowick/FlatFile/ZAVMarrowick.h"
#include "flags/Marrowick/Internal/ZAVMarrowickConfiguration.h"
#include "flags/Marrowick/Internal/ZAVMarrowickError.h"
#include "flags/Marrowick/Internal/ZAVMarrowickFlagsSnapshot.h"
#include "flags/Marrowick/Internal/ZAVMarrowickUtil.h"
#include "flags/Marrowick/TokenCache/ZAVTokenCacheServiceImpl.h"
#include "platform/dispatch/DispatchQueue.h"

namespace {

// No snapshot and no error from the reader.
constexpr long kNoSnapshotErrorCode = -16;

bool numberAsBool(const EUKNumber& number) {
  if (auto* b = std::get_if<bool>(&number.value())) return *b;
  if (auto* d = std::get_if<double>(&number.value())) return *d != 0;
  return number.int64Value() != 0;
}

}  // namespace

struct ZAVExperimentStateBaseImpl::Impl {
  std::string package;
  std::shared_ptr<const EUKAccountID> accountID;
  platform::dispatch::QueuePtr queue;
  Reader reader;
  std::shared_ptr<const ZAVMarrowickFlagsSnapshot> snapshot;  // package queue only
  mutable std::mutex errorMutex;
  std::optional<Error> error;
  std::shared_ptr<ZAVTokenCacheService> tokenCache;
  std::shared_ptr<ZAVMarrowick> marrowick;
  bool useCommittedSnapshotAndDoNotCommit = false;

  void setError(std::optional<Error> e) {
    std::lock_guard<std::mutex> lock(errorMutex);
    error = std::move(e);
  }
  std::string obfuscatedTumoID() const { return ZAVMarrowickUtil::obfuscatedTumoIDFromEUKAccountID(accountID.get()); }

  std::shared_ptr<const ZAVMarrowickFlagsSnapshot> waitForSnapshot() const {
    std::shared_ptr<const ZAVMarrowickFlagsSnapshot> result;
    queue->sync([&] { result = snapshot; });
    return result;
  }

  void loadConfigsAsync(const std::shared_ptr<Impl>& self) {
    queue->async([self] {
      std::optional<Error> readError;
      std::string user = self->obfuscatedTumoID();
      auto stored = self->reader(self->package, user, &readError);
      if (stored && !ZAVSnapshot::isValidFlagsHash(&stored->snapshot)) {
        self->setError(ZAVMarrowickError::make(kZAVMarrowickErrorCorruptSnapshot));
        return;
      }
      if (!stored) {
        self->setError(readError ? *readError : ZAVMarrowickError::make(kNoSnapshotErrorCode));
        return;
      }
      auto configuration = ZAVSnapshot::snapshotToConfiguration(stored->snapshot);
      if (stored->snapshot.has_snapshot_token() && self->tokenCache) {
        self->tokenCache->setLatestToken(configuration->tokens(), self->package);
      }
      self->snapshot = std::make_shared<const ZAVMarrowickFlagsSnapshot>(
          self->package, configuration->serverToken(), configuration->userID(), configuration->tokens(),
          configuration->configurationVersion(), configuration->flags());
      if (!self->useCommittedSnapshotAndDoNotCommit && self->marrowick) {
        self->marrowick->commitConfiguration(self->package, user, [](ZAVMarrowickConfigurationPtr,
                                                                     const std::optional<Error>&) {});
      }
    });
  }
};

ZAVExperimentStateBaseImpl::Reader ZAVExperimentStateBaseImpl::uncommittedSnapshotReader() {
  return [](const std::string& package, const std::string& user,
            std::optional<Error>* error) -> std::shared_ptr<const StoredSnapshot> {
    auto snapshot = ZAVSnapshot::uncommittedSnapshot(package, user, error);
    if (!snapshot) return nullptr;
    return std::make_shared<const StoredSnapshot>(StoredSnapshot{std::move(*snapshot)});
  };
}

ZAVExperimentStateBaseImpl::Reader ZAVExperimentStateBaseImpl::committedSnapshotReader() {
  return [](const std::string& package, const std::string& user,
            std::optional<Error>* error) -> std::shared_ptr<const StoredSnapshot> {
    auto snapshot = ZAVSnapshot::committedSnapshot(package, user, error);
    if (!snapshot) return nullptr;
    return std::make_shared<const StoredSnapshot>(StoredSnapshot{std::move(*snapshot)});
  };
}

ZAVExperimentStateBaseImpl::ZAVExperimentStateBaseImpl(const std::string& package,
                                                       std::shared_ptr<ZAVTokenCacheService> tokenCacheService,
                                                       std::shared_ptr<ZAVMarrowick> marrowick) {
  // No configuration service is bound in this app: read the latest sync and
  // commit it.
  init(package, nullptr, std::move(tokenCacheService), std::move(marrowick), false, uncommittedSnapshotReader(),
       std::nullopt);
}

ZAVExperimentStateBaseImpl::ZAVExperimentStateBaseImpl(const std::string& package,
                                                       std::shared_ptr<const EUKAccountID> tumoAccountID,
                                                       std::shared_ptr<ZAVTokenCacheService> tokenCacheService,
                                                       std::shared_ptr<ZAVMarrowick> marrowick) {
  std::optional<Error> error;
  if (!tumoAccountID) makeErrorWithReason("accountID nil for " + package, &error);
  init(package, std::move(tumoAccountID), std::move(tokenCacheService), std::move(marrowick), false,
       uncommittedSnapshotReader(), error);
}

ZAVExperimentStateBaseImpl::ZAVExperimentStateBaseImpl(const std::string& package,
                                                       std::shared_ptr<const EUKAccountID> tumoAccountID,
                                                       std::shared_ptr<ZAVTokenCacheService> tokenCacheService,
                                                       std::shared_ptr<ZAVMarrowick> marrowick,
                                                       bool useCommittedSnapshotAndDoNotCommit) {
  init(package, std::move(tumoAccountID), std::move(tokenCacheService), std::move(marrowick),
       useCommittedSnapshotAndDoNotCommit,
       useCommittedSnapshotAndDoNotCommit ? committedSnapshotReader() : uncommittedSnapshotReader(), std::nullopt);
}

ZAVExperimentStateBaseImpl::ZAVExperimentStateBaseImpl(const std::string& package,
                                                       std::shared_ptr<const EUKAccountID> tumoAccountID,
                                                       std::shared_ptr<ZAVTokenCacheService> tokenCacheService,
                                                       std::shared_ptr<ZAVMarrowick> marrowick,
                                                       bool useCommittedSnapshotAndDoNotCommit, Reader reader) {
  init(package, std::move(tumoAccountID), std::move(tokenCacheService), std::move(marrowick),
       useCommittedSnapshotAndDoNotCommit, std::move(reader), std::nullopt);
}

void ZAVExperimentStateBaseImpl::init(const std::string& package, std::shared_ptr<const EUKAccountID> tumoAccountID,
                                      std::shared_ptr<ZAVTokenCacheService> tokenCacheService,
                                      std::shared_ptr<ZAVMarrowick> marrowick, bool useCommittedSnapshotAndDoNotCommit,
                                      Reader reader, std::optional<Error> constructionError) {
  impl_ = std::make_shared<Impl>();
  std::optional<Error> error = std::move(constructionError);
  if (package.empty()) makeErrorWithReason("Invalid package " + package, &error);
  if (!reader) makeErrorWithReason("Invalid reader (null)", &error);
  impl_->package = package;
  impl_->accountID = std::move(tumoAccountID);
  impl_->queue = platform::dispatch::DispatchQueue::createSerial("com.zintra.ExperimentStateQueue." +
                                                                 (package.empty() ? std::string("emptypackage") : package));
  impl_->reader = std::move(reader);
  impl_->tokenCache = std::move(tokenCacheService);
  impl_->marrowick = std::move(marrowick);
  impl_->useCommittedSnapshotAndDoNotCommit = useCommittedSnapshotAndDoNotCommit;
  impl_->error = error;
  if (!error) impl_->loadConfigsAsync(impl_);
}

ZAVExperimentStateBaseImpl::~ZAVExperimentStateBaseImpl() = default;

Error ZAVExperimentStateBaseImpl::makeErrorWithReason(const std::string& reason, std::optional<Error>* error) {
  Error made = ZAVMarrowickError::make(kZAVMarrowickErrorGeneric);
  EUK_LOG_ERROR("%@", reason);
  if (error) *error = made;
  return made;
}

bool ZAVExperimentStateBaseImpl::boolFlagForName(const std::string& name, bool defaultValue) const {
  auto snapshot = impl_->waitForSnapshot();
  if (!snapshot) return defaultValue;
  auto value = snapshot->numberForFlagName(name, EUKNumber(defaultValue));
  return value ? numberAsBool(*value) : defaultValue;
}

int64_t ZAVExperimentStateBaseImpl::intFlagForName(const std::string& name, int64_t defaultValue) const {
  auto snapshot = impl_->waitForSnapshot();
  if (!snapshot) return defaultValue;
  auto value = snapshot->numberForFlagName(name, EUKNumber(defaultValue));
  return value ? value->int64Value() : defaultValue;
}

double ZAVExperimentStateBaseImpl::doubleFlagForName(const std::string& name, double defaultValue) const {
  auto snapshot = impl_->waitForSnapshot();
  if (!snapshot) return defaultValue;
  auto value = snapshot->numberForFlagName(name, EUKNumber(defaultValue));
  return value ? value->doubleValue() : defaultValue;
}

std::string ZAVExperimentStateBaseImpl::stringFlagForName(const std::string& name,
                                                          const std::optional<std::string>& defaultValue,
                                                          std::optional<Error>*) const {
  auto snapshot = impl_->waitForSnapshot();
  std::optional<std::string> value = snapshot ? snapshot->stringForFlagName(name, defaultValue) : defaultValue;
  if (!value) {
    EUK_LOG_ERROR("Received invalid nil value for flag %@. Using empty string instead.", name);
    return std::string();
  }
  return *value;
}

std::shared_ptr<const google::protobuf::MessageLite> ZAVExperimentStateBaseImpl::protoFlagForName(
    const std::string& name, std::shared_ptr<const google::protobuf::MessageLite> defaultValue,
    std::shared_ptr<const google::protobuf::MessageLite> protoClass, std::optional<Error>* error) const {
  if (!defaultValue) makeErrorWithReason("Flag " + name + " must not have nil default", error);
  if (!protoClass) makeErrorWithReason("Flag " + name + " must not have nil proto class", error);
  auto snapshot = impl_->waitForSnapshot();
  std::optional<std::string> bytes = snapshot ? snapshot->dataForFlagName(name, std::nullopt) : std::nullopt;
  if (bytes && protoClass) {
    std::shared_ptr<google::protobuf::MessageLite> parsed(protoClass->New());
    if (parsed->ParseFromString(*bytes)) return parsed;
    EUK_LOG_ERROR("Could not parse data message for flag %@: %@", name,
                  Error(kZAVParseErrorDomain, kZAVMarrowickErrorCorruptSnapshot).description());
  }
  if (defaultValue) return defaultValue;
  if (protoClass) return std::shared_ptr<const google::protobuf::MessageLite>(protoClass->New());
  return nullptr;
}

std::shared_ptr<const ZAVMarrowickConfigurationFlag> ZAVExperimentStateBaseImpl::valueForFlagNamed(
    const std::string& name) const {
  auto snapshot = impl_->waitForSnapshot();
  if (!snapshot || !snapshot->flags()) return nullptr;
  auto it = snapshot->flags()->find(name);
  return it == snapshot->flags()->end() ? nullptr : it->second;
}

std::vector<std::string> ZAVExperimentStateBaseImpl::tokens() const {
  auto snapshot = impl_->waitForSnapshot();
  if (!snapshot || !snapshot->tokens() || !snapshot->tokens()->tokens()) return {};
  return *snapshot->tokens()->tokens();
}

std::string ZAVExperimentStateBaseImpl::experimentIDsString() const {
  auto snapshot = impl_->waitForSnapshot();
  std::optional<std::string> ids;
  if (snapshot && snapshot->tokens()) {
    ids = ZAVMarrowickExperimentTokens::experimentIDsStringWithTokensArray({snapshot->tokens()},
                                                                            snapshot->tokens()->user());
  } else {
    ids = ZAVMarrowickExperimentTokens::experimentIDsStringWithTokensArray({}, impl_->obfuscatedTumoID());
  }
  return ids.value_or("");
}

std::string ZAVExperimentStateBaseImpl::serverToken() const {
  auto snapshot = impl_->waitForSnapshot();
  return snapshot ? snapshot->serverToken().value_or("") : std::string();
}

const std::shared_ptr<const EUKAccountID>& ZAVExperimentStateBaseImpl::accountID() const { return impl_->accountID; }
const std::string& ZAVExperimentStateBaseImpl::package() const { return impl_->package; }
std::string ZAVExperimentStateBaseImpl::obfuscatedTumoID() const { return impl_->obfuscatedTumoID(); }

std::optional<Error> ZAVExperimentStateBaseImpl::getError() const {
  impl_->waitForSnapshot();
  return error();
}

std::optional<Error> ZAVExperimentStateBaseImpl::error() const {
  std::lock_guard<std::mutex> lock(impl_->errorMutex);
  return impl_->error;
}

std::shared_ptr<const ZAVMarrowickFlagsSnapshot> ZAVExperimentStateBaseImpl::snapshot() const {
  return impl_->waitForSnapshot();
}
