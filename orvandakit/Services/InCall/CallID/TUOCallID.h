#pragma once

// The identifier of one call: its metadata (UUID, conference identifier and
// participant log id), and at the same time tag 1 of the call scope in the
// service registry. Immutable; share it freely between threads.
//
// Archived form: a self-describing keyed archive (a JSON object with "$class"
// "TUOCallIDImpl") whose entry "metadata" holds the Base64 bytes of the
// metadata's compact JSON ("uuid", "identifier", "participantLogID").
// Meeting tokens never reach the archive: the conference identifier's stored
// form leaves them out.

#include <json/value.h>

#include <memory>
#include <string>
#include <string_view>

#include "absl/status/statusor.h"
#include "app/ServiceRegistry/SRLScopeTag.h"
#include "orvandakit/VoskKitShim/Entities/ConferenceIdentifier.h"
#include "orvandakit/VoskKitShim/Entities/MeetingEntities.h"

class CallMetadata {
 public:
  // Picks the participant log id: an incoming ring's non-empty invitee
  // endpoint id, else "qem_ios_" followed by a newly generated id.
  CallMetadata(MeetingUUID uuid, ConferenceIdentifier identifier);
  // A decoded value keeps its stored participant log id.
  CallMetadata(MeetingUUID uuid, ConferenceIdentifier identifier, std::string participantLogID);

  const MeetingUUID& uuid() const { return uuid_; }
  const ConferenceIdentifier& identifier() const { return identifier_; }
  const std::string& participantLogID() const { return participantLogID_; }

  // UUIDs and conference identifiers; the participant log id is not compared.
  bool operator==(const CallMetadata& other) const;

  Json::Value toJson() const;
  // Fails (naming the key) when a key is missing or has the wrong type;
  // other keys are ignored.
  static absl::StatusOr<CallMetadata> fromJson(const Json::Value& json);
  // Compact JSON text.
  std::string toJsonText() const;
  static absl::StatusOr<CallMetadata> fromJsonText(std::string_view text);

 private:
  MeetingUUID uuid_;
  ConferenceIdentifier identifier_;
  std::string participantLogID_;
};

// A call identifier: a scope tag that carries the call's metadata.
class TUOCallID : public SRLScopeTag {
 public:
  virtual const CallMetadata& metadata() const = 0;
  const MeetingUUID& uuid() const { return metadata().uuid(); }
};

using TUOCallIDRef = std::shared_ptr<const TUOCallID>;

class TUOCallIDImpl final : public TUOCallID, public std::enable_shared_from_this<TUOCallIDImpl> {
 public:
  static std::shared_ptr<const TUOCallIDImpl> make(CallMetadata metadata);
  explicit TUOCallIDImpl(CallMetadata metadata) : metadata_(std::move(metadata)) {}

  const CallMetadata& metadata() const override { return metadata_; }

  // Only another TUOCallIDImpl with equal metadata is equal.
  bool isEqual(const SRLScopeTag& other) const override;
  // The hash of the UUID, so equal ids (and a decoded copy) hash equally.
  std::size_t hash() const override;
  // UUID, conference identifier (without tokens) and participant log id.
  std::string description() const override;
  // The value is immutable: the same object.
  std::shared_ptr<const SRLScopeTag> copy() const override;

  // Writes "metadata" into a keyed archive (a JSON object).
  void encodeWithCoder(Json::Value& archive) const;
  // Null, after one error log line, when "metadata" is missing, not Base64
  // bytes, or not valid metadata JSON.
  static std::shared_ptr<const TUOCallIDImpl> initWithCoder(const Json::Value& archive);

 private:
  const CallMetadata metadata_;
};

// The archive text of |callID|, and back. Unarchiving never stops the
// process: text that is no archive of a call id gives null and a log line.
std::string TUOArchiveCallID(const TUOCallIDImpl& callID);
std::shared_ptr<const TUOCallIDImpl> TUOUnarchiveCallID(std::string_view archive);
