#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "app/Logging/EUKLogCallstack.h"
#include "app/Logging/EUKLogObject.h"
#include "app/Logging/EUKNumber.h"

// A metadata value: text, a number, or an immutable object (error cause,
// call stack, or another module's extension value).
using EUKLogMetadataValue = std::variant<std::string, EUKNumber, std::shared_ptr<EUKLogObject>>;

bool EUKLogMetadataValuesEqual(const EUKLogMetadataValue& a, const EUKLogMetadataValue& b);

inline constexpr const char* EUKLogMetadataObfuscatedTumoIDKey = "EUKLogMetadataObfuscatedTumoID";
inline constexpr const char* EUKLogMetadataComponentKey = "EUKLogMetadataComponent";
inline constexpr const char* EUKLogMetadataCauseKey = "EUKLogMetadataCause";
inline constexpr const char* EUKLogMetadataCallstackKey = "EUKLogMetadataCallstack";

// Immutable metadata of a log message: component, obfuscated account, cause,
// caller-supplied call stack, and keys that other modules add.
class EUKLogMetadata {
 public:
  using Properties = std::map<std::string, EUKLogMetadataValue>;

  // The well-known keys at once; absent values leave their keys out.
  struct Parts {
    std::optional<std::string> obfuscatedTumoID = {};
    std::optional<std::string> component = {};
    std::shared_ptr<EUKLogObject> cause = {};
    std::shared_ptr<EUKLogCallstack> callstack = {};
  };

  EUKLogMetadata() = default;
  explicit EUKLogMetadata(Properties properties) : properties_(std::move(properties)) {}

  static std::shared_ptr<EUKLogMetadata> withProperties(Properties properties = {});
  static std::shared_ptr<EUKLogMetadata> metadataWith(const Parts& parts);
  static std::shared_ptr<EUKLogMetadata> metadataWithObfuscatedTumoID(std::optional<std::string> tumoID);
  static std::shared_ptr<EUKLogMetadata> metadataWithComponent(std::optional<std::string> component);
  static std::shared_ptr<EUKLogMetadata> metadataWithCause(std::shared_ptr<EUKLogObject> cause);
  static std::shared_ptr<EUKLogMetadata> metadataWithCallstack(std::shared_ptr<EUKLogCallstack> callstack);

  // A new object with |key| set to |value|, or without |key| when |value| is
  // absent. The receiver is unchanged.
  std::shared_ptr<EUKLogMetadata> messageWithKey(const std::string& key, std::optional<EUKLogMetadataValue> value) const;
  std::shared_ptr<EUKLogMetadata> metadataByAddingObfuscatedTumoID(std::optional<std::string> tumoID) const;
  std::shared_ptr<EUKLogMetadata> metadataByAddingComponent(std::optional<std::string> component) const;
  std::shared_ptr<EUKLogMetadata> metadataByAddingCause(std::shared_ptr<EUKLogObject> cause) const;

  const Properties& properties() const { return properties_; }
  // nullptr when the key is absent.
  const EUKLogMetadataValue* propertyForKey(const std::string& key) const;

  // Absent when the key is missing or holds another kind of value.
  std::optional<std::string> obfuscatedTumoID() const { return stringForKey(EUKLogMetadataObfuscatedTumoIDKey); }
  std::optional<std::string> component() const { return stringForKey(EUKLogMetadataComponentKey); }
  std::shared_ptr<EUKLogObject> cause() const { return objectForKey(EUKLogMetadataCauseKey); }
  std::shared_ptr<EUKLogCallstack> callstack() const;

  std::optional<std::string> stringForKey(const std::string& key) const;
  std::shared_ptr<EUKLogObject> objectForKey(const std::string& key) const;

  // Equal when |other| is present and has equal properties.
  bool isEqual(const EUKLogMetadata* other) const;
  size_t hash() const;

 private:
  Properties properties_;
};
