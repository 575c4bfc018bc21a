#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/Async/Error.h"

class ZAVMarrowick;
class ZAVMarrowickAccountService;

// The meeting client's view of the flag-system client: registration and sync.
class Marrowick {
 public:
  using RegistrationCompletion = std::function<void(const std::optional<Error>& error)>;
  using SyncCompletion = std::function<void(bool attempted, const std::optional<Error>& error)>;

  virtual ~Marrowick() = default;
  // An empty completion is passed on as none.
  virtual void registerPackage(const std::string& packageName, int64_t version, const std::vector<int32_t>& logSources,
                               const std::optional<std::string>& params, RegistrationCompletion completion) = 0;
  virtual void syncExperimentsWithServer(const std::shared_ptr<ZAVMarrowickAccountService>& accountService,
                                         SyncCompletion completion) = 0;
};

// Over the shared flag-system client.
class MarrowickImpl : public Marrowick {
 public:
  MarrowickImpl();
  explicit MarrowickImpl(std::shared_ptr<ZAVMarrowick> marrowick);

  void registerPackage(const std::string& packageName, int64_t version, const std::vector<int32_t>& logSources,
                       const std::optional<std::string>& params, RegistrationCompletion completion) override;
  void syncExperimentsWithServer(const std::shared_ptr<ZAVMarrowickAccountService>& accountService,
                                 SyncCompletion completion) override;

 private:
  const std::shared_ptr<ZAVMarrowick> marrowick_;
};
