#include "app/Util/EUKAccountID.h"

#include <json/json.h>

#include <functional>

#include "platform/storage/PropertyValue.h"
#include "platform/storage/StrictJson.h"

namespace {
constexpr char kTumoIDKey[] = "kEUKTumoAccountIDKey";
constexpr char kLegacyTumoIDKey[] = "tumoid";
constexpr char kClassKey[] = "$class";
}  // namespace

std::shared_ptr<const EUKTumoAccountID> EUKTumoAccountID::accountIDWithTumoID(std::string tumoID) {
  return std::make_shared<const EUKTumoAccountID>(std::move(tumoID));
}

std::shared_ptr<const EUKTumoAccountID> EUKTumoAccountID::initWithCoder(const Json::Value& archive) {
  if (!archive.isObject()) return nullptr;
  const char* key = archive.isMember(kLegacyTumoIDKey) ? kLegacyTumoIDKey : kTumoIDKey;
  const Json::Value& value = archive[key];
  // An id that is not UTF-8 would be archived as another id.
  if (!value.isString() || !platform::storage::isValidUTF8(value.asString())) return nullptr;
  return accountIDWithTumoID(value.asString());
}

bool EUKTumoAccountID::isEqual(const SRLScopeTag& other) const {
  if (&other == this) return true;
  auto* tumo = dynamic_cast<const EUKTumoAccountID*>(&other);
  return tumo && tumo->identifier() == identifier() && tumo->tumoID() == tumoID();
}

std::size_t EUKTumoAccountID::hash() const { return std::hash<std::string>{}(tumoID_) + 2657; }

std::string EUKTumoAccountID::description() const { return "TUMO AccountID: " + tumoID_; }

std::shared_ptr<const SRLScopeTag> EUKTumoAccountID::copy() const {
  if (auto self = weak_from_this().lock()) return self;
  return accountIDWithTumoID(tumoID_);
}

void EUKTumoAccountID::encodeWithCoder(Json::Value& archive) const { archive[kTumoIDKey] = tumoID_; }

std::shared_ptr<const EUKNoAccountID> EUKNoAccountID::sharedInstance() {
  static const std::shared_ptr<const EUKNoAccountID> instance(new EUKNoAccountID());
  return instance;
}

std::shared_ptr<const EUKNoAccountID> EUKNoAccountID::initWithCoder(const Json::Value&) { return sharedInstance(); }

const std::string& EUKNoAccountID::identifier() const {
  static const std::string kIdentifier = "NO_ACCOUNT";
  return kIdentifier;
}

bool EUKNoAccountID::isEqual(const SRLScopeTag& other) const {
  if (&other == this) return true;
  auto* none = dynamic_cast<const EUKNoAccountID*>(&other);
  return none && none->identifier() == identifier();
}

std::shared_ptr<const SRLScopeTag> EUKNoAccountID::copy() const { return sharedInstance(); }

void EUKNoAccountID::encodeWithCoder(Json::Value&) const {}

std::string EUKArchiveAccountID(const EUKAccountID& accountID) {
  Json::Value archive(Json::objectValue);
  accountID.encodeWithCoder(archive);
  archive[kClassKey] = accountID.isTumoAccountID() ? "EUKTumoAccountID" : "EUKNoAccountID";
  Json::StreamWriterBuilder builder;
  builder["indentation"] = "";
  return Json::writeString(builder, archive);
}

EUKAccountIDRef EUKUnarchiveAccountID(std::string_view text) {
  auto parsed = platform::storage::parseStrictJson(text);
  if (!parsed) return nullptr;
  const Json::Value& archive = *parsed;
  if (!archive.isObject() || !archive[kClassKey].isString()) return nullptr;
  std::string className = archive[kClassKey].asString();
  if (className == "EUKTumoAccountID") return EUKTumoAccountID::initWithCoder(archive);
  if (className == "EUKNoAccountID") return EUKNoAccountID::initWithCoder(archive);
  return nullptr;
}
