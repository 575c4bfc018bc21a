#include "orvandakit/Resources/Strings/Choices/AcknowledgementNotice.h"

#include <cstdint>

#include "i18n/ICUMessageFormat.h"
#include "i18n/StringFormat.h"
#include "orvandakit/Resources/Strings/Strings.h"

namespace orvandakit::strings {
namespace {

std::string predicate(MeetingActivity activity) {
  switch (activity) {
    case MeetingActivity::recording:
      return Strings::Calling::Streaming::recordingNotice();
    case MeetingActivity::streaming:
      return Strings::Calling::Streaming::broadcastingNotice();
    case MeetingActivity::transcription:
      return Strings::Calling::Streaming::transcriptionNotice();
    case MeetingActivity::publicLivestream:
      return Strings::Calling::Streaming::publicLivestreamNotice();
  }
  return {};
}

}  // namespace

std::optional<std::string> acknowledgementNotice(const std::vector<AcknowledgementLine>& lines) {
  std::string notice;
  for (const auto& line : lines) {
    const auto* activity = std::get_if<MeetingActivity>(&line);
    const std::string text = activity ? predicate(*activity) : std::get<std::string>(line);
    // A device that supplied no text would otherwise leave a blank line.
    if (text.empty()) continue;
    notice += '\n';
    notice += text;
  }
  if (notice.empty()) return std::nullopt;
  return Strings::thisCall() + notice;
}

std::string calleesTitle(const std::vector<std::string>& names) {
  switch (names.size()) {
    case 0:
      return {};
    case 1:
      return names[0];
    case 2:
      return i18n::stringWithFormat(Strings::Calling::Ringing::twoCallees(), names[0], names[1]);
    case 3:
      return i18n::stringWithFormat(Strings::Calling::Ringing::threeCallees(), names[0], names[1], names[2]);
    default:
      return i18n::ICUMessageFormat::localizedStringWithFormat(
          Strings::Calling::Ringing::moreCalleesFormat(),
          std::vector<i18n::ICUArgument>{static_cast<int64_t>(names.size() - 1), names[0]});
  }
}

}  // namespace orvandakit::strings
