#include "platform/storage/PropertyValue.h"

#include <json/json.h>

#include "platform/storage/Base64.h"

namespace platform::storage {

PropertyValue PropertyValue::stringArray(const std::vector<std::string>& strings) {
  PropertyArray array(strings.begin(), strings.end());
  return PropertyValue(std::move(array));
}

std::optional<bool> PropertyValue::asBool() const {
  if (auto* v = std::get_if<bool>(&v_)) return *v;
  return std::nullopt;
}

std::optional<int64_t> PropertyValue::asInteger() const {
  if (auto* v = std::get_if<int64_t>(&v_)) return *v;
  return std::nullopt;
}

std::optional<double> PropertyValue::asReal() const {
  if (auto* v = std::get_if<double>(&v_)) return *v;
  return std::nullopt;
}

const std::string* PropertyValue::asString() const { return std::get_if<std::string>(&v_); }

const Data* PropertyValue::asData() const { return std::get_if<Data>(&v_); }

const PropertyArray* PropertyValue::asArray() const {
  auto* v = std::get_if<std::shared_ptr<const PropertyArray>>(&v_);
  return v ? v->get() : nullptr;
}

const PropertyDictionary* PropertyValue::asDictionary() const {
  auto* v = std::get_if<std::shared_ptr<const PropertyDictionary>>(&v_);
  return v ? v->get() : nullptr;
}

std::optional<std::vector<std::string>> PropertyValue::asStringArray() const {
  const PropertyArray* array = asArray();
  if (!array) return std::nullopt;
  std::vector<std::string> out;
  out.reserve(array->size());
  for (const auto& element : *array) {
    const std::string* s = element.asString();
    if (!s) return std::nullopt;
    out.push_back(*s);
  }
  return out;
}

bool operator==(const PropertyValue& a, const PropertyValue& b) {
  if (a.type() != b.type()) return false;
  switch (a.type()) {
    case PropertyValue::Type::Array:
      return *a.asArray() == *b.asArray();
    case PropertyValue::Type::Dictionary:
      return *a.asDictionary() == *b.asDictionary();
    default:
      return a.v_ == b.v_;
  }
}

namespace {

constexpr char kDataKey[] = "$data";

Json::Value toJson(const PropertyValue& value) {
  switch (value.type()) {
    case PropertyValue::Type::Null:
      return Json::Value(Json::nullValue);
    case PropertyValue::Type::Bool:
      return Json::Value(*value.asBool());
    case PropertyValue::Type::Integer:
      return Json::Value(static_cast<Json::Int64>(*value.asInteger()));
    case PropertyValue::Type::Real:
      return Json::Value(*value.asReal());
    case PropertyValue::Type::String:
      return Json::Value(*value.asString());
    case PropertyValue::Type::Data: {
      Json::Value object(Json::objectValue);
      object[kDataKey] = base64Encode(*value.asData());
      return object;
    }
    case PropertyValue::Type::Array: {
      Json::Value array(Json::arrayValue);
      for (const auto& element : *value.asArray()) array.append(toJson(element));
      return array;
    }
    case PropertyValue::Type::Dictionary: {
      Json::Value object(Json::objectValue);
      for (const auto& [key, element] : *value.asDictionary()) {
        object[!key.empty() && key[0] == '$' ? "$" + key : key] = toJson(element);
      }
      return object;
    }
  }
  return Json::Value(Json::nullValue);
}

constexpr char kNotUTF8[] = "string is not valid UTF-8";

// A "\\uD800"-"\\uDFFF" escape that is not half of a surrogate pair. The
// reader turns a lone low half into bytes that are not UTF-8 and pairs a
// high half with whatever escape follows, so both are caught on the text.
bool hasLoneSurrogateEscape(std::string_view json) {
  // The code unit of the "\\uXXXX" escape at |at|, or -1.
  auto escapedUnit = [&](size_t at) {
    if (at + 6 > json.size() || json[at] != '\\' || json[at + 1] != 'u') return -1;
    int unit = 0;
    for (char c : json.substr(at + 2, 4)) {
      const char lower = static_cast<char>(c | 0x20);
      if (c >= '0' && c <= '9') {
        unit = unit * 16 + (c - '0');
      } else if (lower >= 'a' && lower <= 'f') {
        unit = unit * 16 + (lower - 'a' + 10);
      } else {
        return -1;
      }
    }
    return unit;
  };
  // Backslashes occur only inside strings; each starts one escape.
  for (size_t i = json.find('\\'); i != std::string_view::npos; i = json.find('\\', i)) {
    const int unit = escapedUnit(i);
    if (unit >= 0xDC00 && unit <= 0xDFFF) return true;
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      const int low = escapedUnit(i + 6);
      if (low < 0xDC00 || low > 0xDFFF) return true;
      i += 12;
    } else {
      i += unit >= 0 ? 6 : 2;
    }
  }
  return false;
}

std::optional<PropertyValue> fromJson(const Json::Value& json, std::string& error, int depth) {
  if (depth > 64) {
    error = "nested too deeply";
    return std::nullopt;
  }
  switch (json.type()) {
    case Json::nullValue:
      return PropertyValue();
    case Json::booleanValue:
      return PropertyValue(json.asBool());
    case Json::intValue:
      return PropertyValue(static_cast<long long>(json.asInt64()));
    case Json::uintValue:
      if (!json.isInt64()) {
        error = "integer out of range";
        return std::nullopt;
      }
      return PropertyValue(static_cast<long long>(json.asInt64()));
    case Json::realValue:
      return PropertyValue(json.asDouble());
    case Json::stringValue: {
      std::string string = json.asString();
      if (!isValidUTF8(string)) {
        error = kNotUTF8;
        return std::nullopt;
      }
      return PropertyValue(std::move(string));
    }
    case Json::arrayValue: {
      PropertyArray array;
      array.reserve(json.size());
      for (const auto& element : json) {
        auto value = fromJson(element, error, depth + 1);
        if (!value) return std::nullopt;
        array.push_back(std::move(*value));
      }
      return PropertyValue(std::move(array));
    }
    case Json::objectValue: {
      if (json.isMember(kDataKey)) {
        if (json.size() != 1 || !json[kDataKey].isString()) {
          error = "malformed data value";
          return std::nullopt;
        }
        auto bytes = base64Decode(json[kDataKey].asString());
        if (!bytes) {
          error = "malformed base64";
          return std::nullopt;
        }
        return PropertyValue(std::move(*bytes));
      }
      PropertyDictionary dictionary;
      for (const auto& name : json.getMemberNames()) {
        std::string key = name;
        if (!isValidUTF8(key)) {
          error = kNotUTF8;
          return std::nullopt;
        }
        if (!key.empty() && key[0] == '$') {
          if (key.size() < 2 || key[1] != '$') {
            error = "unknown key " + key;
            return std::nullopt;
          }
          key.erase(0, 1);
        }
        auto value = fromJson(json[name], error, depth + 1);
        if (!value) return std::nullopt;
        dictionary.emplace(std::move(key), std::move(*value));
      }
      return PropertyValue(std::move(dictionary));
    }
  }
  error = "unknown JSON type";
  return std::nullopt;
}

}  // namespace

