#pragma once

// The title and subtitle of each kind of suggestion offered to the system's
// voice shortcuts.

#include <string>
#include <string_view>

namespace orvandakit::strings {

enum class SiriSuggestionKind { startMeeting, useMeetingCode, joinMeeting };

struct SiriSuggestionTexts {
  std::string title;
  std::string subtitle;
};

// Every subtitle names the account by |accountEmail|; only the title of
// joining a known meeting names it, by |meetingNickname|.
SiriSuggestionTexts siriSuggestionTexts(SiriSuggestionKind kind, std::string_view accountEmail,
                                        std::string_view meetingNickname = {});

}  // namespace orvandakit::strings
