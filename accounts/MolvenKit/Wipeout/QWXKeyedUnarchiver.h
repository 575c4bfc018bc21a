#pragma once

// Class-name migrations of keyed archives: archives written under an older
// class name decode into the current class. Archives here name their class
// under "$class"; readers map that name through
// QWXKeyedUnarchiverImpl::classNameForArchivedClassName before decoding, and
// the mappings are handed to the account-id archive (OIVAccountIDKinds.h).

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/ServiceRegistry/SRLAPI.h"

// One class-name migration: archives naming |forClassName| decode as
// |toClass| (the current class name).
class QWXClassMigrator {
 public:
  // From the empty class name "" to no class.
  QWXClassMigrator() = default;
  QWXClassMigrator(std::string toClass, std::string forClassName)
      : toClass_(std::move(toClass)), forClassName_(std::move(forClassName)) {}

  const std::string& toClass() const { return toClass_; }
  const std::string& forClassName() const { return forClassName_; }

 private:
  std::string toClass_;
  std::string forClassName_;
};

class QWXKeyedUnarchiver {
 public:
  virtual ~QWXKeyedUnarchiver() = default;
  // Registers the class-name migrations with the process-wide table, once per
  // process whichever thread calls first; later calls do nothing.
  virtual void setClassesForClassNames() = 0;
};

class QWXKeyedUnarchiverImpl : public QWXKeyedUnarchiver {
 public:
  explicit QWXKeyedUnarchiverImpl(std::vector<std::shared_ptr<QWXClassMigrator>> classMigrators);

  void setClassesForClassNames() override;
  const std::vector<std::shared_ptr<QWXClassMigrator>>& classMigrators() const { return classMigrators_; }

  // The current class name registered for |archivedClassName|, or
  // |archivedClassName| itself when none is registered.
  static std::string classNameForArchivedClassName(const std::string& archivedClassName);
  // Clears the process-wide table and the once-only guard (tests only).
  static void resetForTesting();

 private:
  const std::vector<std::shared_ptr<QWXClassMigrator>> classMigrators_;
};

SRL_API(QWXKeyedUnarchiver, SRLScopeTypeApplication);
SRL_MULTIBOUND_API(QWXClassMigrator, SRLScopeTypeApplication);
