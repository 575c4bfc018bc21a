#pragma once

#include <memory>

#include "app/ServiceRegistry/SRLBindings.h"
#include "platform/storage/UserDefaults.h"
#include "qem/Services/HostDependencies/OIVAccountsInterfaces.h"
#include "qem/Services/HostDependencies/QEMInjector.h"
#include "qem/Services/HostDependencies/SSOServiceInterfaces.h"

// Legacy records of the earlier standalone app, read only.
inline constexpr const char* kQEMLegacySignedInUserIDsKey = "signedInUserIDs";
inline constexpr const char* kQEMLegacySignedInUserIdKey = "SignedInUserId";
// Set once the migration has finished without error; never cleared.
inline constexpr const char* kQEMQAVAccountsMigrationCompletedKey = "com.zintra.meetings.QAVAccountsMigrationCompleted";

struct QEMQAVAccountsDataMigratorDeps {
  QEMInjector<OIVAccountsStorageService> accountsStorageServiceInjector;
  QEMInjector<SSOService> SSOServiceInjector;
};

class QEMQAVAccountsDataMigratorDepsImpl : public QEMQAVAccountsDataMigratorDeps {
 public:
  explicit QEMQAVAccountsDataMigratorDepsImpl(std::weak_ptr<SRLRegistry> registry);
};

// Moves the standalone app's signed-in users, once per installation, into
// the host's account store, keeping the foreground user in the foreground.
class QEMQAVAccountsDataMigrator : public DMMAppDataMigrator {
 public:
  // |userDefaults| is where the legacy records and the marker live (the
  // standard suite in the product).
  QEMQAVAccountsDataMigrator(QEMQAVAccountsDataMigratorDeps deps, platform::storage::UserDefaults::Ptr userDefaults);

  std::string description() const override { return "Migrate Vosk standalone accounts to OIVAccountsService for QAV"; }
  // While the marker is not set.
  bool shouldPerformMigration() override;
  // Synchronous; calls |completion| exactly once, before returning. Only a
  // single-sign-on or store error is reported, and then the marker stays
  // unset so the next launch tries again.
  void performMigrationWithCompletionBlock(Completion completion) override;

 private:
  void complete(const Completion& completion, const std::optional<Error>& error);

  const QEMQAVAccountsDataMigratorDeps deps_;
  const platform::storage::UserDefaults::Ptr userDefaults_;
};

SRL_IMPLEMENTATION(QEMQAVAccountsDataMigrator, SRLScopeTypeApplication, SRLLifetimeMemoized, DMMAppDataMigrator) {
  return std::make_shared<QEMQAVAccountsDataMigrator>(
      QEMQAVAccountsDataMigratorDepsImpl(context.registry().weak_from_this()),
      platform::storage::UserDefaults::standard());
}
