#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace platform::storage {

using Data = std::vector<uint8_t>;
class PropertyValue;
using PropertyArray = std::vector<PropertyValue>;
using PropertyDictionary = std::map<std::string, PropertyValue>;

// A property-list value: what user defaults and other small stored settings
// hold. Arrays and dictionaries are shared immutable snapshots, so copying a
// value is cheap.
class PropertyValue {
 public:
  enum class Type { Null, Bool, Integer, Real, String, Data, Array, Dictionary };

  PropertyValue() = default;
  PropertyValue(bool v) : v_(v) {}
  PropertyValue(int v) : v_(static_cast<int64_t>(v)) {}
  PropertyValue(long v) : v_(static_cast<int64_t>(v)) {}
  PropertyValue(long long v) : v_(static_cast<int64_t>(v)) {}
  PropertyValue(unsigned v) : v_(static_cast<int64_t>(v)) {}
  PropertyValue(double v) : v_(v) {}
  PropertyValue(const char* v) : v_(std::string(v)) {}
  PropertyValue(std::string_view v) : v_(std::string(v)) {}
  PropertyValue(std::string v) : v_(std::move(v)) {}
  PropertyValue(Data v) : v_(std::move(v)) {}
  PropertyValue(PropertyArray v) : v_(std::make_shared<const PropertyArray>(std::move(v))) {}
  PropertyValue(PropertyDictionary v) : v_(std::make_shared<const PropertyDictionary>(std::move(v))) {}
  static PropertyValue stringArray(const std::vector<std::string>& strings);

  Type type() const { return static_cast<Type>(v_.index()); }
  bool isNull() const { return type() == Type::Null; }

  // Each accessor answers only for its own type; integers and reals are not
  // converted into each other here.
  std::optional<bool> asBool() const;
  std::optional<int64_t> asInteger() const;
  std::optional<double> asReal() const;
  const std::string* asString() const;
  const Data* asData() const;
  const PropertyArray* asArray() const;
  const PropertyDictionary* asDictionary() const;
  // An array whose elements are all strings.
  std::optional<std::vector<std::string>> asStringArray() const;

  friend bool operator==(const PropertyValue& a, const PropertyValue& b);

 private:
  std::variant<std::monostate, bool, int64_t, double, std::string, Data, std::shared_ptr<const PropertyArray>,
               std::shared_ptr<const PropertyDictionary>>
      v_;
};

// The JSON form of property values, used for every file of this layer:
// strings, integers, reals, booleans and arrays map to their JSON kinds
// (reals are always written with a fraction or exponent so they read back as
// reals); data is {"$data": "<base64>"}; dictionaries are JSON objects whose
// keys that begin with '$' get one more '$' in front. Null is JSON null.
std::string encodePropertyJson(const PropertyValue& value);
// Strict: malformed JSON, integers outside int64, bad base64, unknown '$'
// keys, strings that are not valid UTF-8 and lone surrogate escapes give an
// empty result and a reason in |error|.
std::optional<PropertyValue> decodePropertyJson(std::string_view json, std::string* error = nullptr);
// Whether every string in |value|, dictionary keys included, is valid UTF-8:
// the JSON form holds no other text, and encodePropertyJson replaces the
// bytes it cannot write.
bool hasOnlyUTF8Strings(const PropertyValue& value);
// Well-formed UTF-8: no overlong forms, surrogates or values past U+10FFFF.
bool isValidUTF8(std::string_view text);

}  // namespace platform::storage
