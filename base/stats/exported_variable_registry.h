#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string_view>
#include <vector>

#include "absl/container/flat_hash_map.h"
#include "absl/container/flat_hash_set.h"

class ExportedVariableList;

namespace expvar::internal {

template <typename T>
class ProtectedState;

// The process-wide registry of exported variables, indexed by id, name and
// base name. A lister may use variables outside the lock; destroying one of
// them waits until the lister is done.
template <>
class ProtectedState<ExportedVariableList> {
 public:
  // Made once, on first use; never destroyed.
  static ProtectedState& Instance();

  // Returns the variable's id: the most recently released id, or a new slot.
  int Register(ExportedVariableList* variable);
  // Removes the variable and waits until no lister uses it.
  void Unregister(int id);

  // Calls |fn| for every variable registered under |name| (or base name),
  // outside the registry lock.
  void ForEachWithName(std::string_view name, const std::function<void(const ExportedVariableList&)>& fn);
  void ForEachWithBaseName(std::string_view baseName, const std::function<void(const ExportedVariableList&)>& fn);

 private:
  struct Entry {
    ExportedVariableList* variable;
    int readers = 0;
    std::condition_variable released;
    bool dying = false;
  };

  ProtectedState();
  void useOutsideLock(std::vector<Entry*> entries, const std::function<void(const ExportedVariableList&)>& fn);

  std::mutex mutex_;
  std::vector<std::unique_ptr<Entry>> entries_;
  std::vector<int> freeIds_;
  // Keys view the name of one of their variables that is still registered.
  absl::flat_hash_map<std::string_view, std::vector<Entry*>> byName_;
  absl::flat_hash_map<std::string_view, absl::flat_hash_set<Entry*>> byBaseName_;
};

}  // namespace expvar::internal
