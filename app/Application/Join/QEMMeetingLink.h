#pragma once

// Meeting links the program opens: "https://<meetings web host>/<code>",
// the code made of letters, digits and '-', at most 64 characters. Query and
// fragment are ignored. Anything else is refused with a message saying why.

#include <optional>
#include <string>
#include <string_view>

// The meetings web host when no setting names another.
inline constexpr const char* kQEMDefaultMeetingsWebHost = "vosk.zintra.com";
// The standard user-defaults key of the web host setting.
inline constexpr const char* kQEMMeetingsWebHostSettingKey = "MeetingsWebHost";
inline constexpr size_t kQEMMeetingCodeMaxLength = 64;

struct QEMMeetingLinkParse {
  std::optional<std::string> meetingCode;
  // Set when the link is refused; user text is shown shortened and escaped.
  std::optional<std::string> error;
};

QEMMeetingLinkParse QEMParseMeetingLink(std::string_view link, std::string_view webHost);

// The link of |meetingCode| on |webHost|.
std::string QEMMeetingLinkForCode(std::string_view webHost, std::string_view meetingCode);

// Letters, digits and '-', 1 to 64 characters.
bool QEMIsValidMeetingCode(std::string_view code);
