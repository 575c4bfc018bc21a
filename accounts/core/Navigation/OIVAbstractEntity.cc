#include "accounts/core/Navigation/OIVAbstractEntity.h"

#include <json/json.h>

#include <mutex>
#include <sstream>

#include "platform/storage/PropertyValue.h"
#include "platform/storage/StrictJson.h"

namespace {

std::mutex& registryMutex() {
  static std::mutex* m = new std::mutex;
  return *m;
}

std::map<std::string, OIVAbstractEntity::Factory>& classRegistry() {
  static auto* r = new std::map<std::string, OIVAbstractEntity::Factory>;
  return *r;
}

size_t combine(size_t seed, size_t value) { return seed ^ (value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2)); }

std::string indent(const std::string& text) {
  std::string out;
  for (char c : text) {
    out.push_back(c);
    if (c == '\n') out += "    ";
  }
  return out;
}

std::optional<Json::Value> encode(const OIVEntityValue& value);
std::optional<OIVEntityValue> decode(const Json::Value& json);

Json::Value encodeDictionary(const OIVEntityDictionary& dictionary) {
  Json::Value out(Json::objectValue);
  for (const auto& [key, value] : dictionary) {
    if (auto encoded = encode(value)) out[key] = *encoded;
  }
  return out;
}

std::optional<OIVEntityDictionary> decodeDictionary(const Json::Value& json) {
  if (!json.isObject()) return std::nullopt;
  OIVEntityDictionary dictionary;
  for (const auto& key : json.getMemberNames()) {
    auto value = decode(json[key]);
    if (!value) return std::nullopt;
    dictionary.emplace(key, std::move(*value));
  }
  return dictionary;
}

std::optional<Json::Value> encode(const OIVEntityValue& value) {
  Json::Value out(Json::objectValue);
  const auto& s = value.storage();
  if (auto* b = std::get_if<bool>(&s)) out["bool"] = *b;
  else if (auto* i = std::get_if<int64_t>(&s)) out["int"] = Json::Int64(*i);
  else if (auto* u = std::get_if<uint64_t>(&s)) out["uint"] = Json::UInt64(*u);
  else if (auto* d = std::get_if<double>(&s)) out["double"] = *d;
  else if (auto* str = std::get_if<std::string>(&s)) out["string"] = *str;
  else if (auto* e = std::get_if<OIVEntityRef>(&s)) {
    if (!*e) return std::nullopt;
    out["entity"]["$class"] = (*e)->className();
    out["entity"]["dictionary"] = encodeDictionary((*e)->toDictionary());
  } else if (auto* a = std::get_if<OIVEntityArray>(&s)) {
    Json::Value array(Json::arrayValue);
    for (const auto& element : *a) {
      if (auto encoded = encode(element)) array.append(*encoded);
    }
    out["array"] = array;
  } else if (auto* err = std::get_if<Error>(&s)) {
    out["error"]["domain"] = err->domain();
    out["error"]["code"] = Json::Int64(err->code());
  } else {
    return std::nullopt;  // opaque: not archivable
  }
  return out;
}

std::shared_ptr<OIVAbstractEntity> makeRegistered(const std::string& className) {
  std::lock_guard lock(registryMutex());
  auto it = classRegistry().find(className);
  return it == classRegistry().end() ? nullptr : it->second();
}

std::optional<OIVEntityValue> decode(const Json::Value& json) {
  if (!json.isObject() || json.size() != 1) return std::nullopt;
  const std::string kind = json.getMemberNames().front();
  const Json::Value& v = json[kind];
  if (kind == "bool" && v.isBool()) return OIVEntityValue(v.asBool());
  if (kind == "int" && v.isInt64()) return OIVEntityValue(static_cast<int64_t>(v.asInt64()));
  if (kind == "uint" && v.isUInt64()) return OIVEntityValue(static_cast<uint64_t>(v.asUInt64()));
  if (kind == "double" && v.isNumeric()) return OIVEntityValue(v.asDouble());
  // Text that is not UTF-8 would be archived altered: it does not decode.
  if (kind == "string" && v.isString() && platform::storage::isValidUTF8(v.asString())) {
    return OIVEntityValue(v.asString());
  }
  if (kind == "error" && v.isObject() && v["domain"].isString() &&
      platform::storage::isValidUTF8(v["domain"].asString()) && v["code"].isInt64()) {
    return OIVEntityValue(Error(v["domain"].asString(), static_cast<long>(v["code"].asInt64())));
  }
  if (kind == "array" && v.isArray()) {
    OIVEntityArray array;
    for (const auto& element : v) {
      auto decoded = decode(element);
      if (!decoded) return std::nullopt;
      array.push_back(std::move(*decoded));
    }
    return OIVEntityValue(std::move(array));
  }
  if (kind == "entity" && v.isObject() && v["$class"].isString()) {
    auto entity = makeRegistered(v["$class"].asString());
    auto dictionary = decodeDictionary(v["dictionary"]);
    if (!entity || !dictionary) return std::nullopt;
    entity->loadFromDictionary(*dictionary);
    return OIVEntityValue(OIVEntityRef(std::move(entity)));
  }
  return std::nullopt;
}

}  // namespace

std::optional<uint64_t> OIVEntityValue::unsignedValue() const {
  if (auto* b = get<bool>()) return *b ? 1 : 0;
  if (auto* i = get<int64_t>()) return *i < 0 ? std::nullopt : std::optional<uint64_t>(static_cast<uint64_t>(*i));
  if (auto* u = get<uint64_t>()) return *u;
  return std::nullopt;
}

