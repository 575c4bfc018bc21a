#include "orvandakit/Services/InCall/HandRaiseNotificationManager/HandRaiseNotificationTexts.h"

#include <cctype>

#include "i18n/ICUMessageFormat.h"
#include "orvandakit/Common/Localization/LocalizedString.h"

namespace hand_raise_notification_texts {

std::string formatPositional(std::string_view pattern, const std::vector<std::string>& arguments) {
  std::string out;
  size_t i = 0;
  while (i < pattern.size()) {
    if (pattern[i] == '%' && i + 3 < pattern.size() && std::isdigit(static_cast<unsigned char>(pattern[i + 1])) &&
        pattern[i + 2] == '$' && (pattern[i + 3] == '@' || pattern[i + 3] == 'd')) {
      const size_t index = static_cast<size_t>(pattern[i + 1] - '1');
      if (index < arguments.size()) out += arguments[index];
      i += 4;
      continue;
    }
    out += pattern[i++];
  }
  return out;
}

std::string text(std::string_view key, std::string_view englishDefault, const std::vector<std::string>& arguments) {
  return formatPositional(orvandakit::localizedString(key, englishDefault), arguments);
}

std::string pluralText(std::string_view key, std::string_view englishDefault, int64_t count, const std::string& name) {
  return i18n::ICUMessageFormat::localizedStringWithFormat(orvandakit::localizedString(key, englishDefault),
                                                     {i18n::ICUArgument(count), i18n::ICUArgument(name)});
}

}  // namespace hand_raise_notification_texts
