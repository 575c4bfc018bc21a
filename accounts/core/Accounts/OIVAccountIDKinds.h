#pragma once

// What the accounts core needs of account ids beyond app/Util/EUKAccountID.h:
// the incognito kind, ordered sets of ids, hashing for maps, and archives
// that know every id class (including ones defined by the identity kit).

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/Util/EUKAccountID.h"

namespace Json {
class Value;
}

namespace accounts_core_deps {

// The incognito kind of account id. app/Util has no such kind yet, so it
// lives here until it moves next to EUKAccountID.
class EUKIncognitoAccountID : public EUKAccountID {
 public:
  virtual bool isIncognitoAccountID() const { return true; }
};

}  // namespace accounts_core_deps

// Kind tests (null answers NO).
bool OIVIsTumoAccountID(const EUKAccountID* accountID);
bool OIVIsNoAccountID(const EUKAccountID* accountID);
bool OIVIsIncognitoAccountID(const EUKAccountID* accountID);
// No-account or incognito: such ids get placeholder accounts and stay out of
// the account lists.
bool OIVIsAnonymousAccountID(const EUKAccountID* accountID);
inline bool OIVIsAnonymousAccountID(const EUKAccountIDRef& accountID) { return OIVIsAnonymousAccountID(accountID.get()); }

// Equality of account ids (both null counts as equal).
bool OIVAccountIDsEqual(const EUKAccountID* a, const EUKAccountID* b);
inline bool OIVAccountIDsEqual(const EUKAccountIDRef& a, const EUKAccountIDRef& b) {
  return OIVAccountIDsEqual(a.get(), b.get());
}

struct OIVAccountIDHash {
  std::size_t operator()(const EUKAccountIDRef& id) const { return id ? id->hash() : 0; }
};
struct OIVAccountIDEqual {
  bool operator()(const EUKAccountIDRef& a, const EUKAccountIDRef& b) const { return OIVAccountIDsEqual(a, b); }
};

// An ordered set of account ids: insertion order, no two equal ids.
using OIVAccountIDOrderedSet = std::vector<EUKAccountIDRef>;

bool OIVOrderedSetContains(const OIVAccountIDOrderedSet& set, const EUKAccountIDRef& id);
// Appends when absent; returns whether it was added.
bool OIVOrderedSetAdd(OIVAccountIDOrderedSet& set, const EUKAccountIDRef& id);
// Returns whether it was there.
bool OIVOrderedSetRemove(OIVAccountIDOrderedSet& set, const EUKAccountIDRef& id);
// Same ids in the same order.
bool OIVOrderedSetsEqual(const OIVAccountIDOrderedSet& a, const OIVAccountIDOrderedSet& b);
// Drops nulls and later duplicates.
OIVAccountIDOrderedSet OIVOrderedSetMake(const std::vector<EUKAccountIDRef>& ids);
std::string OIVOrderedSetDescription(const OIVAccountIDOrderedSet& set);

// Archiving account ids of every registered class: {"$class": name, fields}.
// EUKTumoAccountID and EUKNoAccountID are known; other classes register a
// matcher (does this id belong to the class?) and a decoder.
struct OIVAccountIDClass {
  std::string className;
  std::function<bool(const EUKAccountID&)> matches;
  std::function<EUKAccountIDRef(const Json::Value& archive)> decode;
};
void OIVRegisterAccountIDClass(OIVAccountIDClass accountIDClass);
// Archives written under |oldClassName| decode as |currentClassName|.
void OIVRegisterAccountIDClassName(const std::string& oldClassName, const std::string& currentClassName);

// Empty (null) value for an id of no registered class.
std::optional<Json::Value> OIVArchiveAccountIDValue(const EUKAccountID& accountID);
// nullptr for an unknown class or malformed fields.
EUKAccountIDRef OIVUnarchiveAccountIDValue(const Json::Value& archive);

// An ordered set as a JSON array of archived ids. Decoding fails (nullopt)
// on anything but an array of decodable ids.
std::optional<Json::Value> OIVArchiveAccountIDSet(const OIVAccountIDOrderedSet& set);
std::optional<OIVAccountIDOrderedSet> OIVUnarchiveAccountIDSet(const Json::Value& archive);