std::string encodePropertyJson(const PropertyValue& value) {
  Json::StreamWriterBuilder builder;
  builder["indentation"] = " ";
  builder["precision"] = 17;
  return Json::writeString(builder, toJson(value));
}

std::optional<PropertyValue> decodePropertyJson(std::string_view json, std::string* error) {
  Json::CharReaderBuilder builder;
  Json::CharReaderBuilder::strictMode(&builder.settings_);
  builder["strictRoot"] = false;
  builder["stackLimit"] = 128;
  std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  Json::Value root;
  std::string reason;
  bool parsed = false;
  try {
    parsed = reader->parse(json.data(), json.data() + json.size(), &root, &reason);
  } catch (const std::exception& e) {
    // The reader throws when nesting passes stackLimit.
    reason = e.what();
  }
  if (parsed && hasLoneSurrogateEscape(json)) {
    parsed = false;
    reason = "lone surrogate escape";
  }
  if (!parsed) {
    if (error) *error = reason;
    return std::nullopt;
  }
  auto value = fromJson(root, reason, 0);
  if (!value && error) *error = reason;
  return value;
}

bool isValidUTF8(std::string_view text) {
  size_t i = 0;
  while (i < text.size()) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x80) {
      ++i;
      continue;
    }
    // Lead byte: sequence length and the range of its first continuation
    // byte, which rules out overlong forms, surrogates and values past
    // U+10FFFF.
    size_t length;
    unsigned char low = 0x80, high = 0xBF;
    if (byte >= 0xC2 && byte <= 0xDF) {
      length = 2;
    } else if (byte >= 0xE0 && byte <= 0xEF) {
      length = 3;
      if (byte == 0xE0) low = 0xA0;
      if (byte == 0xED) high = 0x9F;
    } else if (byte >= 0xF0 && byte <= 0xF4) {
      length = 4;
      if (byte == 0xF0) low = 0x90;
      if (byte == 0xF4) high = 0x8F;
    } else {
      return false;
    }
    if (text.size() - i < length) return false;
    const auto second = static_cast<unsigned char>(text[i + 1]);
    if (second < low || second > high) return false;
    for (size_t k = 2; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if (next < 0x80 || next > 0xBF) return false;
    }
    i += length;
  }
  return true;
}

bool hasOnlyUTF8Strings(const PropertyValue& value) {
  switch (value.type()) {
    case PropertyValue::Type::String:
      return isValidUTF8(*value.asString());
    case PropertyValue::Type::Array:
      for (const auto& element : *value.asArray()) {
        if (!hasOnlyUTF8Strings(element)) return false;
      }
      return true;
    case PropertyValue::Type::Dictionary:
      for (const auto& [key, element] : *value.asDictionary()) {
        if (!isValidUTF8(key) || !hasOnlyUTF8Strings(element)) return false;
      }
      return true;
    default:
      return true;
  }
}

}  // namespace platform::storage
