#include "orvandakit/Services/InCall/ParticipantNotificationManager/ParticipantNotificationTexts.h"

#include <cctype>

#include "i18n/ICUMessageFormat.h"
#include "orvandakit/Common/Localization/LocalizedString.h"

std::string ParticipantNotificationFormat(std::string_view pattern, const std::vector<std::string>& arguments) {
  std::string out;
  size_t next = 0;
  size_t i = 0;
  while (i < pattern.size()) {
    if (pattern[i] == '%' && i + 1 < pattern.size() && pattern[i + 1] == '@') {
      if (next < arguments.size()) out += arguments[next];
      ++next;
      i += 2;
      continue;
    }
    if (pattern[i] == '%' && i + 3 < pattern.size() && std::isdigit(static_cast<unsigned char>(pattern[i + 1])) &&
        pattern[i + 2] == '$' && pattern[i + 3] == '@') {
      const size_t index = static_cast<size_t>(pattern[i + 1] - '1');
      if (index < arguments.size()) out += arguments[index];
      i += 4;
      continue;
    }
    out += pattern[i++];
  }
  return out;
}

std::string ParticipantNotificationText(std::string_view key, std::string_view englishDefault,
                                        const std::vector<std::string>& arguments) {
  return ParticipantNotificationFormat(orvandakit::localizedString(key, englishDefault), arguments);
}

std::string ParticipantNotificationPluralText(std::string_view key, std::string_view englishDefault, int64_t others,
                                              const std::string& name) {
  return i18n::ICUMessageFormat::localizedStringWithFormat(orvandakit::localizedString(key, englishDefault),
                                                          {i18n::ICUArgument(others), i18n::ICUArgument(name)});
}
