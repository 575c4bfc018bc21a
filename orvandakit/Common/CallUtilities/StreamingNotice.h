#pragma once

// Texts derived from meetings-API devices and roles.

#include <cstdint>
#include <optional>
#include <string>

#include "protos/wire/zintra/rtc/meetings/v1/meeting_resources.pb.h"

// The notice telling the user which recordings and streams of the meeting
// the device has acknowledged; nothing when it has acknowledged none.
// Without fallback one sentence names the kinds present; with fallback, and
// whenever streaming, public live streaming and transcription all apply (no
// sentence names all three), "This call" is followed by one line per
// requirement.
std::optional<std::string> MeetingDeviceStreamingNotice(const zintra::rtc::meetings::v1::MeetingDevice& device,
                                                        bool isAckFallbackEnabled);

// "host", "cohost" (both co-host values), "contributor", "viewer"; "" for
// any other value.
std::string MeetingRoleDescription(int32_t role);
