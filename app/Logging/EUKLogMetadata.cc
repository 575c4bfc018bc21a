#include "app/Logging/EUKLogMetadata.h"

#include <functional>

bool EUKLogMetadataValuesEqual(const EUKLogMetadataValue& a, const EUKLogMetadataValue& b) {
  if (a.index() != b.index()) return false;
  if (auto* s = std::get_if<std::string>(&a)) return *s == std::get<std::string>(b);
  if (auto* n = std::get_if<EUKNumber>(&a)) return *n == std::get<EUKNumber>(b);
  return EUKLogObjectsEqual(std::get<std::shared_ptr<EUKLogObject>>(a), std::get<std::shared_ptr<EUKLogObject>>(b));
}

namespace {

size_t valueHash(const EUKLogMetadataValue& v) {
  if (auto* s = std::get_if<std::string>(&v)) return std::hash<std::string>()(*s);
  if (auto* n = std::get_if<EUKNumber>(&v)) return n->hash();
  const auto& o = std::get<std::shared_ptr<EUKLogObject>>(v);
  return o ? o->hash() : 0;
}

}  // namespace

std::shared_ptr<EUKLogMetadata> EUKLogMetadata::withProperties(Properties properties) {
  return std::make_shared<EUKLogMetadata>(std::move(properties));
}

std::shared_ptr<EUKLogMetadata> EUKLogMetadata::metadataWith(const Parts& parts) {
  Properties p;
  if (parts.obfuscatedTumoID) p[EUKLogMetadataObfuscatedTumoIDKey] = *parts.obfuscatedTumoID;
  if (parts.component) p[EUKLogMetadataComponentKey] = *parts.component;
  if (parts.cause) p[EUKLogMetadataCauseKey] = parts.cause;
  if (parts.callstack) p[EUKLogMetadataCallstackKey] = std::static_pointer_cast<EUKLogObject>(parts.callstack);
  return withProperties(std::move(p));
}

std::shared_ptr<EUKLogMetadata> EUKLogMetadata::metadataWithObfuscatedTumoID(std::optional<std::string> tumoID) {
  return metadataWith({.obfuscatedTumoID = std::move(tumoID)});
}

std::shared_ptr<EUKLogMetadata> EUKLogMetadata::metadataWithComponent(std::optional<std::string> component) {
  return metadataWith({.component = std::move(component)});
}

std::shared_ptr<EUKLogMetadata> EUKLogMetadata::metadataWithCause(std::shared_ptr<EUKLogObject> cause) {
  return metadataWith({.cause = std::move(cause)});
}

std::shared_ptr<EUKLogMetadata> EUKLogMetadata::metadataWithCallstack(std::shared_ptr<EUKLogCallstack> callstack) {
  return metadataWith({.callstack = std::move(callstack)});
}

std::shared_ptr<EUKLogMetadata> EUKLogMetadata::messageWithKey(const std::string& key,
                                                               std::optional<EUKLogMetadataValue> value) const {
  Properties p = properties_;
  // A null object counts as absent, like a nil value.
  bool absent = !value || (std::holds_alternative<std::shared_ptr<EUKLogObject>>(*value) &&
                           !std::get<std::shared_ptr<EUKLogObject>>(*value));
  if (absent) {
    p.erase(key);
  } else {
    p[key] = std::move(*value);
  }
  return withProperties(std::move(p));
}

std::shared_ptr<EUKLogMetadata> EUKLogMetadata::metadataByAddingObfuscatedTumoID(
    std::optional<std::string> tumoID) const {
  return messageWithKey(EUKLogMetadataObfuscatedTumoIDKey,
                        tumoID ? std::optional<EUKLogMetadataValue>(*tumoID) : std::nullopt);
}

std::shared_ptr<EUKLogMetadata> EUKLogMetadata::metadataByAddingComponent(std::optional<std::string> component) const {
  return messageWithKey(EUKLogMetadataComponentKey,
                        component ? std::optional<EUKLogMetadataValue>(*component) : std::nullopt);
}

std::shared_ptr<EUKLogMetadata> EUKLogMetadata::metadataByAddingCause(std::shared_ptr<EUKLogObject> cause) const {
  return messageWithKey(EUKLogMetadataCauseKey, EUKLogMetadataValue(std::move(cause)));
}

const EUKLogMetadataValue* EUKLogMetadata::propertyForKey(const std::string& key) const {
  auto it = properties_.find(key);
  return it == properties_.end() ? nullptr : &it->second;
}

std::optional<std::string> EUKLogMetadata::stringForKey(const std::string& key) const {
  const EUKLogMetadataValue* v = propertyForKey(key);
  if (!v) return std::nullopt;
  if (auto* s = std::get_if<std::string>(v)) return *s;
  return std::nullopt;
}

std::shared_ptr<EUKLogObject> EUKLogMetadata::objectForKey(const std::string& key) const {
  const EUKLogMetadataValue* v = propertyForKey(key);
  if (!v) return nullptr;
  if (auto* o = std::get_if<std::shared_ptr<EUKLogObject>>(v)) return *o;
  return nullptr;
}

std::shared_ptr<EUKLogCallstack> EUKLogMetadata::callstack() const {
  return std::dynamic_pointer_cast<EUKLogCallstack>(objectForKey(EUKLogMetadataCallstackKey));
}

bool EUKLogMetadata::isEqual(const EUKLogMetadata* other) const {
  if (!other) return false;
  if (other == this) return true;
  if (other->properties_.size() != properties_.size()) return false;
  auto a = properties_.begin();
  auto b = other->properties_.begin();
  for (; a != properties_.end(); ++a, ++b) {
    if (a->first != b->first || !EUKLogMetadataValuesEqual(a->second, b->second)) return false;
  }
  return true;
}

size_t EUKLogMetadata::hash() const {
  size_t h = properties_.size();
  for (const auto& [key, value] : properties_) {
    h = EUKHashCombine(h, std::hash<std::string>()(key));
    h = EUKHashCombine(h, valueHash(value));
  }
  return h;
}
