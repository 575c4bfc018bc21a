#pragma once

// The immutable account value passed around the whole app, and its builders.

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "app/ServiceRegistry/JEXProvider.h"
#include "app/Util/EUKAccountID.h"
#include "platform/storage/PropertyValue.h"
#include "platform/ui/Image.h"

namespace Json {
class Value;
}

// Persistent attributes: property-list values (strings, numbers, booleans).
using OIVAttributeValue = platform::storage::PropertyValue;
using OIVAttributes = std::map<std::string, OIVAttributeValue>;

// In-memory attributes: images and image providers, compared by identity.
using OIVImageRef = platform::ui::Image::Ptr;
using OIVImageProvider = JEXProvider<OIVImageRef>;
using OIVImageProviderRef = std::shared_ptr<OIVImageProvider>;
using OIVTransientValue = std::variant<OIVImageRef, OIVImageProviderRef>;
using OIVTransientAttributes = std::map<std::string, OIVTransientValue>;

// Attribute keys.
inline constexpr char kOIVAccountEmailAddressKey[] = "email_address";
inline constexpr char kOIVAccountAvatarURLKey[] = "avatar_url";
inline constexpr char kOIVAccountCoverPhotoURLKey[] = "cover_photo_url";
inline constexpr char kOIVAccountUserTypeKey[] = "user_type";
inline constexpr char kOIVAccountDomainNameKey[] = "domain_name";
inline constexpr char kOIVAccountIsChildKey[] = "is_child";
inline constexpr char kOIVAccountUserGenderKey[] = "user_gender";
inline constexpr char kOIVAccountDomainRestrictionKey[] = "domain_restriction";
inline constexpr char kOIVAccountAvatarImageKey[] = "avatar_image";
inline constexpr char kOIVAccountCoverImageKey[] = "cover_image";
inline constexpr char kOIVAccountAvatarImageProviderKey[] = "avatar_image_provider";
inline constexpr char kOIVAccountCoverImageProviderKey[] = "cover_image_provider";

class OIVAccount;
using OIVAccountRef = std::shared_ptr<const OIVAccount>;
class OIVAccountBuilder;
class OIVSSOAccountBuilder;
class OIVZPlusAccountBuilder;

class OIVAccount : public std::enable_shared_from_this<OIVAccount> {
  struct PassKey {};

 public:
  // The designated initialiser. A null id reports "accountId should not be
  // nil" and gives nullptr; absent dictionaries become empty ones.
  static OIVAccountRef create(EUKAccountIDRef accountId, std::optional<std::string> displayName,
                              std::optional<OIVAttributes> attributes = std::nullopt,
                              std::optional<OIVTransientAttributes> transientAttributes = std::nullopt);
  // The placeholder of an anonymous id (the empty string as display name).
  static OIVAccountRef placeholder(EUKAccountIDRef accountId);

  OIVAccount(PassKey, EUKAccountIDRef accountId, std::optional<std::string> displayName, OIVAttributes attributes,
             OIVTransientAttributes transientAttributes);

  const EUKAccountIDRef& accountId() const { return accountId_; }
  const std::optional<std::string>& displayName() const { return displayName_; }
  const OIVAttributes& attributes() const { return attributes_; }
  const OIVTransientAttributes& transientAttributes() const { return transientAttributes_; }

  // Typed attribute accessors (absent or of another type: nullopt / 0 / NO).
  std::optional<std::string> emailAddress() const;
  std::optional<std::string> avatarURL() const;
  std::optional<std::string> coverImageURL() const;
  uint64_t userType() const;
  std::optional<std::string> domainName() const;
  bool isChild() const;
  uint64_t userGender() const;
  uint64_t domainRestriction() const;
  // The provider's image when a provider is set, else the stored image.
  OIVImageRef avatarImage() const;
  OIVImageRef coverImage() const;

  // The account-info view of an account.
  const EUKAccountIDRef& accountID() const { return accountId_; }
  std::optional<std::string> displayPersonalIdentifier() const { return emailAddress(); }
  const std::optional<std::string>& displayFullName() const { return displayName_; }
  OIVImageRef displayImage() const { return avatarImage(); }

  OIVAccountBuilder toBuilder() const;
  OIVSSOAccountBuilder toSSOAccountBuilder() const;
  OIVZPlusAccountBuilder toZPlusAccountBuilder() const;

  // |account|'s id, name and attributes laid over this account's (keys only
  // here stay). A null argument reports and gives this account.
  OIVAccountRef updateWithAccount(const OIVAccountRef& account) const;

  bool isEqual(const OIVAccount& other) const;
  std::size_t hash() const;
  std::string description() const;
  OIVAccountRef copy() const { return shared_from_this(); }

