#include "accounts/core/Accounts/OIVAccount.h"

#include <json/json.h>

#include <functional>

#include "accounts/core/Accounts/OIVAccountIDKinds.h"
#include "app/Logging/OIVErrorHandler.h"

namespace {

constexpr char kAccountIDKey[] = "account_id";
constexpr char kDisplayNameKey[] = "display_name";
constexpr char kAttributesKey[] = "attributes";
constexpr char kOlderRootKey[] = "$root";

// A stored name that is not a string, or not UTF-8 (it would be archived
// altered), reads as empty.
std::string storedDisplayName(const Json::Value& value) {
  if (!value.isString() || !platform::storage::isValidUTF8(value.asString())) return std::string();
  return value.asString();
}

std::optional<std::string> stringAttribute(const OIVAttributes& attributes, const char* key) {
  auto it = attributes.find(key);
  if (it == attributes.end()) return std::nullopt;
  if (const std::string* s = it->second.asString()) return *s;
  return std::nullopt;
}

uint64_t unsignedAttribute(const OIVAttributes& attributes, const char* key) {
  auto it = attributes.find(key);
  if (it == attributes.end()) return 0;
  if (auto i = it->second.asInteger()) return static_cast<uint64_t>(*i);
  if (auto b = it->second.asBool()) return *b ? 1 : 0;
  // A real past 2^64 has no conversion (undefined behaviour): 0, as for a
  // negative one.
  if (auto r = it->second.asReal()) return *r > 0 && *r < 0x1p64 ? static_cast<uint64_t>(*r) : 0;
  return 0;
}

OIVImageRef imageFrom(const OIVTransientAttributes& transient, const char* providerKey, const char* imageKey) {
  auto provider = transient.find(providerKey);
  if (provider != transient.end()) {
    if (auto* p = std::get_if<OIVImageProviderRef>(&provider->second); p && *p) return (*p)->get();
  }
  auto image = transient.find(imageKey);
  if (image != transient.end()) {
    if (auto* i = std::get_if<OIVImageRef>(&image->second)) return *i;
  }
  return nullptr;
}

std::optional<Json::Value> toJson(const OIVAttributes& attributes) {
  std::string text = platform::storage::encodePropertyJson(platform::storage::PropertyValue(
      platform::storage::PropertyDictionary(attributes.begin(), attributes.end())));
  Json::CharReaderBuilder builder;
  std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  Json::Value value;
  std::string errors;
  try {
    if (!reader->parse(text.data(), text.data() + text.size(), &value, &errors)) return std::nullopt;
  } catch (const std::exception&) {
    // The reader throws when nesting passes its stack limit.
    return std::nullopt;
  }
  return value;
}

std::optional<OIVAttributes> attributesFromJson(const Json::Value& value) {
  if (!value.isObject()) return std::nullopt;
  Json::StreamWriterBuilder writer;
  writer["indentation"] = "";
  auto decoded = platform::storage::decodePropertyJson(Json::writeString(writer, value));
  if (!decoded) return std::nullopt;
  const auto* dict = decoded->asDictionary();
  if (!dict) return std::nullopt;
  return OIVAttributes(dict->begin(), dict->end());
}

std::string describe(const OIVAttributes& attributes) {
  std::string out = "{";
  for (const auto& [key, value] : attributes) {
    out += " " + key + " = " + platform::storage::encodePropertyJson(value) + ";";
  }
  return out + " }";
}

std::string describe(const OIVTransientAttributes& attributes) {
  std::string out = "{";
  for (const auto& [key, value] : attributes) {
    out += " " + key + (std::holds_alternative<OIVImageRef>(value) ? " = <image>;" : " = <provider>;");
  }
  return out + " }";
}

std::size_t hashOf(const OIVAttributes& attributes) {
  std::size_t h = attributes.size();
  for (const auto& [key, value] : attributes) {
    h = h * 31 + std::hash<std::string>{}(key) + std::hash<std::string>{}(platform::storage::encodePropertyJson(value));
  }
  return h;
}

std::size_t hashOf(const OIVTransientAttributes& attributes) {
  std::size_t h = attributes.size();
  for (const auto& [key, value] : attributes) h = h * 31 + std::hash<std::string>{}(key);
  return h;
}

}  // namespace