bool OIVEntityValue::operator==(const OIVEntityValue& other) const {
  if (storage_.index() != other.storage_.index()) return false;
  if (auto* e = get<OIVEntityRef>()) {
    auto* o = other.get<OIVEntityRef>();
    return *e == *o || (*e && *o && (*e)->isEqual(**o));
  }
  if (auto* err = get<Error>()) {
    auto* o = other.get<Error>();
    return err->domain() == o->domain() && err->code() == o->code();
  }
  return std::visit(
      [&](const auto& a) {
        using T = std::decay_t<decltype(a)>;
        if constexpr (std::is_same_v<T, OIVEntityRef> || std::is_same_v<T, Error>) {
          return false;
        } else {
          return a == std::get<T>(other.storage_);
        }
      },
      storage_);
}

size_t OIVEntityValue::hash() const {
  size_t seed = storage_.index();
  std::visit(
      [&](const auto& a) {
        using T = std::decay_t<decltype(a)>;
        if constexpr (std::is_same_v<T, OIVEntityRef>) {
          seed = combine(seed, a ? a->hash() : 0);
        } else if constexpr (std::is_same_v<T, OIVEntityArray>) {
          for (const auto& element : a) seed = combine(seed, element.hash());
        } else if constexpr (std::is_same_v<T, Error>) {
          seed = combine(seed, std::hash<std::string>()(a.domain()) ^ std::hash<long>()(a.code()));
        } else if constexpr (std::is_same_v<T, OIVOpaqueValue>) {
          seed = combine(seed, std::hash<const void*>()(a.object.get()));
        } else {
          seed = combine(seed, std::hash<T>()(a));
        }
      },
      storage_);
  return seed;
}

std::string OIVEntityValue::description() const {
  return std::visit(
      [](const auto& a) -> std::string {
        using T = std::decay_t<decltype(a)>;
        if constexpr (std::is_same_v<T, bool>) {
          return a ? "1" : "0";
        } else if constexpr (std::is_same_v<T, std::string>) {
          return a;
        } else if constexpr (std::is_same_v<T, OIVEntityRef>) {
          return a ? a->description() : "(null)";
        } else if constexpr (std::is_same_v<T, OIVEntityArray>) {
          std::string out = "(";
          for (size_t i = 0; i < a.size(); ++i) out += (i ? ",\n" : "\n") + indent(a[i].description());
          return out + "\n)";
        } else if constexpr (std::is_same_v<T, Error>) {
          return a.description();
        } else if constexpr (std::is_same_v<T, OIVOpaqueValue>) {
          return "<" + a.typeName + ">";
        } else {
          std::ostringstream s;
          s << a;
          return s.str();
        }
      },
      storage_);
}

OIVEntityValue OIVEntityValue::deepCopy() const {
  if (auto* e = get<OIVEntityRef>()) return OIVEntityValue(OIVEntityRef(*e ? (*e)->copy() : nullptr));
  if (auto* a = get<OIVEntityArray>()) {
    OIVEntityArray copy;
    for (const auto& element : *a) copy.push_back(element.deepCopy());
    return OIVEntityValue(std::move(copy));
  }
  return *this;
}

OIVEntityDictionary OIVAbstractEntity::toDictionary() const {
  throw OIVEntityNotImplemented("toDictionary Not Implemented", "You must implement the |toDictionary| method!");
}

void OIVAbstractEntity::loadFromDictionary(const OIVEntityDictionary&) {
  throw OIVEntityNotImplemented("loadFromDictionary Not Implemented",
                                "You must implement the |loadFromDictionary| method!");
}

std::shared_ptr<OIVAbstractEntity> OIVAbstractEntity::copy() const {
  OIVEntityDictionary copied;
  for (const auto& [key, value] : toDictionary()) copied.emplace(key, value.deepCopy());
  auto entity = makeEmpty();
  entity->loadFromDictionary(copied);
  return entity;
}

bool OIVAbstractEntity::isEqual(const OIVAbstractEntity& other) const {
  return this == &other || toDictionary() == other.toDictionary();
}

size_t OIVAbstractEntity::hash() const {
  size_t seed = 0;
  for (const auto& [key, value] : toDictionary()) seed = combine(combine(seed, std::hash<std::string>()(key)), value.hash());
  return seed;
}

std::string OIVAbstractEntity::description() const {
  std::string out = "[" + className() + "] {";
  for (const auto& [key, value] : toDictionary()) out += "\n" + key + ": " + indent(value.description());
  return out + "\n}";
}

void OIVAbstractEntity::setObjectIfNotNil(const std::optional<OIVEntityValue>& value, const std::string& key,
                                          OIVEntityDictionary& dictionary) {
  if (value) dictionary.insert_or_assign(key, *value);
}

std::string OIVAbstractEntity::archive() const {
  Json::Value root(Json::objectValue);
  root["$class"] = className();
  root["dictionary"] = encodeDictionary(toDictionary());
  Json::StreamWriterBuilder builder;
  builder["indentation"] = "";
  return Json::writeString(builder, root);
}

std::shared_ptr<OIVAbstractEntity> OIVAbstractEntity::unarchive(const std::string& archive) {
  auto parsed = platform::storage::parseStrictJson(archive);
  if (!parsed) return nullptr;
  Json::Value& root = *parsed;
  if (!root.isObject() || !root["$class"].isString()) return nullptr;
  auto entity = makeRegistered(root["$class"].asString());
  auto dictionary = decodeDictionary(root["dictionary"]);
  if (!entity || !dictionary) return nullptr;
  entity->loadFromDictionary(*dictionary);
  return entity;
}

void OIVAbstractEntity::registerClass(const std::string& className, Factory factory) {
  std::lock_guard lock(registryMutex());
  classRegistry()[className] = std::move(factory);
}
