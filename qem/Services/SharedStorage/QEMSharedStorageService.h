#pragma once

// The key-value store the app shares with its extensions: a user-defaults
// suite named after the shared app group.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/ServiceRegistry/SRLAPI.h"
#include "platform/storage/PropertyValue.h"

// Every keyed call refuses an empty key (logged); readers then answer their
// neutral value and writers store nothing.
class QEMAppScopedSharedStorageService {
 public:
  using PropertyValue = platform::storage::PropertyValue;

  virtual ~QEMAppScopedSharedStorageService() = default;
  virtual std::optional<PropertyValue> objectForKey(std::string_view key) = 0;
  // A null value removes the key.
  virtual void setObject(const PropertyValue& object, std::string_view key) = 0;
  virtual void removeObjectForKey(std::string_view key) = 0;
  virtual bool boolForKey(std::string_view key) = 0;
  virtual void setBool(bool value, std::string_view key) = 0;
  virtual int64_t integerForKey(std::string_view key) = 0;
  virtual void setInteger(int64_t value, std::string_view key) = 0;
  virtual float floatForKey(std::string_view key) = 0;
  virtual void setFloat(float value, std::string_view key) = 0;
  virtual double doubleForKey(std::string_view key) = 0;
  virtual void setDouble(double value, std::string_view key) = 0;
  virtual std::optional<platform::storage::Data> dataForKey(std::string_view key) = 0;
  virtual std::optional<platform::storage::PropertyDictionary> dictionaryForKey(std::string_view key) = 0;
  virtual std::optional<std::vector<std::string>> stringArrayForKey(std::string_view key) = 0;
};

class QEMSharedStorageHelperService {
 public:
  virtual ~QEMSharedStorageHelperService() = default;
  // A snapshot of everything the suite holds.
  virtual platform::storage::PropertyDictionary dictionaryRepresentation() = 0;
};

SRL_API(QEMAppScopedSharedStorageService, SRLScopeTypeApplication);
SRL_API(QEMSharedStorageHelperService, SRLScopeTypeApplication);