OIVAccount::OIVAccount(PassKey, EUKAccountIDRef accountId, std::optional<std::string> displayName, OIVAttributes attributes,
                       OIVTransientAttributes transientAttributes)
    : accountId_(std::move(accountId)),
      displayName_(std::move(displayName)),
      attributes_(std::move(attributes)),
      transientAttributes_(std::move(transientAttributes)) {}

OIVAccountRef OIVAccount::create(EUKAccountIDRef accountId, std::optional<std::string> displayName,
                                 std::optional<OIVAttributes> attributes,
                                 std::optional<OIVTransientAttributes> transientAttributes) {
  if (!accountId) {
    OIV_REPORT_ERROR("accountId should not be nil");
    return nullptr;
  }
  return std::make_shared<const OIVAccount>(PassKey{}, std::move(accountId), std::move(displayName),
                                            attributes ? std::move(*attributes) : OIVAttributes{},
                                            transientAttributes ? std::move(*transientAttributes)
                                                                : OIVTransientAttributes{});
}

OIVAccountRef OIVAccount::placeholder(EUKAccountIDRef accountId) { return create(std::move(accountId), std::string()); }

std::optional<std::string> OIVAccount::emailAddress() const { return stringAttribute(attributes_, kOIVAccountEmailAddressKey); }
std::optional<std::string> OIVAccount::avatarURL() const { return stringAttribute(attributes_, kOIVAccountAvatarURLKey); }
std::optional<std::string> OIVAccount::coverImageURL() const {
  return stringAttribute(attributes_, kOIVAccountCoverPhotoURLKey);
}
uint64_t OIVAccount::userType() const { return unsignedAttribute(attributes_, kOIVAccountUserTypeKey); }
std::optional<std::string> OIVAccount::domainName() const { return stringAttribute(attributes_, kOIVAccountDomainNameKey); }
bool OIVAccount::isChild() const { return unsignedAttribute(attributes_, kOIVAccountIsChildKey) != 0; }
uint64_t OIVAccount::userGender() const { return unsignedAttribute(attributes_, kOIVAccountUserGenderKey); }
uint64_t OIVAccount::domainRestriction() const { return unsignedAttribute(attributes_, kOIVAccountDomainRestrictionKey); }
OIVImageRef OIVAccount::avatarImage() const {
  return imageFrom(transientAttributes_, kOIVAccountAvatarImageProviderKey, kOIVAccountAvatarImageKey);
}
OIVImageRef OIVAccount::coverImage() const {
  return imageFrom(transientAttributes_, kOIVAccountCoverImageProviderKey, kOIVAccountCoverImageKey);
}

OIVAccountBuilder OIVAccount::toBuilder() const { return OIVAccountBuilder(*this); }
OIVSSOAccountBuilder OIVAccount::toSSOAccountBuilder() const { return OIVSSOAccountBuilder(*this); }
OIVZPlusAccountBuilder OIVAccount::toZPlusAccountBuilder() const { return OIVZPlusAccountBuilder(*this); }

OIVAccountRef OIVAccount::updateWithAccount(const OIVAccountRef& account) const {
  if (!account) {
    OIV_REPORT_ERROR("updateWithAccount: => |account| should not be nil");
    return shared_from_this();
  }
  OIVAccountBuilder builder = toBuilder();
  builder.setAccountId(account->accountId());
  builder.setDisplayName(account->displayName());
  for (const auto& [key, value] : account->attributes()) builder.setAttribute(value, key);
  for (const auto& [key, value] : account->transientAttributes()) builder.setTransientAttribute(value, key);
  return builder.build();
}

