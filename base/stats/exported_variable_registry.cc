#include "base/stats/exported_variable_registry.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "base/stats/exported_variable.h"

namespace expvar::internal {

namespace {
constexpr size_t kInitialBuckets = 1024;
}

ProtectedState<ExportedVariableList>::ProtectedState() {
  byName_.reserve(kInitialBuckets);
  byBaseName_.reserve(kInitialBuckets);
}

ProtectedState<ExportedVariableList>& ProtectedState<ExportedVariableList>::Instance() {
  static ProtectedState* state = new ProtectedState();
  return *state;
}

int ProtectedState<ExportedVariableList>::Register(ExportedVariableList* variable) {
  std::lock_guard lock(mutex_);
  auto entry = std::make_unique<Entry>();
  entry->variable = variable;
  Entry* raw = entry.get();
  int id;
  if (!freeIds_.empty()) {
    id = freeIds_.back();
    freeIds_.pop_back();
    entries_[id] = std::move(entry);
  } else {
    id = static_cast<int>(entries_.size());
    entries_.push_back(std::move(entry));
  }
  byName_[variable->name()].push_back(raw);
  byBaseName_[variable->base_name()].insert(raw);
  return id;
}

void ProtectedState<ExportedVariableList>::Unregister(int id) {
  std::unique_lock lock(mutex_);
  if (id < 0 || static_cast<size_t>(id) >= entries_.size() || !entries_[id]) return;
  std::unique_ptr<Entry> entry = std::move(entries_[id]);
  entry->dying = true;
  const ExportedVariableList* variable = entry->variable;

  // The name list; a key that viewed this variable's name moves to a survivor.
  if (auto it = byName_.find(variable->name()); it != byName_.end()) {
    std::vector<Entry*>& list = it->second;
    list.erase(std::remove(list.begin(), list.end(), entry.get()), list.end());
    if (list.empty()) {
      byName_.erase(it);
    } else if (it->first.data() == variable->name().data()) {
      std::vector<Entry*> rest = std::move(list);
      byName_.erase(it);
      std::string_view key = rest.front()->variable->name();
      byName_.emplace(key, std::move(rest));
    }
  }
  if (auto it = byBaseName_.find(variable->base_name()); it != byBaseName_.end()) {
    it->second.erase(entry.get());
    if (it->second.empty()) {
      byBaseName_.erase(it);
    } else if (it->first.data() == variable->base_name().data()) {
      absl::flat_hash_set<Entry*> rest = std::move(it->second);
      byBaseName_.erase(it);
      std::string_view key = (*rest.begin())->variable->base_name();
      byBaseName_.emplace(key, std::move(rest));
    }
  }
  freeIds_.push_back(id);

  entry->released.wait(lock, [&] { return entry->readers == 0; });
}

void ProtectedState<ExportedVariableList>::useOutsideLock(
    std::vector<Entry*> entries, const std::function<void(const ExportedVariableList&)>& fn) {
  for (Entry* entry : entries) fn(*entry->variable);
  std::lock_guard lock(mutex_);
  for (Entry* entry : entries) {
    if (--entry->readers == 0) entry->released.notify_all();
  }
}

void ProtectedState<ExportedVariableList>::ForEachWithName(
    std::string_view name, const std::function<void(const ExportedVariableList&)>& fn) {
  std::vector<Entry*> entries;
  {
    std::lock_guard lock(mutex_);
    if (auto it = byName_.find(name); it != byName_.end()) entries = it->second;
    for (Entry* entry : entries) ++entry->readers;
  }
  useOutsideLock(std::move(entries), fn);
}

void ProtectedState<ExportedVariableList>::ForEachWithBaseName(
    std::string_view baseName, const std::function<void(const ExportedVariableList&)>& fn) {
  std::vector<Entry*> entries;
  {
    std::lock_guard lock(mutex_);
    if (auto it = byBaseName_.find(baseName); it != byBaseName_.end()) {
      entries.assign(it->second.begin(), it->second.end());
    }
    for (Entry* entry : entries) ++entry->readers;
  }
  useOutsideLock(std::move(entries), fn);
}

}  // namespace expvar::internal
