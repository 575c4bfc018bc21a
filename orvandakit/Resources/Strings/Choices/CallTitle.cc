#include "orvandakit/Resources/Strings/Choices/CallTitle.h"

#include <cstdint>

#include "i18n/ICUMessageFormat.h"
#include "i18n/StringFormat.h"
#include "orvandakit/Resources/Strings/Strings.h"

namespace orvandakit::strings {

namespace {
constexpr size_t kNamedParticipants = 5;
}  // namespace

std::string callTitle(const std::vector<std::string>& names) {
  namespace Details = Strings::CallDetails;
  switch (names.size()) {
    case 0:
      return {};
    case 1:
      return names[0];
    case 2:
      return i18n::stringWithFormat(Details::directedCallTwoParticipantsFormat(), names[0], names[1]);
    case 3:
      return i18n::stringWithFormat(Details::directedCallThreeParticipantsFormat(), names[0], names[1], names[2]);
    case 4:
      return i18n::stringWithFormat(Details::directedCallFourParticipantsFormat(), names[0], names[1], names[2],
                                    names[3]);
    case 5:
      return i18n::stringWithFormat(Details::directedCallFiveParticipantsFormat(), names[0], names[1], names[2],
                                    names[3], names[4]);
    default:
      break;
  }
  i18n::ICUNamedArguments arguments;
  for (size_t i = 0; i < kNamedParticipants; ++i) {
    arguments.emplace_back("name" + std::to_string(i + 1), names[i]);
  }
  arguments.emplace_back("count", static_cast<int64_t>(names.size() - kNamedParticipants));
  return i18n::ICUMessageFormat::localizedStringWithFormat(Details::directedCallParticipantsOverflowTitle(), arguments);
}

}  // namespace orvandakit::strings