bool OIVAccount::isEqual(const OIVAccount& other) const {
  if (&other == this) return true;
  return OIVAccountIDsEqual(accountId_, other.accountId_) && displayName_ == other.displayName_ &&
         attributes_ == other.attributes_ && transientAttributes_ == other.transientAttributes_;
}

std::size_t OIVAccount::hash() const {
  return (accountId_ ? accountId_->hash() : 0) ^ (displayName_ ? std::hash<std::string>{}(*displayName_) : 0) ^
         hashOf(attributes_) ^ hashOf(transientAttributes_);
}

std::string OIVAccount::description() const {
  return "Account: {\n\tid: " + (accountId_ ? accountId_->description() : std::string("(null)")) +
         "\n\tname: " + displayName_.value_or("(null)") + "\n\tattributes: " + describe(attributes_) +
         "\n\ttransient: " + describe(transientAttributes_) + "\n}\n";
}

void OIVAccount::encodeWithCoder(Json::Value& archive) const {
  if (accountId_) {
    if (auto id = OIVArchiveAccountIDValue(*accountId_)) archive[kAccountIDKey] = *id;
  }
  if (displayName_) archive[kDisplayNameKey] = *displayName_;
  if (auto attributes = toJson(attributes_)) archive[kAttributesKey] = *attributes;
}

OIVAccountRef OIVAccount::initWithCoder(const Json::Value& archive) {
  if (!archive.isObject()) return nullptr;
  if (archive.isMember(kAccountIDKey) || archive.isMember(kDisplayNameKey) || archive.isMember(kAttributesKey)) {
    EUKAccountIDRef id = OIVUnarchiveAccountIDValue(archive[kAccountIDKey]);
    if (!id) return nullptr;
    std::string name = storedDisplayName(archive[kDisplayNameKey]);
    OIVAttributes attributes;
    if (archive.isMember(kAttributesKey)) {
      auto decoded = attributesFromJson(archive[kAttributesKey]);
      if (!decoded) return nullptr;
      attributes = std::move(*decoded);
    }
    return create(std::move(id), std::move(name), std::move(attributes));
  }
  // The older form: one root dictionary whose attributes still hold images.
  const Json::Value& root = archive[kOlderRootKey];
  if (!root.isObject()) return nullptr;
  EUKAccountIDRef id = OIVUnarchiveAccountIDValue(root[kAccountIDKey]);
  if (!id) return nullptr;
  std::string name = storedDisplayName(root[kDisplayNameKey]);
  OIVAttributes attributes;
  if (root.isMember(kAttributesKey)) {
    auto decoded = attributesFromJson(root[kAttributesKey]);
    if (!decoded) return nullptr;
    attributes = std::move(*decoded);
  }
  OIVTransientAttributes transient;
  for (const char* key : {kOIVAccountAvatarImageKey, kOIVAccountCoverImageKey}) {
    auto it = attributes.find(key);
    if (it == attributes.end()) continue;
    if (const std::string* assetName = it->second.asString()) {
      if (auto image = platform::ui::Image::named(*assetName)) transient[key] = image;
    }
    attributes.erase(it);
  }
  return create(std::move(id), std::move(name), std::move(attributes), std::move(transient));
}

bool OIVAccountsEqual(const OIVAccountRef& a, const OIVAccountRef& b) {
  if (a == b) return true;
  if (!a || !b) return false;
  return a->isEqual(*b);
}

// ---- OIVAccountBuilder ----

OIVAccountBuilder::OIVAccountBuilder(EUKAccountIDRef accountId, std::optional<std::string> displayName,
                                     std::optional<OIVAttributes> attributes,
                                     std::optional<OIVTransientAttributes> transientAttributes)
    : accountId_(std::move(accountId)),
      displayName_(std::move(displayName)),
      attributes_(attributes ? std::move(*attributes) : OIVAttributes{}),
      transientAttributes_(transientAttributes ? std::move(*transientAttributes) : OIVTransientAttributes{}) {}

