#include <map>
#include <mutex>

#include "accounts/MolvenKit/Wipeout/QWXKeyedUnarchiver.h"
#include "accounts/core/Accounts/OIVAccountIDKinds.h"

namespace {

struct ClassTable {
  std::mutex mutex;
  bool registered = false;
  std::map<std::string, std::string> classes;
};

ClassTable& table() {
  static ClassTable* t = new ClassTable;
  return *t;
}

}  // namespace

QWXKeyedUnarchiverImpl::QWXKeyedUnarchiverImpl(std::vector<std::shared_ptr<QWXClassMigrator>> classMigrators)
    : classMigrators_(std::move(classMigrators)) {}

void QWXKeyedUnarchiverImpl::setClassesForClassNames() {
  auto& t = table();
  std::lock_guard lock(t.mutex);
  if (t.registered) return;
  t.registered = true;
  for (const auto& migrator : classMigrators_) {
    if (!migrator || migrator->forClassName().empty()) continue;
    t.classes[migrator->forClassName()] = migrator->toClass();
  }
  // Account ids are decoded by the accounts core's archive, which keeps its
  // own class table: it must know the older names too.
  for (const auto& [archivedClassName, className] : t.classes) {
    if (!className.empty()) OIVRegisterAccountIDClassName(archivedClassName, className);
  }
}

std::string QWXKeyedUnarchiverImpl::classNameForArchivedClassName(const std::string& archivedClassName) {
  auto& t = table();
  std::lock_guard lock(t.mutex);
  auto it = t.classes.find(archivedClassName);
  return it == t.classes.end() || it->second.empty() ? archivedClassName : it->second;
}

void QWXKeyedUnarchiverImpl::resetForTesting() {
  auto& t = table();
  std::lock_guard lock(t.mutex);
  t.registered = false;
  t.classes.clear();
}
