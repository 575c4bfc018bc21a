#include "app/Util/EUKPersistentCacheFiles.h"

#include <json/json.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <map>
#include <set>

#include "platform/storage/DataRoot.h"
#include "platform/storage/PropertyValue.h"
#include "platform/storage/StrictJson.h"

namespace {

constexpr char kFormat[] = "EUKPersistentCache.metadata";
constexpr int kVersion = 1;

std::optional<Json::Value> parseJson(std::string_view text) { return platform::storage::parseStrictJson(text, 32); }

std::string writeJson(const Json::Value& value) {
  Json::StreamWriterBuilder builder;
  builder["indentation"] = "";
  return Json::writeString(builder, value);
}

std::optional<uint64_t> unsignedMember(const Json::Value& object, const char* name) {
  const Json::Value& v = object[name];
  if ((v.type() != Json::intValue && v.type() != Json::uintValue) || !v.isUInt64()) return std::nullopt;
  return v.asUInt64();
}

std::optional<double> numberMember(const Json::Value& object, const char* name) {
  const Json::Value& v = object[name];
  if (!v.isNumeric() || v.isBool()) return std::nullopt;
  double d = v.asDouble();
  if (!std::isfinite(d)) return std::nullopt;
  return d;
}

double secondsSinceEpoch(platform::dispatch::WallTime t) {
  return std::chrono::duration<double>(t.time_since_epoch()).count();
}

// Empty for seconds the clock's tick count cannot hold (converting them is
// undefined) and for NaN.
std::optional<platform::dispatch::WallTime> wallTimeFromSeconds(double seconds) {
  using Duration = platform::dispatch::WallTime::duration;
  const double ticks = std::chrono::duration<double, Duration::period>(std::chrono::duration<double>(seconds)).count();
  if (!(std::fabs(ticks) < static_cast<double>(std::numeric_limits<Duration::rep>::max()))) return std::nullopt;
  return platform::dispatch::WallTime(Duration(static_cast<Duration::rep>(ticks)));
}

std::optional<EUKPersistentCacheEntry> decodeEntry(const std::string& key, const Json::Value& json) {
  static const std::set<std::string> kAllowed = {"key", "size", "lastAccess", "lastAccessTime", "fileName"};
  if (!json.isObject()) return std::nullopt;
  for (const auto& name : json.getMemberNames()) {
    if (!kAllowed.count(name)) return std::nullopt;
  }
  // A key or file name that is not UTF-8 would be written back altered.
  if (!json["key"].isString() || json["key"].asString() != key || !platform::storage::isValidUTF8(key)) {
    return std::nullopt;
  }
  auto size = unsignedMember(json, "size");
  auto lastAccess = unsignedMember(json, "lastAccess");
  auto seconds = numberMember(json, "lastAccessTime");
  auto time = seconds ? wallTimeFromSeconds(*seconds) : std::nullopt;
  if (!size || !lastAccess || !time) return std::nullopt;
  EUKPersistentCacheEntry entry;
  entry.key = key;
  entry.size = *size;
  entry.lastAccess = *lastAccess;
  entry.lastAccessTime = *time;
  if (json.isMember("fileName")) {
    if (!json["fileName"].isString()) return std::nullopt;
    std::string fileName = json["fileName"].asString();
    if (!EUKPersistentCacheIsDataFileName(fileName) || !platform::storage::isValidUTF8(fileName)) return std::nullopt;
    entry.fileName = std::move(fileName);
  }
  return entry;
}

}  // namespace

bool EUKPersistentCacheIsDataFileName(std::string_view name) {
  if (!platform::storage::isPlainFileName(name) || name.front() == '.') return false;
  return name != kEUKPersistentCacheMetadataFileName && name != kEUKPersistentCacheCapacityFileName &&
         name != kEUKPersistentCacheLockFileName;
}

std::string EUKPersistentCacheEncodeMetadata(const EUKPersistentCacheMetadata& metadata) {
  Json::Value root(Json::objectValue);
  root["format"] = kFormat;
  root["version"] = kVersion;
  Json::Value& entries = root["entries"] = Json::Value(Json::objectValue);
  for (const auto& [key, entry] : metadata) {
    Json::Value json(Json::objectValue);
    json["key"] = entry.key;
    json["size"] = Json::UInt64(entry.size);
    json["lastAccess"] = Json::UInt64(entry.lastAccess);
    json["lastAccessTime"] = secondsSinceEpoch(entry.lastAccessTime);
    if (entry.fileName) json["fileName"] = *entry.fileName;
    entries[key] = std::move(json);
  }
  return writeJson(root);
}

std::optional<EUKPersistentCacheMetadata> EUKPersistentCacheDecodeMetadata(std::string_view text) {
  auto parsed = parseJson(text);
  if (!parsed) return std::nullopt;
  const Json::Value& root = *parsed;
  if (!root.isObject() || root.size() != 3) return std::nullopt;
  if (!root["format"].isString() || root["format"].asString() != kFormat) return std::nullopt;
  if (!root["version"].isInt() || root["version"].asInt() != kVersion) return std::nullopt;
  const Json::Value& entries = root["entries"];
  if (!entries.isObject()) return std::nullopt;
  EUKPersistentCacheMetadata metadata;
  std::map<std::string, int> fileUses;
  for (const auto& key : entries.getMemberNames()) {
    auto entry = decodeEntry(key, entries[key]);
    if (!entry) continue;
    if (entry->fileName) ++fileUses[*entry->fileName];
    metadata.emplace(key, std::move(*entry));
  }
  // Entries sharing a file would delete each other's data, and which one
  // the file belongs to is unknowable: drop them all.
  std::erase_if(metadata, [&](const auto& item) {
    return item.second.fileName && fileUses[*item.second.fileName] > 1;
  });
  return metadata;
}

std::string EUKPersistentCacheEncodeCapacity(const EUKPersistentCacheCapacity& capacity) {
  Json::Value root(Json::objectValue);
  root["retentionPolicy"] = Json::UInt64(capacity.retentionPolicy);
  root["memory"] = Json::UInt64(capacity.memory);
  root["disk"] = Json::UInt64(capacity.disk);
  root["ttl"] = capacity.ttl;
  return writeJson(root);
}

std::optional<EUKPersistentCacheCapacity> EUKPersistentCacheDecodeCapacity(std::string_view text) {
  auto parsed = parseJson(text);
  if (!parsed || !parsed->isObject()) return std::nullopt;
  const Json::Value* root = &*parsed;
  static const std::set<std::string> kAllowed = {"retentionPolicy", "memory", "disk", "ttl"};
  for (const auto& name : root->getMemberNames()) {
    if (!kAllowed.count(name)) return std::nullopt;
  }
  EUKPersistentCacheCapacity capacity;
  for (auto [name, field] : {std::pair{"retentionPolicy", &capacity.retentionPolicy},
                             std::pair{"memory", &capacity.memory}, std::pair{"disk", &capacity.disk}}) {
    if (!root->isMember(name)) continue;
    auto value = unsignedMember(*root, name);
    if (!value) return std::nullopt;
    *field = *value;
  }
  if (root->isMember("ttl")) {
    auto ttl = numberMember(*root, "ttl");
    if (!ttl || *ttl < 0) return std::nullopt;
    capacity.ttl = *ttl;
  }
  return capacity;
}
