#pragma once

// Strict reading of the entities' keyed JSON forms: a required key must be
// there with a value of its type, an optional one may be missing or null,
// integers must be JSON integers in range. The first failure is kept and
// every later read gives none; error texts name keys, never values (the
// forms carry meeting codes and tokens).

#include <json/value.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "absl/status/status.h"

namespace entity_json {

class Reader {
 public:
  Reader(const Json::Value& json, std::string_view typeName);

  std::optional<std::string> string(const char* key);
  std::optional<std::string> optionalString(const char* key);
  std::optional<bool> boolean(const char* key);
  // An integer for which |valid| holds.
  std::optional<int64_t> enumValue(const char* key, const std::function<bool(int64_t)>& valid);
  std::optional<int64_t> optionalEnumValue(const char* key, const std::function<bool(int64_t)>& valid);
  std::optional<std::vector<int64_t>> enumArray(const char* key, const std::function<bool(int64_t)>& valid);
  // A nested object, or null when the key fails (or is an absent optional).
  const Json::Value* object(const char* key);
  const Json::Value* optionalObject(const char* key);

  // Records the failure of a nested decode of |key|.
  void fail(const char* key, const absl::Status& status);

  bool ok() const { return status_.ok(); }
  const absl::Status& status() const { return status_; }

 private:
  // The value under |key|, or null (after recording a failure when the key
  // is required) when it is missing or JSON null.
  const Json::Value* find(const char* key, bool required);
  void failKey(const char* key, std::string_view problem);

  const Json::Value& json_;
  std::string typeName_;
  absl::Status status_;
};

}  // namespace entity_json
