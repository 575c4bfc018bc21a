#include "orvandakit/Services/InCall/CallID/TUOCallID.h"

#include <json/writer.h>

#include <functional>

#include "absl/strings/escaping.h"
#include "app/Logging/EUKLog.h"
#include "platform/storage/StrictJson.h"
#include "tolvaneskit/Call/BOJUtilities.h"

namespace {

constexpr char kClassKey[] = "$class";
constexpr char kClassName[] = "TUOCallIDImpl";
constexpr char kMetadataKey[] = "metadata";
constexpr char kUUIDKey[] = "uuid";
constexpr char kIdentifierKey[] = "identifier";
constexpr char kParticipantLogIDKey[] = "participantLogID";

std::string chooseParticipantLogID(const ConferenceIdentifier& identifier) {
  if (auto* ring = std::get_if<ConferenceIdentifier::IncomingRing>(&identifier.value())) {
    if (!ring->inviteeEndpointID.empty()) return ring->inviteeEndpointID;
  }
  return "qem_ios_" + BOJCreateParticipantLogID();
}

std::string compactJson(const Json::Value& value) {
  Json::StreamWriterBuilder builder;
  builder["indentation"] = "";
  return Json::writeString(builder, value);
}

}  // namespace

CallMetadata::CallMetadata(MeetingUUID uuid, ConferenceIdentifier identifier)
    : uuid_(std::move(uuid)), identifier_(std::move(identifier)), participantLogID_(chooseParticipantLogID(identifier_)) {}

CallMetadata::CallMetadata(MeetingUUID uuid, ConferenceIdentifier identifier, std::string participantLogID)
    : uuid_(std::move(uuid)), identifier_(std::move(identifier)), participantLogID_(std::move(participantLogID)) {}

bool CallMetadata::operator==(const CallMetadata& other) const {
  return uuid_ == other.uuid_ && identifier_ == other.identifier_;
}

Json::Value CallMetadata::toJson() const {
  Json::Value json(Json::objectValue);
  json[kUUIDKey] = uuid_.toString();
  json[kIdentifierKey] = identifier_.toJson();
  json[kParticipantLogIDKey] = participantLogID_;
  return json;
}

absl::StatusOr<CallMetadata> CallMetadata::fromJson(const Json::Value& json) {
  if (!json.isObject()) return absl::InvalidArgumentError("CallMetadata: not a JSON object");
  const Json::Value& uuidValue = json[kUUIDKey];
  if (!uuidValue.isString()) return absl::InvalidArgumentError("CallMetadata: missing or invalid key \"uuid\"");
  auto uuid = MeetingUUID::fromString(uuidValue.asString());
  if (!uuid) return absl::InvalidArgumentError("CallMetadata: key \"uuid\" is no UUID");
  if (!json.isMember(kIdentifierKey)) return absl::InvalidArgumentError("CallMetadata: missing key \"identifier\"");
  auto identifier = ConferenceIdentifier::fromJson(json[kIdentifierKey]);
  if (!identifier.ok()) {
    return absl::InvalidArgumentError("CallMetadata: invalid key \"identifier\": " +
                                      std::string(identifier.status().message()));
  }
  const Json::Value& logID = json[kParticipantLogIDKey];
  if (!logID.isString()) {
    return absl::InvalidArgumentError("CallMetadata: missing or invalid key \"participantLogID\"");
  }
  return CallMetadata(*uuid, std::move(*identifier), logID.asString());
}

std::string CallMetadata::toJsonText() const { return compactJson(toJson()); }

absl::StatusOr<CallMetadata> CallMetadata::fromJsonText(std::string_view text) {
  auto parsed = platform::storage::parseStrictJson(text);
  if (!parsed) return absl::InvalidArgumentError("CallMetadata: malformed JSON");
  return fromJson(*parsed);
}

std::shared_ptr<const TUOCallIDImpl> TUOCallIDImpl::make(CallMetadata metadata) {
  return std::make_shared<const TUOCallIDImpl>(std::move(metadata));
}

bool TUOCallIDImpl::isEqual(const SRLScopeTag& other) const {
  auto* otherID = dynamic_cast<const TUOCallIDImpl*>(&other);
  return otherID && otherID->metadata_ == metadata_;
}

std::size_t TUOCallIDImpl::hash() const {
  const auto& bytes = metadata_.uuid().bytes();
  return std::hash<std::string_view>()(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::string TUOCallIDImpl::description() const {
  return "TUOCallIDImpl(uuid: " + metadata_.uuid().toString() + ", identifier: " +
         metadata_.identifier().description() + ", participantLogID: " + metadata_.participantLogID() + ")";
}

std::shared_ptr<const SRLScopeTag> TUOCallIDImpl::copy() const {
  if (auto self = weak_from_this().lock()) return self;
  return make(metadata_);
}

void TUOCallIDImpl::encodeWithCoder(Json::Value& archive) const {
  archive[kMetadataKey] = absl::Base64Escape(metadata_.toJsonText());
}

std::shared_ptr<const TUOCallIDImpl> TUOCallIDImpl::initWithCoder(const Json::Value& archive) {
  std::string bytes;
  const Json::Value* data = archive.isObject() ? archive.find(kMetadataKey, kMetadataKey + sizeof(kMetadataKey) - 1)
                                               : nullptr;
  if (!data || !data->isString() || !absl::Base64Unescape(data->asString(), &bytes)) {
    EUK_LOG_ERROR("Unable to initialize from NSCoder. Cannot decode metadata from coder.");
    return nullptr;
  }
  auto metadata = CallMetadata::fromJsonText(bytes);
  if (!metadata.ok()) {
    EUK_LOG_ERROR("Unable to initialize from NSCoder. Error: %@", metadata.status().ToString());
    return nullptr;
  }
  return make(std::move(*metadata));
}

std::string TUOArchiveCallID(const TUOCallIDImpl& callID) {
  Json::Value archive(Json::objectValue);
  callID.encodeWithCoder(archive);
  archive[kClassKey] = kClassName;
  return compactJson(archive);
}

std::shared_ptr<const TUOCallIDImpl> TUOUnarchiveCallID(std::string_view text) {
  auto parsed = platform::storage::parseStrictJson(text);
  if (!parsed || !parsed->isObject() || !(*parsed)[kClassKey].isString() ||
      (*parsed)[kClassKey].asString() != kClassName) {
    EUK_LOG_ERROR("Unable to unarchive a call id: not an archive of TUOCallIDImpl.");
    return nullptr;
  }
  return TUOCallIDImpl::initWithCoder(*parsed);
}
