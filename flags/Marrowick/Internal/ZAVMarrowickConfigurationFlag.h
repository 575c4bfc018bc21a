#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "app/Logging/EUKNumber.h"

// Flag value types of a configuration.
enum ZAVMarrowickFlagValueType : int64_t {
  kZAVMarrowickFlagValueTypeInteger = 0,
  kZAVMarrowickFlagValueTypeBoolean = 1,
  kZAVMarrowickFlagValueTypeDouble = 2,
  kZAVMarrowickFlagValueTypeString = 3,
  kZAVMarrowickFlagValueTypeBytes = 4,
};

// Bytes, kept apart from text so the two never mix.
struct ZAVMarrowickBytes {
  std::string bytes;
  bool operator==(const ZAVMarrowickBytes&) const = default;
};

// A flag's value: none, a number (integer, boolean or double), a string, or
// bytes.
using ZAVMarrowickFlagValue = std::variant<std::monostate, EUKNumber, std::string, ZAVMarrowickBytes>;

// One flag of a configuration. Immutable.
class ZAVMarrowickConfigurationFlag {
 public:
  ZAVMarrowickConfigurationFlag(std::optional<std::string> name, ZAVMarrowickFlagValue value, int64_t valueType);

  const std::optional<std::string>& name() const { return name_; }
  const ZAVMarrowickFlagValue& value() const { return value_; }
  int64_t valueType() const { return valueType_; }

  bool isEqual(const ZAVMarrowickConfigurationFlag* other) const;
  bool operator==(const ZAVMarrowickConfigurationFlag& other) const { return isEqual(&other); }
  uint64_t hash() const;
  // Flag: name:"<name>" value:<value> valueType:<type>
  std::string description() const;

 private:
  std::optional<std::string> name_;
  ZAVMarrowickFlagValue value_;
  int64_t valueType_;
};

using ZAVMarrowickConfigurationFlagPtr = std::shared_ptr<const ZAVMarrowickConfigurationFlag>;
// Flags by name.
using ZAVMarrowickFlagDictionary = std::map<std::string, ZAVMarrowickConfigurationFlagPtr>;

// Helpers over flag values and dictionaries (nil-aware equality and hashes).
uint64_t ZAVMarrowickFlagValueHash(const ZAVMarrowickFlagValue& value);
std::string ZAVMarrowickFlagValueDescription(const ZAVMarrowickFlagValue& value);
bool ZAVMarrowickFlagDictionariesEqual(const std::optional<ZAVMarrowickFlagDictionary>& a,
                                       const std::optional<ZAVMarrowickFlagDictionary>& b);
uint64_t ZAVMarrowickFlagDictionaryHash(const std::optional<ZAVMarrowickFlagDictionary>& flags);
std::string ZAVMarrowickFlagDictionaryDescription(const std::optional<ZAVMarrowickFlagDictionary>& flags);
// Hash of optional text: 0 for none.
uint64_t ZAVMarrowickStringHash(const std::optional<std::string>& text);
