#include "accounts/Profile/OIVProfile.h"

#include <chrono>

#include "app/Logging/OIVErrorHandler.h"
#include "platform/dispatch/Clock.h"

namespace {

// 2001-01-01T00:00:00Z in Unix seconds.
constexpr double kReferenceDateUnixSeconds = 978307200.0;

}  // namespace

OIVProfileIdentity::Ref OIVProfileIdentity::create(std::optional<std::string> identifier, int64_t identityType) {
  if (!identifier) {
    OIV_REPORT_ERROR("OIVProfileIdentity objects cannot be constructed with a nil identity.");
    return nullptr;
  }
  return std::make_shared<const OIVProfileIdentity>(std::move(*identifier), identityType);
}

std::optional<PILLookupId> OIVProfileIdentity::pst_asPILLookupID() const {
  if (identityType_ == OIVProfileIdentityTypeEmail) return PILLookupId{1, identifier_};
  if (identityType_ == OIVProfileIdentityTypeTumoId) return PILLookupId{2, identifier_};
  return std::nullopt;
}

bool OIVProfileIdentity::isEqual(const OIVProfileIdentity& other) const {
  return identityType_ == other.identityType_ && identifier_ == other.identifier_;
}

size_t OIVProfileIdentity::hash() const {
  return std::hash<std::string>()(identifier_) ^ std::hash<int64_t>()(identityType_);
}

OIVProfileDataItemRef OIVProfile::dataForKey(const std::string& key) const {
  auto it = profileDataMap_.find(key);
  return it == profileDataMap_.end() ? nullptr : it->second;
}

std::shared_ptr<OIVProfileBuilder> OIVProfile::toBuilder() const {
  auto builder = std::make_shared<OIVProfileBuilder>();
  builder->setIdentity(identity_);
  builder->setProfileDataMap(profileDataMap_);
  return builder;
}

bool OIVProfile::isEqual(const OIVProfile& other) const {
  if (!identity_ || !other.identity_ || !identity_->isEqual(*other.identity_)) return identity_ == other.identity_;
  if (profileDataMap_.size() != other.profileDataMap_.size()) return false;
  for (const auto& [key, item] : profileDataMap_) {
    auto theirs = other.profileDataMap_.find(key);
    if (theirs == other.profileDataMap_.end()) return false;
    if (item != theirs->second && (!item || !theirs->second || !item->isEqual(*theirs->second))) return false;
  }
  return true;
}

size_t OIVProfile::hash() const {
  size_t hash = identity_ ? identity_->hash() : 0;
  for (const auto& [key, item] : profileDataMap_) hash ^= std::hash<std::string>()(key) ^ (item ? item->hash() : 0);
  return hash;
}

OIVProfileBuilder::OIVProfileBuilder()
    : dataAccessQueue_(platform::dispatch::DispatchQueue::createSerial("OIVProfile_data_access_queue")) {}

void OIVProfileBuilder::addData(const OIVProfileDataItemRef& item) {
  if (!item) return;
  dataAccessQueue_->sync([&] { profileDataMap_[item->key()] = item; });
}

OIVProfile::Ref OIVProfileBuilder::build() {
  if (!identity_) {
    OIV_REPORT_ERROR("Attempted to build a profile without an identity.");
    return nullptr;
  }
  auto profile = std::shared_ptr<OIVProfile>(new OIVProfile());
  auto since = std::chrono::duration<double>(platform::dispatch::clock().wallNow().time_since_epoch()).count();
  profile->creationTimestamp_ = since - kReferenceDateUnixSeconds;
  profile->identity_ = identity_;
  dataAccessQueue_->sync([&] { profile->profileDataMap_ = profileDataMap_; });
  return profile;
}

OIVProfileIdentity::Ref OIVProfileBuilder::identity() const { return identity_; }
void OIVProfileBuilder::setIdentity(OIVProfileIdentity::Ref identity) { identity_ = std::move(identity); }

OIVProfileDataMap OIVProfileBuilder::profileDataMap() const {
  OIVProfileDataMap copy;
  dataAccessQueue_->sync([&] { copy = profileDataMap_; });
  return copy;
}

void OIVProfileBuilder::setProfileDataMap(OIVProfileDataMap map) {
  dataAccessQueue_->sync([&] { profileDataMap_ = std::move(map); });
}
