#pragma once

// The subtitles of the home screen's rejoinable meetings and recently
// created meeting links.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace orvandakit::strings {

// A link created less than a minute ago is "just now"; up to 30 minutes the
// whole minutes since creation; later the creation time,
// |createdAtShortTime|, in the locale's short time style. A creation in the
// future (a clock set back) counts as just now.
std::string createdAgoText(std::chrono::seconds sinceCreation, std::string_view createdAtShortTime);

// A meeting the user left shows when they left, one still without a time of
// leaving when they joined; both times in the locale's short time style.
std::string rejoinableMeetingSubtitle(std::optional<std::string_view> leftAtShortTime,
                                      std::string_view joinedAtShortTime);

}  // namespace orvandakit::strings
