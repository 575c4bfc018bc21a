#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/Async/Error.h"

// Flag-package registration with the flag-system client.
class QEMMarrowickRegistrar {
 public:
  // Runs once, on the client's completion queue; an error when registration
  // failed.
  using Callback = std::function<void(const std::optional<Error>& error)>;
  virtual ~QEMMarrowickRegistrar() = default;
  virtual void registerPackage(const std::string& packageName, int64_t version, const std::vector<int32_t>& logSources,
                               const std::string& params, Callback callback) = 0;

  // Registers with the process's flag client (ZAVMarrowick's shared
  // instance); |params| are the serialised application properties.
  static std::shared_ptr<QEMMarrowickRegistrar> shared();
};
