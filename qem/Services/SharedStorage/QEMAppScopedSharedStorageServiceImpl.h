#pragma once

#include <memory>
#include <string>

#include "app/ServiceRegistry/SRLBindings.h"
#include "platform/storage/UserDefaults.h"
#include "qem/Services/HostDependencies/QEMInjector.h"
#include "qem/Services/SharedStorage/QEMSharedStorageService.h"

class QEMSharedStorageServiceImplOptions {
 public:
  // An empty name is logged and "Unknown" is used.
  explicit QEMSharedStorageServiceImplOptions(std::string suiteName);
  const std::string& suiteName() const { return suiteName_; }

 private:
  std::string suiteName_;
};

// The only door to the shared suite; serves both storage interfaces.
class QEMAppScopedSharedStorageServiceImpl : public QEMAppScopedSharedStorageService,
                                             public QEMSharedStorageHelperService {
 public:
  // A suite that cannot be opened is logged; the store then holds nothing.
  explicit QEMAppScopedSharedStorageServiceImpl(const QEMSharedStorageServiceImplOptions& options);

  std::optional<PropertyValue> objectForKey(std::string_view key) override;
  void setObject(const PropertyValue& object, std::string_view key) override;
  void removeObjectForKey(std::string_view key) override;
  bool boolForKey(std::string_view key) override;
  void setBool(bool value, std::string_view key) override;
  int64_t integerForKey(std::string_view key) override;
  void setInteger(int64_t value, std::string_view key) override;
  float floatForKey(std::string_view key) override;
  void setFloat(float value, std::string_view key) override;
  double doubleForKey(std::string_view key) override;
  void setDouble(double value, std::string_view key) override;
  std::optional<platform::storage::Data> dataForKey(std::string_view key) override;
  std::optional<platform::storage::PropertyDictionary> dictionaryForKey(std::string_view key) override;
  std::optional<std::vector<std::string>> stringArrayForKey(std::string_view key) override;

  platform::storage::PropertyDictionary dictionaryRepresentation() override;

 private:
  // The suite, when |key| may be used.
  platform::storage::UserDefaults* suiteForKey(std::string_view key);

  const platform::storage::UserDefaults::Ptr userDefaults_;
};

SRL_CONFIGURED_IMPLEMENTATION(QEMAppScopedSharedStorageServiceImpl, QEMSharedStorageServiceImplOptions, true,
                              SRLScopeTypeApplication, SRLLifetimeMemoized, QEMAppScopedSharedStorageService,
                              QEMSharedStorageHelperService) {
  auto options = QEMRequireImplOptions(context.configuration(), "QEMAppScopedSharedStorageServiceImpl");
  if (!options) return nullptr;
  return std::make_shared<QEMAppScopedSharedStorageServiceImpl>(*options);
}