OIVAccountBuilder::OIVAccountBuilder(const OIVAccount& account)
    : OIVAccountBuilder(account.accountId(), account.displayName(), account.attributes(),
                        account.transientAttributes()) {}

void OIVAccountBuilder::setAttributes(const std::optional<OIVAttributes>& attributes) {
  if (!attributes) {
    OIV_REPORT_ERROR("|attributes| should not be nil");
    return;
  }
  attributes_ = *attributes;
}

void OIVAccountBuilder::setTransientAttributes(const std::optional<OIVTransientAttributes>& transientAttributes) {
  if (!transientAttributes) {
    OIV_REPORT_ERROR("|transientAttributes| should not be nil");
    return;
  }
  transientAttributes_ = *transientAttributes;
}

void OIVAccountBuilder::setAttribute(const OIVAttributeValue& value, const std::optional<std::string>& key) {
  if (!key) {
    OIV_REPORT_ERROR("|key| should not be nil");
    return;
  }
  if (value.isNull()) {
    OIV_REPORT_ERROR("|value| should not be nil");
    return;
  }
  attributes_[*key] = value;
}

void OIVAccountBuilder::setTransientAttribute(const std::optional<OIVTransientValue>& value,
                                              const std::optional<std::string>& key) {
  if (!key) {
    OIV_REPORT_ERROR("|key| should not be nil");
    return;
  }
  if (!value) {
    OIV_REPORT_ERROR("|value| should not be nil");
    return;
  }
  transientAttributes_[*key] = *value;
}

void OIVAccountBuilder::removeAttributeForKey(const std::optional<std::string>& key) {
  if (!key) {
    OIV_REPORT_ERROR("|key| should not be nil");
    return;
  }
  attributes_.erase(*key);
}

void OIVAccountBuilder::removeTransientAttributeForKey(const std::optional<std::string>& key) {
  if (!key) {
    OIV_REPORT_ERROR("|key| should not be nil");
    return;
  }
  transientAttributes_.erase(*key);
}

OIVAccountRef OIVAccountBuilder::build() {
  return OIVAccount::create(accountId_, displayName_, attributes_, transientAttributes_);
}

// ---- OIVSSOAccountBuilder ----

namespace {
template <typename T>
std::optional<OIVTransientValue> transientEntry(const OIVTransientAttributes& transient, const char* key) {
  auto it = transient.find(key);
  if (it == transient.end()) return std::nullopt;
  if (auto* value = std::get_if<T>(&it->second)) return OIVTransientValue(*value);
  return std::nullopt;
}
template <typename T>
T transientAs(const OIVTransientAttributes& transient, const char* key) {
  auto entry = transientEntry<T>(transient, key);
  return entry ? std::get<T>(*entry) : T{};
}
template <typename T>
std::optional<OIVTransientValue> optionalTransient(const T& value) {
  if (!value) return std::nullopt;
  return OIVTransientValue(value);
}
std::optional<OIVAttributeValue> optionalString(const std::optional<std::string>& value) {
  if (!value) return std::nullopt;
  return OIVAttributeValue(*value);
}
OIVAttributeValue unsignedNumber(uint64_t value) { return OIVAttributeValue(static_cast<long long>(value)); }
}  // namespace

OIVSSOAccountBuilder::OIVSSOAccountBuilder(const OIVAccount& account) : OIVAccountBuilder(account) {
  readSSOFields(account);
}

OIVSSOAccountBuilder OIVSSOAccountBuilder::fromBuilder(OIVAccountBuilder builder) {
  OIVAccountRef account = builder.build();
  if (!account) return OIVSSOAccountBuilder();
  return OIVSSOAccountBuilder(*account);
}

