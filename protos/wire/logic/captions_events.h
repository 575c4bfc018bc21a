#pragma once

// Reading the "captions" data channel and forming the meeting identifier.

#include <optional>
#include <string>
#include <string_view>

#include "protos/wire/chat/frontend/tolvanes/caption_supported_language.pb.h"
#include "protos/wire/communication/meetings/captions/captions.pb.h"
#include "protos/wire/zintra/rtc/meetings/v1/vosk_id.pb.h"

namespace captions {

using chat::frontend::tolvanes::CaptionSupportedLanguage;
using communication::meetings::captions::CaptionsEvent;
using zintra::rtc::meetings::v1::VoskId;

// What a received captions event asks of the live-captions service.
enum class CaptionsEventAction {
  // Another notification state, or no member set.
  kNone,
  // Show the new or revised caption.
  kShowCaption,
  // Live captions are unavailable (out of quota).
  kAnnounceUnavailable,
  // Captioning started: record the join-latency mark.
  kMarkCaptionsStarted,
};

CaptionsEventAction ActionFor(const CaptionsEvent& event);

// One data-channel message; nullopt (logged) when it is no captions event.
std::optional<CaptionsEvent> ParseCaptionsEvent(std::string_view bytes);

// What a join knows about the meeting it joins.
struct MeetingIdentifierSource {
  std::string meetingUrl;
  std::string meetingCode;
  // The code of the meeting space, once it has been resolved.
  std::string resolvedSpaceMeetingCode;
};

// The link, else the code, else the resolved space's code; nullopt (logged)
// when none is known.
std::optional<VoskId> VoskIdFor(const MeetingIdentifierSource& source);

// The caption language codes of the media-session configuration ("EN_US",
// ...) and the caption language values 1 to 73 they name.
std::optional<CaptionSupportedLanguage> CaptionLanguageFromCode(std::string_view code);
// Empty for a value outside 1 to 73.
std::string_view CaptionLanguageCode(int language);

}  // namespace captions
