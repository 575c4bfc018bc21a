#include "orvandakit/Services/UserPermissionService/MASUser.h"

#include <json/json.h>

#include <exception>
#include <memory>

#include "platform/storage/PropertyValue.h"

namespace {

bool readBool(const Json::Value& object, const char* key, bool& out) {
  const Json::Value* value = object.find(key, key + std::char_traits<char>::length(key));
  if (!value || !value->isBool()) return false;
  out = value->asBool();
  return true;
}

// Text that is not UTF-8 does not decode: the encoder would write it back
// altered.
bool readString(const Json::Value& object, const char* key, std::string& out) {
  const Json::Value* value = object.find(key, key + std::char_traits<char>::length(key));
  if (!value || !value->isString() || !platform::storage::isValidUTF8(value->asString())) return false;
  out = value->asString();
  return true;
}

// Raw values 0...2 of the record's enumerations; nothing else decodes.
template <typename Enum>
bool readEnum(const Json::Value& object, const char* key, Enum& out) {
  const Json::Value* value = object.find(key, key + std::char_traits<char>::length(key));
  if (!value || !(value->type() == Json::intValue || value->type() == Json::uintValue)) return false;
  if (!value->isInt64()) return false;
  const int64_t raw = value->asInt64();
  if (raw < 0 || raw > 2) return false;
  out = static_cast<Enum>(raw);
  return true;
}

}  // namespace

std::string MASUser::OrganizationBackground::description() const {
  return "Organization Background: [" + id + "] " + label + " - " + wunkTemplateUri;
}

MASUser::MASUser(bool mayCreateMeetingSpace, bool maySendToRoom, bool mayCreateMeetingDevice, bool maySendRingInvites,
                 bool mayUseAlias, bool mayOptInForEmailUpdates, bool mayBeIncludedInAbuseRecordings,
                 LogUploadPolicy logUploadPolicy, CloudDenoiserPolicy cloudDenoiserPolicy, UpgradePath upgradePath,
                 std::vector<OrganizationBackground> organizationBackgrounds,
                 CSEIdentityProviderFallback cseIdentityProviderFallback, bool mayShowNewVoskAppPromo)
    : mayCreateMeetingSpace_(mayCreateMeetingSpace),
      maySendRingInvites_(maySendRingInvites),
      maySendToRoom_(maySendToRoom),
      mayCreateMeetingDevice_(mayCreateMeetingDevice),
      mayUseAlias_(mayUseAlias),
      mayOptInForEmailUpdates_(mayOptInForEmailUpdates),
      mayBeIncludedInAbuseRecordings_(mayBeIncludedInAbuseRecordings),
      logUploadPolicy_(logUploadPolicy),
      cloudDenoiserPolicy_(cloudDenoiserPolicy),
      upgradePath_(upgradePath),
      organizationBackgrounds_(std::move(organizationBackgrounds)),
      cseIdentityProviderFallback_(std::move(cseIdentityProviderFallback)),
      mayShowNewVoskAppPromo_(mayShowNewVoskAppPromo) {}

std::string MASUser::encodeJSON() const {
  Json::Value root(Json::objectValue);
  root["mayCreateMeetingSpace"] = mayCreateMeetingSpace_;
  root["maySendRingInvites"] = maySendRingInvites_;
  root["maySendToRoom"] = maySendToRoom_;
  root["mayCreateMeetingDevice"] = mayCreateMeetingDevice_;
  root["mayUseAlias"] = mayUseAlias_;
  root["mayOptInForEmailUpdates"] = mayOptInForEmailUpdates_;
  root["mayBeIncludedInAbuseRecordings"] = mayBeIncludedInAbuseRecordings_;
  root["logUploadPolicy"] = static_cast<Json::Int64>(logUploadPolicy_);
  root["cloudDenoiserPolicy"] = static_cast<Json::Int64>(cloudDenoiserPolicy_);
  root["upgradePath"] = static_cast<Json::Int64>(upgradePath_);
  Json::Value backgrounds(Json::arrayValue);
  for (const auto& background : organizationBackgrounds_) {
    Json::Value entry(Json::objectValue);
    entry["id"] = background.id;
    entry["wunkTemplateUri"] = background.wunkTemplateUri;
    entry["label"] = background.label;
    backgrounds.append(std::move(entry));
  }
  root["organizationBackgrounds"] = std::move(backgrounds);
  Json::Value fallback(Json::objectValue);
  fallback["displayName"] = cseIdentityProviderFallback_.displayName;
  fallback["discoveryUri"] = cseIdentityProviderFallback_.discoveryUri;
  fallback["clientID"] = cseIdentityProviderFallback_.clientID;
  if (cseIdentityProviderFallback_.nativeClientID) fallback["nativeClientID"] = *cseIdentityProviderFallback_.nativeClientID;
  root["cseIdentityProviderFallback"] = std::move(fallback);
  root["mayShowNewVoskAppPromo"] = mayShowNewVoskAppPromo_;

  Json::StreamWriterBuilder builder;
  builder["indentation"] = "";
  return Json::writeString(builder, root);
}

