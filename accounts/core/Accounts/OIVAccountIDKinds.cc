#include "accounts/core/Accounts/OIVAccountIDKinds.h"

#include <json/json.h>

#include <map>
#include <mutex>

namespace {
constexpr char kClassKey[] = "$class";

struct ClassTable {
  std::mutex mutex;
  std::vector<OIVAccountIDClass> classes;
  std::map<std::string, std::string> aliases;
};

ClassTable& classTable() {
  static ClassTable* table = [] {
    auto* t = new ClassTable();
    t->classes.push_back({"EUKTumoAccountID",
                          [](const EUKAccountID& id) { return dynamic_cast<const EUKTumoAccountID*>(&id) != nullptr; },
                          [](const Json::Value& a) -> EUKAccountIDRef { return EUKTumoAccountID::initWithCoder(a); }});
    t->classes.push_back({"EUKNoAccountID",
                          [](const EUKAccountID& id) { return dynamic_cast<const EUKNoAccountID*>(&id) != nullptr; },
                          [](const Json::Value& a) -> EUKAccountIDRef { return EUKNoAccountID::initWithCoder(a); }});
    return t;
  }();
  return *table;
}
}  // namespace

bool OIVIsTumoAccountID(const EUKAccountID* accountID) { return accountID && accountID->isTumoAccountID(); }
bool OIVIsNoAccountID(const EUKAccountID* accountID) { return accountID && accountID->isNoAccountID(); }
bool OIVIsIncognitoAccountID(const EUKAccountID* accountID) {
  auto* incognito = dynamic_cast<const accounts_core_deps::EUKIncognitoAccountID*>(accountID);
  return incognito && incognito->isIncognitoAccountID();
}
bool OIVIsAnonymousAccountID(const EUKAccountID* accountID) {
  return OIVIsNoAccountID(accountID) || OIVIsIncognitoAccountID(accountID);
}

bool OIVAccountIDsEqual(const EUKAccountID* a, const EUKAccountID* b) {
  if (a == b) return true;
  if (!a || !b) return false;
  return a->isEqual(*b);
}

bool OIVOrderedSetContains(const OIVAccountIDOrderedSet& set, const EUKAccountIDRef& id) {
  for (const auto& each : set) {
    if (OIVAccountIDsEqual(each, id)) return true;
  }
  return false;
}

bool OIVOrderedSetAdd(OIVAccountIDOrderedSet& set, const EUKAccountIDRef& id) {
  if (!id || OIVOrderedSetContains(set, id)) return false;
  set.push_back(id);
  return true;
}

bool OIVOrderedSetRemove(OIVAccountIDOrderedSet& set, const EUKAccountIDRef& id) {
  for (auto it = set.begin(); it != set.end(); ++it) {
    if (OIVAccountIDsEqual(*it, id)) {
      set.erase(it);
      return true;
    }
  }
  return false;
}

bool OIVOrderedSetsEqual(const OIVAccountIDOrderedSet& a, const OIVAccountIDOrderedSet& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (!OIVAccountIDsEqual(a[i], b[i])) return false;
  }
  return true;
}

OIVAccountIDOrderedSet OIVOrderedSetMake(const std::vector<EUKAccountIDRef>& ids) {
  OIVAccountIDOrderedSet set;
  for (const auto& id : ids) OIVOrderedSetAdd(set, id);
  return set;
}

std::string OIVOrderedSetDescription(const OIVAccountIDOrderedSet& set) {
  std::string out = "{(";
  for (size_t i = 0; i < set.size(); ++i) {
    if (i) out += ", ";
    out += set[i] ? set[i]->description() : "(null)";
  }
  return out + ")}";
}

void OIVRegisterAccountIDClass(OIVAccountIDClass accountIDClass) {
  auto& table = classTable();
  std::lock_guard<std::mutex> lock(table.mutex);
  for (auto& existing : table.classes) {
    if (existing.className == accountIDClass.className) {
      existing = std::move(accountIDClass);
      return;
    }
  }
  // Subclasses register after their bases: look them up first.
  table.classes.insert(table.classes.begin(), std::move(accountIDClass));
}

void OIVRegisterAccountIDClassName(const std::string& oldClassName, const std::string& currentClassName) {
  auto& table = classTable();
  std::lock_guard<std::mutex> lock(table.mutex);
  table.aliases[oldClassName] = currentClassName;
}

std::optional<Json::Value> OIVArchiveAccountIDValue(const EUKAccountID& accountID) {
  auto& table = classTable();
  std::string className;
  {
    std::lock_guard<std::mutex> lock(table.mutex);
    for (const auto& each : table.classes) {
      if (each.matches && each.matches(accountID)) {
        className = each.className;
        break;
      }
    }
  }
  if (className.empty()) return std::nullopt;
  Json::Value archive(Json::objectValue);
  accountID.encodeWithCoder(archive);
  archive[kClassKey] = className;
  return archive;
}

EUKAccountIDRef OIVUnarchiveAccountIDValue(const Json::Value& archive) {
  if (!archive.isObject() || !archive[kClassKey].isString()) return nullptr;
  std::string className = archive[kClassKey].asString();
  std::function<EUKAccountIDRef(const Json::Value&)> decode;
  {
    auto& table = classTable();
    std::lock_guard<std::mutex> lock(table.mutex);
    auto alias = table.aliases.find(className);
    if (alias != table.aliases.end()) className = alias->second;
    for (const auto& each : table.classes) {
      if (each.className == className) {
        decode = each.decode;
        break;
      }
    }
  }
  return decode ? decode(archive) : nullptr;
}

std::optional<Json::Value> OIVArchiveAccountIDSet(const OIVAccountIDOrderedSet& set) {
  Json::Value array(Json::arrayValue);
  for (const auto& id : set) {
    if (!id) return std::nullopt;
    auto value = OIVArchiveAccountIDValue(*id);
    if (!value) return std::nullopt;
    array.append(*value);
  }
  return array;
}

std::optional<OIVAccountIDOrderedSet> OIVUnarchiveAccountIDSet(const Json::Value& archive) {
  if (!archive.isArray()) return std::nullopt;
  OIVAccountIDOrderedSet set;
  for (const auto& each : archive) {
    auto id = OIVUnarchiveAccountIDValue(each);
    if (!id) return std::nullopt;
    OIVOrderedSetAdd(set, id);
  }
  return set;
}