void OIVSSOAccountBuilder::readSSOFields(const OIVAccount& account) {
  userType = account.userType();
  emailAddress = account.emailAddress();
  avatarURL = account.avatarURL();
  coverImageURL = account.coverImageURL();
  const auto& transient = account.transientAttributes();
  avatarImage = transientAs<OIVImageRef>(transient, kOIVAccountAvatarImageKey);
  coverImage = transientAs<OIVImageRef>(transient, kOIVAccountCoverImageKey);
  avatarImageProvider = transientAs<OIVImageProviderRef>(transient, kOIVAccountAvatarImageProviderKey);
  coverImageProvider = transientAs<OIVImageProviderRef>(transient, kOIVAccountCoverImageProviderKey);
}

void OIVSSOAccountBuilder::setOrRemoveAttributeIfNil(const std::optional<OIVAttributeValue>& value,
                                                     const std::string& key, bool transient) {
  if (transient) {
    // Attribute values are never images; a transient entry is removed.
    removeTransientAttributeForKey(key);
    return;
  }
  if (value && !value->isNull()) {
    setAttribute(*value, key);
  } else {
    removeAttributeForKey(key);
  }
}

void OIVSSOAccountBuilder::setOrRemoveTransientAttributeIfNil(const std::optional<OIVTransientValue>& value,
                                                              const std::string& key) {
  if (value) {
    setTransientAttribute(value, key);
  } else {
    removeTransientAttributeForKey(key);
  }
}

void OIVSSOAccountBuilder::writeSSOFields() {
  setOrRemoveAttributeIfNil(optionalString(emailAddress), kOIVAccountEmailAddressKey, false);
  setOrRemoveAttributeIfNil(optionalString(avatarURL), kOIVAccountAvatarURLKey, false);
  setOrRemoveAttributeIfNil(optionalString(coverImageURL), kOIVAccountCoverPhotoURLKey, false);
  setAttribute(unsignedNumber(userType), std::string(kOIVAccountUserTypeKey));
  setOrRemoveTransientAttributeIfNil(optionalTransient(avatarImage), kOIVAccountAvatarImageKey);
  setOrRemoveTransientAttributeIfNil(optionalTransient(coverImage), kOIVAccountCoverImageKey);
  setOrRemoveTransientAttributeIfNil(optionalTransient(avatarImageProvider), kOIVAccountAvatarImageProviderKey);
  setOrRemoveTransientAttributeIfNil(optionalTransient(coverImageProvider), kOIVAccountCoverImageProviderKey);
}

OIVAccountRef OIVSSOAccountBuilder::build() {
  writeSSOFields();
  return OIVAccountBuilder::build();
}

// ---- OIVZPlusAccountBuilder ----

OIVZPlusAccountBuilder::OIVZPlusAccountBuilder(const OIVAccount& account) : OIVSSOAccountBuilder(account) {
  domainName = account.domainName();
  isChild = account.isChild();
  userGender = account.userGender();
  domainRestriction = account.domainRestriction();
}

OIVZPlusAccountBuilder OIVZPlusAccountBuilder::fromBuilder(OIVAccountBuilder builder) {
  OIVAccountRef account = builder.build();
  if (!account) return OIVZPlusAccountBuilder();
  return OIVZPlusAccountBuilder(*account);
}

void OIVZPlusAccountBuilder::setOrRemoveAttributeIfNil(const std::optional<OIVAttributeValue>& value,
                                                       const std::string& key) {
  OIVSSOAccountBuilder::setOrRemoveAttributeIfNil(value, key, false);
}

OIVAccountRef OIVZPlusAccountBuilder::build() {
  setOrRemoveAttributeIfNil(optionalString(domainName), kOIVAccountDomainNameKey);
  setAttribute(unsignedNumber(userGender), std::string(kOIVAccountUserGenderKey));
  setAttribute(OIVAttributeValue(isChild), std::string(kOIVAccountIsChildKey));
  setAttribute(unsignedNumber(domainRestriction), std::string(kOIVAccountDomainRestrictionKey));
  return OIVSSOAccountBuilder::build();
}
