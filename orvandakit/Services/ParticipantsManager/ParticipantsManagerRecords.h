#pragma once

// How the participants manager reads a meeting device record. Values outside
// the enumerations the record may carry fall back to the neutral case.

#include <optional>
#include <string>

#include "orvandakit/Services/Participants/ParticipantClassification.h"
#include "orvandakit/Services/Participants/ParticipantDisplayName.h"
#include "orvandakit/Services/ParticipantsManager/ParticipantLeftReason.h"

namespace zintra::rtc::meetings::v1 {
class MeetingDevice;
}

namespace participants_manager_records {

using DeviceRecord = zintra::rtc::meetings::v1::MeetingDevice;

// A phone number unless the record hides it ("Anonymous" or none); else the
// display name, "" when the record has none.
ParticipantDisplayName::NameType displayName(const DeviceRecord& record);
ParticipantClientType clientType(const DeviceRecord& record);
// The older co-host value (2) and unknown values read as unrecognized.
MeetingRole meetingRole(const DeviceRecord& record);
// The first entry when it is not empty.
std::optional<std::string> pronouns(const DeviceRecord& record);
// An approved request to become contributor.
bool didTransitionToContributor(const DeviceRecord& record);
// The device can pair with a room.
bool isPairable(const DeviceRecord& record);
// Left gives userEnded, ejected ejected, anything else unknown.
ParticipantLeftReason leftReason(const DeviceRecord& record);

}  // namespace participants_manager_records
