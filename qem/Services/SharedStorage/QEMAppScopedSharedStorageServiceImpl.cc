#include "qem/Services/SharedStorage/QEMAppScopedSharedStorageServiceImpl.h"

#include "qem/Services/HostDependencies/QEMHostFaultLog.h"

using platform::storage::PropertyValue;
using platform::storage::UserDefaults;

QEMSharedStorageServiceImplOptions::QEMSharedStorageServiceImplOptions(std::string suiteName)
    : suiteName_(std::move(suiteName)) {
  if (suiteName_.empty()) {
    QEM_LOG_HOST_FAULT(
        "A suite name must be provided for QEMSharedStorageService. \"Unknown\" will be used as a default suite name.");
    suiteName_ = "Unknown";
  }
}

QEMAppScopedSharedStorageServiceImpl::QEMAppScopedSharedStorageServiceImpl(
    const QEMSharedStorageServiceImplOptions& options)
    : userDefaults_(UserDefaults::suite(options.suiteName())) {
  if (!userDefaults_) QEM_LOG_HOST_FAULT("Could not open the shared storage suite %@.", options.suiteName());
}

UserDefaults* QEMAppScopedSharedStorageServiceImpl::suiteForKey(std::string_view key) {
  if (key.empty()) {
    QEM_LOG_HOST_FAULT("Key's length can't be 0.");
    return nullptr;
  }
  return userDefaults_.get();
}

std::optional<PropertyValue> QEMAppScopedSharedStorageServiceImpl::objectForKey(std::string_view key) {
  auto* suite = suiteForKey(key);
  return suite ? suite->objectForKey(key) : std::nullopt;
}

void QEMAppScopedSharedStorageServiceImpl::setObject(const PropertyValue& object, std::string_view key) {
  if (auto* suite = suiteForKey(key)) suite->setObject(key, object);
}

void QEMAppScopedSharedStorageServiceImpl::removeObjectForKey(std::string_view key) {
  if (auto* suite = suiteForKey(key)) suite->removeObjectForKey(key);
}

bool QEMAppScopedSharedStorageServiceImpl::boolForKey(std::string_view key) {
  auto* suite = suiteForKey(key);
  return suite ? suite->boolForKey(key).value_or(false) : false;
}

void QEMAppScopedSharedStorageServiceImpl::setBool(bool value, std::string_view key) {
  if (auto* suite = suiteForKey(key)) suite->setBool(key, value);
}

int64_t QEMAppScopedSharedStorageServiceImpl::integerForKey(std::string_view key) {
  auto* suite = suiteForKey(key);
  return suite ? suite->integerForKey(key).value_or(0) : 0;
}

void QEMAppScopedSharedStorageServiceImpl::setInteger(int64_t value, std::string_view key) {
  if (auto* suite = suiteForKey(key)) suite->setInteger(key, value);
}

float QEMAppScopedSharedStorageServiceImpl::floatForKey(std::string_view key) {
  return static_cast<float>(doubleForKey(key));
}

void QEMAppScopedSharedStorageServiceImpl::setFloat(float value, std::string_view key) {
  setDouble(static_cast<double>(value), key);
}

double QEMAppScopedSharedStorageServiceImpl::doubleForKey(std::string_view key) {
  auto* suite = suiteForKey(key);
  return suite ? suite->doubleForKey(key).value_or(0.0) : 0.0;
}

void QEMAppScopedSharedStorageServiceImpl::setDouble(double value, std::string_view key) {
  if (auto* suite = suiteForKey(key)) suite->setDouble(key, value);
}

std::optional<platform::storage::Data> QEMAppScopedSharedStorageServiceImpl::dataForKey(std::string_view key) {
  auto* suite = suiteForKey(key);
  return suite ? suite->dataForKey(key) : std::nullopt;
}

std::optional<platform::storage::PropertyDictionary> QEMAppScopedSharedStorageServiceImpl::dictionaryForKey(
    std::string_view key) {
  auto* suite = suiteForKey(key);
  return suite ? suite->dictionaryForKey(key) : std::nullopt;
}

std::optional<std::vector<std::string>> QEMAppScopedSharedStorageServiceImpl::stringArrayForKey(std::string_view key) {
  auto* suite = suiteForKey(key);
  return suite ? suite->stringArrayForKey(key) : std::nullopt;
}

platform::storage::PropertyDictionary QEMAppScopedSharedStorageServiceImpl::dictionaryRepresentation() {
  return userDefaults_ ? userDefaults_->dictionaryRepresentation() : platform::storage::PropertyDictionary{};
}