std::optional<MASUser> MASUser::decodeJSON(std::string_view json) {
  Json::CharReaderBuilder builder;
  builder["failIfExtra"] = true;
  builder["rejectDupKeys"] = true;
  std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  Json::Value root;
  std::string errors;
  try {
    if (!reader->parse(json.data(), json.data() + json.size(), &root, &errors) || !root.isObject()) return std::nullopt;
  } catch (const std::exception&) {
    // The reader throws when nesting passes its stack limit.
    return std::nullopt;
  }

  bool mayCreateMeetingSpace, maySendRingInvites, maySendToRoom, mayCreateMeetingDevice, mayUseAlias,
      mayOptInForEmailUpdates, mayBeIncludedInAbuseRecordings, mayShowNewVoskAppPromo;
  LogUploadPolicy logUploadPolicy;
  CloudDenoiserPolicy cloudDenoiserPolicy;
  UpgradePath upgradePath;
  if (!readBool(root, "mayCreateMeetingSpace", mayCreateMeetingSpace) ||
      !readBool(root, "maySendRingInvites", maySendRingInvites) || !readBool(root, "maySendToRoom", maySendToRoom) ||
      !readBool(root, "mayCreateMeetingDevice", mayCreateMeetingDevice) || !readBool(root, "mayUseAlias", mayUseAlias) ||
      !readBool(root, "mayOptInForEmailUpdates", mayOptInForEmailUpdates) ||
      !readBool(root, "mayBeIncludedInAbuseRecordings", mayBeIncludedInAbuseRecordings) ||
      !readBool(root, "mayShowNewVoskAppPromo", mayShowNewVoskAppPromo) ||
      !readEnum(root, "logUploadPolicy", logUploadPolicy) ||
      !readEnum(root, "cloudDenoiserPolicy", cloudDenoiserPolicy) || !readEnum(root, "upgradePath", upgradePath)) {
    return std::nullopt;
  }

  const Json::Value& backgroundsValue = root["organizationBackgrounds"];
  if (!backgroundsValue.isArray()) return std::nullopt;
  std::vector<OrganizationBackground> backgrounds;
  for (const Json::Value& entry : backgroundsValue) {
    if (!entry.isObject()) return std::nullopt;
    OrganizationBackground background;
    if (!readString(entry, "id", background.id) || !readString(entry, "wunkTemplateUri", background.wunkTemplateUri) ||
        !readString(entry, "label", background.label)) {
      return std::nullopt;
    }
    backgrounds.push_back(std::move(background));
  }

  const Json::Value& fallbackValue = root["cseIdentityProviderFallback"];
  if (!fallbackValue.isObject()) return std::nullopt;
  CSEIdentityProviderFallback fallback;
  if (!readString(fallbackValue, "displayName", fallback.displayName) ||
      !readString(fallbackValue, "discoveryUri", fallback.discoveryUri) ||
      !readString(fallbackValue, "clientID", fallback.clientID)) {
    return std::nullopt;
  }
  static constexpr char kNativeClientID[] = "nativeClientID";
  if (const Json::Value* native =
          fallbackValue.find(kNativeClientID, kNativeClientID + std::char_traits<char>::length(kNativeClientID))) {
    if (native->isString() && platform::storage::isValidUTF8(native->asString())) {
      fallback.nativeClientID = native->asString();
    } else if (!native->isNull()) {
      return std::nullopt;
    }
  }

  return MASUser(mayCreateMeetingSpace, maySendToRoom, mayCreateMeetingDevice, maySendRingInvites, mayUseAlias,
                 mayOptInForEmailUpdates, mayBeIncludedInAbuseRecordings, logUploadPolicy, cloudDenoiserPolicy,
                 upgradePath, std::move(backgrounds), std::move(fallback), mayShowNewVoskAppPromo);
}
