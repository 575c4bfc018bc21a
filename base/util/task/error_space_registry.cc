#include "base/util/task/error_space_registry.h"

#include <mutex>

namespace util::internal_status {

namespace {
constexpr std::string_view kRegistryGenericName = "generic";
}

ErrorSpaceRegistry::~ErrorSpaceRegistry() { delete main_.load(); }

ErrorSpaceRegistry& ErrorSpaceRegistry::Global() {
  static ErrorSpaceRegistry* registry = new ErrorSpaceRegistry();
  return *registry;
}

void ErrorSpaceRegistry::Register(ErrorSpace::Getter getter) {
  if (getter == nullptr) return;
  std::unique_lock lock(lock_);
  if (main_.load(std::memory_order_acquire) == nullptr) {
    pending_.push_back(getter);
    return;
  }
  const ErrorSpace* space = getter();
  if (space == nullptr || space->SpaceName() == kRegistryGenericName) return;
  if (!late_) late_ = std::make_unique<Table>();
  (*late_)[space->SpaceName()] = space;
  hasLate_.store(true, std::memory_order_release);
}

const ErrorSpaceRegistry::Table* ErrorSpaceRegistry::mainTable() {
  const Table* table = main_.load(std::memory_order_acquire);
  if (table != nullptr) return table;
  std::unique_lock lock(lock_);
  table = main_.load(std::memory_order_acquire);
  if (table != nullptr) return table;
  auto built = std::make_unique<Table>();
  for (ErrorSpace::Getter getter : pending_) {
    const ErrorSpace* space = getter();
    if (space == nullptr || space->SpaceName() == kRegistryGenericName) continue;
    (*built)[space->SpaceName()] = space;  // a later getter wins
  }
  std::vector<ErrorSpace::Getter>().swap(pending_);
  table = built.release();
  main_.store(table, std::memory_order_release);
  return table;
}

const ErrorSpace* ErrorSpaceRegistry::Find(std::string_view name) {
  if (name == kRegistryGenericName) return ErrorSpace::GetBase<GenericErrorSpace>();
  const Table* table = mainTable();
  if (auto it = table->find(name); it != table->end()) return it->second;
  if (!hasLate_.load(std::memory_order_acquire)) return nullptr;
  std::shared_lock lock(lock_);
  if (auto it = late_->find(name); it != late_->end()) return it->second;
  return nullptr;
}

}  // namespace util::internal_status
