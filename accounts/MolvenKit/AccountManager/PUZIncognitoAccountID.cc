#include "accounts/MolvenKit/AccountManager/PUZIncognitoAccountID.h"

#include <json/json.h>

#include <cstdio>
#include <functional>
#include <random>

namespace {
constexpr char kSessionIDKey[] = "kPUZIncognitoAccountIDSessionIDKey";
constexpr char kPreviousKey[] = "kPUZIncognitoPreviousForegroundAccountIDKey";

std::string newUUIDString() {
  static thread_local std::mt19937_64 engine(std::random_device{}());
  uint64_t high = engine(), low = engine();
  high = (high & 0xFFFFFFFFFFFF0FFFull) | 0x0000000000004000ull;  // version 4
  low = (low & 0x3FFFFFFFFFFFFFFFull) | 0x8000000000000000ull;    // variant 1
  char text[37];
  std::snprintf(text, sizeof text, "%08X-%04X-%04X-%04X-%012llX", static_cast<unsigned>(high >> 32),
                static_cast<unsigned>((high >> 16) & 0xFFFF), static_cast<unsigned>(high & 0xFFFF),
                static_cast<unsigned>(low >> 48), static_cast<unsigned long long>(low & 0xFFFFFFFFFFFFull));
  return text;
}
}  // namespace

PUZIncognitoAccountID::PUZIncognitoAccountID(PassKey, std::string sessionID, EUKAccountIDRef previous)
    : sessionID_(std::move(sessionID)),
      previousForegroundAccountID_(OIVIsIncognitoAccountID(previous.get()) ? nullptr : std::move(previous)) {}

std::shared_ptr<const PUZIncognitoAccountID> PUZIncognitoAccountID::accountIDWithPreviousForegroundAccountID(
    EUKAccountIDRef previousForegroundAccountID) {
  registerArchiveClass();
  return std::make_shared<const PUZIncognitoAccountID>(PassKey{}, newUUIDString(),
                                                       std::move(previousForegroundAccountID));
}

std::shared_ptr<const PUZIncognitoAccountID> PUZIncognitoAccountID::initWithCoder(const Json::Value& archive) {
  if (!archive.isObject() || !archive[kSessionIDKey].isString()) return nullptr;
  EUKAccountIDRef previous;
  if (archive.isMember(kPreviousKey)) previous = OIVUnarchiveAccountIDValue(archive[kPreviousKey]);
  return std::make_shared<const PUZIncognitoAccountID>(PassKey{}, archive[kSessionIDKey].asString(),
                                                       std::move(previous));
}

void PUZIncognitoAccountID::registerArchiveClass() {
  static const bool registered = [] {
    OIVRegisterAccountIDClass(
        {"PUZIncognitoAccountID",
         [](const EUKAccountID& id) { return dynamic_cast<const PUZIncognitoAccountID*>(&id) != nullptr; },
         [](const Json::Value& archive) -> EUKAccountIDRef { return initWithCoder(archive); }});
    return true;
  }();
  (void)registered;
}

bool PUZIncognitoAccountID::isEqual(const SRLScopeTag& other) const {
  if (&other == this) return true;
  auto* incognito = dynamic_cast<const PUZIncognitoAccountID*>(&other);
  return incognito && incognito->sessionID_ == sessionID_ &&
         OIVAccountIDsEqual(incognito->previousForegroundAccountID_, previousForegroundAccountID_);
}

std::size_t PUZIncognitoAccountID::hash() const {
  return std::hash<std::string>{}(sessionID_) + (previousForegroundAccountID_ ? previousForegroundAccountID_->hash() : 0);
}

std::string PUZIncognitoAccountID::description() const { return "Incognito AccountID with SessionID:" + sessionID_; }

std::shared_ptr<const SRLScopeTag> PUZIncognitoAccountID::copy() const {
  if (auto self = weak_from_this().lock()) return self;
  return std::make_shared<const PUZIncognitoAccountID>(PassKey{}, sessionID_, previousForegroundAccountID_);
}

void PUZIncognitoAccountID::encodeWithCoder(Json::Value& archive) const {
  archive[kSessionIDKey] = sessionID_;
  if (previousForegroundAccountID_) {
    if (auto previous = OIVArchiveAccountIDValue(*previousForegroundAccountID_)) archive[kPreviousKey] = *previous;
  }
}
