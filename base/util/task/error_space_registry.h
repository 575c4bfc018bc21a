#pragma once

#include <atomic>
#include <memory>
#include <shared_mutex>
#include <string_view>
#include <vector>

#include "absl/container/flat_hash_map.h"
#include "base/util/task/error_space.h"

namespace util::internal_status {

// Spaces by name. Getters registered before the first lookup wait in a list;
// the first lookup of a name other than "generic" turns them into the main
// table, which never changes after and is read without a lock. Later
// registrations go to a late table read under a shared lock. "generic" is
// never stored: it always resolves to the built-in space.
class ErrorSpaceRegistry {
 public:
  ErrorSpaceRegistry() = default;
  ~ErrorSpaceRegistry();
  ErrorSpaceRegistry(const ErrorSpaceRegistry&) = delete;
  ErrorSpaceRegistry& operator=(const ErrorSpaceRegistry&) = delete;

  void Register(ErrorSpace::Getter getter);
  const ErrorSpace* Find(std::string_view name);

  // The one registry of the process, made on first use and never freed.
  static ErrorSpaceRegistry& Global();

 private:
  using Table = absl::flat_hash_map<std::string_view, const ErrorSpace*>;

  const Table* mainTable();

  std::shared_mutex lock_;
  std::vector<ErrorSpace::Getter> pending_;
  std::atomic<const Table*> main_{nullptr};
  std::unique_ptr<Table> late_;
  std::atomic<bool> hasLate_{false};
};

}  // namespace util::internal_status