  // Keyed coding: "account_id", "display_name" and "attributes"; transient
  // attributes are never written.
  void encodeWithCoder(Json::Value& archive) const;
  // The current form, or the older one (a root dictionary under "$root",
  // whose "avatar_image"/"cover_image" entries, asset names, move into the
  // transient attributes). nullptr when the id is missing or unreadable.
  static OIVAccountRef initWithCoder(const Json::Value& archive);

 private:
  EUKAccountIDRef accountId_;
  std::optional<std::string> displayName_;
  OIVAttributes attributes_;
  OIVTransientAttributes transientAttributes_;
};

inline bool operator==(const OIVAccount& a, const OIVAccount& b) { return a.isEqual(b); }
// Both null, or equal accounts.
bool OIVAccountsEqual(const OIVAccountRef& a, const OIVAccountRef& b);

// Mutable builder of accounts.
class OIVAccountBuilder {
 public:
  OIVAccountBuilder() = default;
  explicit OIVAccountBuilder(EUKAccountIDRef accountId, std::optional<std::string> displayName = std::nullopt,
                             std::optional<OIVAttributes> attributes = std::nullopt,
                             std::optional<OIVTransientAttributes> transientAttributes = std::nullopt);
  // initWithAccount:
  explicit OIVAccountBuilder(const OIVAccount& account);
  OIVAccountBuilder(const OIVAccountBuilder&) = default;  // initWithAccountBuilder:
  OIVAccountBuilder& operator=(const OIVAccountBuilder&) = default;
  virtual ~OIVAccountBuilder() = default;

  const EUKAccountIDRef& accountId() const { return accountId_; }
  void setAccountId(EUKAccountIDRef accountId) { accountId_ = std::move(accountId); }
  const std::optional<std::string>& displayName() const { return displayName_; }
  void setDisplayName(std::optional<std::string> displayName) { displayName_ = std::move(displayName); }
  OIVAttributes attributes() const { return attributes_; }
  OIVTransientAttributes transientAttributes() const { return transientAttributes_; }

  // An absent argument reports "|attributes| should not be nil" (or
  // "|transientAttributes| ...") and changes nothing.
  void setAttributes(const std::optional<OIVAttributes>& attributes);
  void setTransientAttributes(const std::optional<OIVTransientAttributes>& transientAttributes);
  // An absent key reports "|key| should not be nil"; an absent (null) value
  // "|value| should not be nil"; nothing is stored then.
  void setAttribute(const OIVAttributeValue& value, const std::optional<std::string>& key);
  void setTransientAttribute(const std::optional<OIVTransientValue>& value, const std::optional<std::string>& key);
  void removeAttributeForKey(const std::optional<std::string>& key);
  void removeTransientAttributeForKey(const std::optional<std::string>& key);

  // nullptr (after the report) when the id is absent.
  virtual OIVAccountRef build();

 protected:
  EUKAccountIDRef accountId_;
  std::optional<std::string> displayName_;
  OIVAttributes attributes_;
  OIVTransientAttributes transientAttributes_;
};

// Builder with the sign-on fields.
class OIVSSOAccountBuilder : public OIVAccountBuilder {
 public:
  using OIVAccountBuilder::OIVAccountBuilder;
  OIVSSOAccountBuilder() = default;
  explicit OIVSSOAccountBuilder(const OIVAccount& account);
  // initWithAccountBuilder: builds |builder| and reads the result.
  static OIVSSOAccountBuilder fromBuilder(OIVAccountBuilder builder);

  uint64_t userType = 0;
  std::optional<std::string> emailAddress;
  std::optional<std::string> avatarURL;
  std::optional<std::string> coverImageURL;
  OIVImageProviderRef avatarImageProvider;
  OIVImageProviderRef coverImageProvider;
  OIVImageRef avatarImage;
  OIVImageRef coverImage;

  void setOrRemoveAttributeIfNil(const std::optional<OIVAttributeValue>& value, const std::string& key,
                                 bool transient);
  void setOrRemoveTransientAttributeIfNil(const std::optional<OIVTransientValue>& value, const std::string& key);

  OIVAccountRef build() override;

 protected:
  void readSSOFields(const OIVAccount& account);
  void writeSSOFields();
};

// Builder with the consumer-account fields.
class OIVZPlusAccountBuilder : public OIVSSOAccountBuilder {
 public:
  OIVZPlusAccountBuilder() = default;
  explicit OIVZPlusAccountBuilder(const OIVAccount& account);
  static OIVZPlusAccountBuilder fromBuilder(OIVAccountBuilder builder);

  bool isChild = false;
  std::optional<std::string> domainName;
  uint64_t userGender = 0;
  uint64_t domainRestriction = 0;

  void setOrRemoveAttributeIfNil(const std::optional<OIVAttributeValue>& value, const std::string& key);

  OIVAccountRef build() override;
};
