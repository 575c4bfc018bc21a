#pragma once

// The acknowledgement notice ("This call" and one line per activity under
// way) and the title that names the other people of a ringing call.

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "orvandakit/Resources/Strings/Choices/MeetingActivity.h"

namespace orvandakit::strings {

// One line of the notice: the predicate of a known activity ("is being
// recorded"), or the notification text the meeting device supplied for an
// activity of another kind.
using AcknowledgementLine = std::variant<MeetingActivity, std::string>;

// "This call" followed by the lines in the given order, joined by line
// breaks; nothing when no line has text.
std::optional<std::string> acknowledgementNotice(const std::vector<AcknowledgementLine>& lines);

// The other people of a call by their number: one name alone, two or three
// names joined, four or more as the first name and the number of the others.
// Empty for no names.
std::string calleesTitle(const std::vector<std::string>& names);

}  // namespace orvandakit::strings
