#include "orvandakit/VoskKitShim/Entities/EntityJson.h"

#include <cstring>

namespace entity_json {

namespace {

bool entityJsonIsInteger(const Json::Value& value) {
  return (value.type() == Json::intValue || value.type() == Json::uintValue) && value.isInt64();
}

}  // namespace

Reader::Reader(const Json::Value& json, std::string_view typeName) : json_(json), typeName_(typeName) {
  if (!json_.isObject()) status_ = absl::InvalidArgumentError(typeName_ + ": not a JSON object");
}

const Json::Value* Reader::find(const char* key, bool required) {
  if (!ok()) return nullptr;
  const Json::Value* value = json_.find(key, key + std::strlen(key));
  if (value == nullptr || value->isNull()) {
    if (required) failKey(key, value == nullptr ? "is missing" : "is null");
    return nullptr;
  }
  return value;
}

void Reader::failKey(const char* key, std::string_view problem) {
  if (!ok()) return;
  status_ = absl::InvalidArgumentError(typeName_ + ": \"" + key + "\" " + std::string(problem));
}

void Reader::fail(const char* key, const absl::Status& status) {
  if (!ok() || status.ok()) return;
  status_ = absl::Status(status.code(), typeName_ + ": \"" + key + "\": " + std::string(status.message()));
}

std::optional<std::string> Reader::string(const char* key) {
  const Json::Value* value = find(key, true);
  if (value == nullptr) return std::nullopt;
  if (!value->isString()) {
    failKey(key, "is not a string");
    return std::nullopt;
  }
  return value->asString();
}

std::optional<std::string> Reader::optionalString(const char* key) {
  const Json::Value* value = find(key, false);
  if (value == nullptr) return std::nullopt;
  if (!value->isString()) {
    failKey(key, "is not a string");
    return std::nullopt;
  }
  return value->asString();
}

std::optional<bool> Reader::boolean(const char* key) {
  const Json::Value* value = find(key, true);
  if (value == nullptr) return std::nullopt;
  if (!value->isBool()) {
    failKey(key, "is not a boolean");
    return std::nullopt;
  }
  return value->asBool();
}

std::optional<int64_t> Reader::enumValue(const char* key, const std::function<bool(int64_t)>& valid) {
  const Json::Value* value = find(key, true);
  if (value == nullptr) return std::nullopt;
  if (!entityJsonIsInteger(*value)) {
    failKey(key, "is not an integer");
    return std::nullopt;
  }
  if (!valid(value->asInt64())) {
    failKey(key, "is out of range");
    return std::nullopt;
  }
  return value->asInt64();
}

std::optional<int64_t> Reader::optionalEnumValue(const char* key, const std::function<bool(int64_t)>& valid) {
  if (find(key, false) == nullptr) return std::nullopt;
  return enumValue(key, valid);
}

std::optional<std::vector<int64_t>> Reader::enumArray(const char* key, const std::function<bool(int64_t)>& valid) {
  const Json::Value* value = find(key, true);
  if (value == nullptr) return std::nullopt;
  if (!value->isArray()) {
    failKey(key, "is not an array");
    return std::nullopt;
  }
  std::vector<int64_t> values;
  for (const Json::Value& element : *value) {
    if (!entityJsonIsInteger(element)) {
      failKey(key, "holds a non-integer");
      return std::nullopt;
    }
    if (!valid(element.asInt64())) {
      failKey(key, "holds a value out of range");
      return std::nullopt;
    }
    values.push_back(element.asInt64());
  }
  return values;
}

const Json::Value* Reader::object(const char* key) {
  const Json::Value* value = find(key, true);
  if (value != nullptr && !value->isObject()) {
    failKey(key, "is not an object");
    return nullptr;
  }
  return value;
}

const Json::Value* Reader::optionalObject(const char* key) {
  const Json::Value* value = find(key, false);
  if (value != nullptr && !value->isObject()) {
    failKey(key, "is not an object");
    return nullptr;
  }
  return value;
}

}  // namespace entity_json
