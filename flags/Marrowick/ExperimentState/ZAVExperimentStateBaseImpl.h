#pragma once

// The base of every generated flag package: picks the package name, reads
// the package's stored snapshot once in the background, commits it, and
// answers typed reads by flag name with a default. A generated subclass adds
// its package name and one getter per flag.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/Async/Error.h"

namespace google::protobuf {
class MessageLite;
}
class EUKAccountID;
class ZAVMarrowick;
class ZAVMarrowickConfigurationFlag;
class ZAVMarrowickFlagsSnapshot;
class ZAVTokenCacheService;

class ZAVExperimentStateBaseImpl {
 public:
  // Reads the stored snapshot of (package, obfuscated account id); null with
  // an error when there is none (ZAVExperimentStateReaders.h).
  struct StoredSnapshot;
  using Reader = std::function<std::shared_ptr<const StoredSnapshot>(const std::string& package,
                                                                     const std::string& obfuscatedTumoID,
                                                                     std::optional<Error>* error)>;

  // Device package.
  ZAVExperimentStateBaseImpl(const std::string& package, std::shared_ptr<ZAVTokenCacheService> tokenCacheService,
                             std::shared_ptr<ZAVMarrowick> marrowick);
  // Per-account package; a null account id is a construction error.
  ZAVExperimentStateBaseImpl(const std::string& package, std::shared_ptr<const EUKAccountID> tumoAccountID,
                             std::shared_ptr<ZAVTokenCacheService> tokenCacheService,
                             std::shared_ptr<ZAVMarrowick> marrowick);
  ZAVExperimentStateBaseImpl(const std::string& package, std::shared_ptr<const EUKAccountID> tumoAccountID,
                             std::shared_ptr<ZAVTokenCacheService> tokenCacheService,
                             std::shared_ptr<ZAVMarrowick> marrowick, bool useCommittedSnapshotAndDoNotCommit);
  // Designated: an empty package or a missing reader is a construction error;
  // otherwise loading starts at once.
  ZAVExperimentStateBaseImpl(const std::string& package, std::shared_ptr<const EUKAccountID> tumoAccountID,
                             std::shared_ptr<ZAVTokenCacheService> tokenCacheService,
                             std::shared_ptr<ZAVMarrowick> marrowick, bool useCommittedSnapshotAndDoNotCommit,
                             Reader reader);
  virtual ~ZAVExperimentStateBaseImpl();

  ZAVExperimentStateBaseImpl(const ZAVExperimentStateBaseImpl&) = delete;
  ZAVExperimentStateBaseImpl& operator=(const ZAVExperimentStateBaseImpl&) = delete;

  // Typed reads: wait for the load, then the stored value or the default.
  bool boolFlagForName(const std::string& name, bool defaultValue) const;
  int64_t intFlagForName(const std::string& name, int64_t defaultValue) const;
  double doubleFlagForName(const std::string& name, double defaultValue) const;
  // A missing value (no default) reads as the empty string.
  std::string stringFlagForName(const std::string& name, const std::optional<std::string>& defaultValue,
                                std::optional<Error>* error = nullptr) const;
  // |protoClass| is a prototype of the message type.
  std::shared_ptr<const google::protobuf::MessageLite> protoFlagForName(
      const std::string& name, std::shared_ptr<const google::protobuf::MessageLite> defaultValue,
      std::shared_ptr<const google::protobuf::MessageLite> protoClass, std::optional<Error>* error = nullptr) const;
  std::shared_ptr<const ZAVMarrowickConfigurationFlag> valueForFlagNamed(const std::string& name) const;

  // The loaded experiment tokens (token bytes); empty without a snapshot.
  std::vector<std::string> tokens() const;
  std::string experimentIDsString() const;
  std::string serverToken() const;
  const std::shared_ptr<const EUKAccountID>& accountID() const;
  const std::string& package() const;
  std::string obfuscatedTumoID() const;
  // Read on the package queue (after the load).
  std::optional<Error> getError() const;
  // Read directly.
  std::optional<Error> error() const;
  std::shared_ptr<const ZAVMarrowickFlagsSnapshot> snapshot() const;

  // Makes an error of code -1, logs the reason and stores it in |error|.
  static Error makeErrorWithReason(const std::string& reason, std::optional<Error>* error);

  // The readers of the flag store: the uncommitted (latest synced) or the
  // committed snapshot.
  static Reader uncommittedSnapshotReader();
  static Reader committedSnapshotReader();

  struct Impl;

 private:
  void init(const std::string& package, std::shared_ptr<const EUKAccountID> tumoAccountID,
            std::shared_ptr<ZAVTokenCacheService> tokenCacheService, std::shared_ptr<ZAVMarrowick> marrowick,
            bool useCommittedSnapshotAndDoNotCommit, Reader reader, std::optional<Error> constructionError);
  std::shared_ptr<Impl> impl_;
};
