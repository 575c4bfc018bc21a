#pragma once

// The profile model of the shared profile screen: who a person is
// (OIVProfileIdentity), what is known of them (OIVProfile, built by
// OIVProfileBuilder), and the contact value handed to people features.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/dispatch/DispatchQueue.h"

enum OIVProfileIdentityType : int64_t {
  OIVProfileIdentityTypeTumoId = 2,
  OIVProfileIdentityTypePhoneNumber = 4,
  OIVProfileIdentityTypeEmail = 5,
  OIVProfileIdentityTypeVanityId = 6,
};

// A people-lookup id: id type 1 e-mail, 2 account-system id.
struct PILLookupId {
  int64_t idType = 0;
  std::string value;
  bool operator==(const PILLookupId&) const = default;
};

class OIVProfileIdentity {
 public:
  using Ref = std::shared_ptr<const OIVProfileIdentity>;
  // nullptr after a programming error when |identifier| is missing.
  static Ref create(std::optional<std::string> identifier, int64_t identityType);
  static Ref withEmail(std::optional<std::string> email) { return create(std::move(email), OIVProfileIdentityTypeEmail); }
  static Ref withTumoId(std::optional<std::string> id) { return create(std::move(id), OIVProfileIdentityTypeTumoId); }
  static Ref withPhoneNumber(std::optional<std::string> number) {
    return create(std::move(number), OIVProfileIdentityTypePhoneNumber);
  }
  static Ref withVanityId(std::optional<std::string> id) { return create(std::move(id), OIVProfileIdentityTypeVanityId); }

  const std::string& identifier() const { return identifier_; }
  int64_t identityType() const { return identityType_; }
  std::optional<PILLookupId> pst_asPILLookupID() const;
  bool isEqual(const OIVProfileIdentity& other) const;
  size_t hash() const;

  OIVProfileIdentity(std::string identifier, int64_t identityType)
      : identifier_(std::move(identifier)), identityType_(identityType) {}

 private:
  std::string identifier_;
  int64_t identityType_;
};

// One item of a profile's data, stored under its key.
class OIVProfileDataItem {
 public:
  virtual ~OIVProfileDataItem() = default;
  virtual std::string key() const = 0;
  virtual bool isEqual(const OIVProfileDataItem& other) const = 0;
  virtual size_t hash() const = 0;
};
using OIVProfileDataItemRef = std::shared_ptr<const OIVProfileDataItem>;
using OIVProfileDataMap = std::map<std::string, OIVProfileDataItemRef>;

class OIVProfileBuilder;

class OIVProfile {
 public:
  using Ref = std::shared_ptr<const OIVProfile>;

  const OIVProfileIdentity::Ref& identity() const { return identity_; }
  const OIVProfileDataMap& profileDataMap() const { return profileDataMap_; }
  // Seconds since 2001-01-01 (UTC), set at creation.
  double creationTimestamp() const { return creationTimestamp_; }
  OIVProfileDataItemRef dataForKey(const std::string& key) const;
  std::shared_ptr<OIVProfileBuilder> toBuilder() const;
  bool isEqual(const OIVProfile& other) const;
  size_t hash() const;

 private:
  friend class OIVProfileBuilder;
  OIVProfile() = default;
  OIVProfileIdentity::Ref identity_;
  OIVProfileDataMap profileDataMap_;
  double creationTimestamp_ = 0;
};

class OIVProfileBuilder {
 public:
  OIVProfileBuilder();
  // Stores |item| under its key; a later item of the same key replaces it.
  void addData(const OIVProfileDataItemRef& item);
  // nullptr after a programming error without an identity.
  OIVProfile::Ref build();

  OIVProfileIdentity::Ref identity() const;
  void setIdentity(OIVProfileIdentity::Ref identity);
  OIVProfileDataMap profileDataMap() const;
  void setProfileDataMap(OIVProfileDataMap map);

 private:
  const platform::dispatch::QueuePtr dataAccessQueue_;
  OIVProfileIdentity::Ref identity_;
  OIVProfileDataMap profileDataMap_;
};

// The contact a meeting hands to people features.
class PSTVoskContact {
 public:
  PSTVoskContact(std::string obfuscatedTumoId, std::string name, std::string email)
      : obfuscatedTumoId_(std::move(obfuscatedTumoId)), displayName_(std::move(name)), email_(std::move(email)) {}
  const std::string& obfuscatedTumoId() const { return obfuscatedTumoId_; }
  const std::string& displayName() const { return displayName_; }
  const std::string& email() const { return email_; }

 private:
  std::string obfuscatedTumoId_;
  std::string displayName_;
  std::string email_;
};
