#include "orvandakit/Common/PSTN/PSTNUtil.h"

#include <phonenumbers/phonenumber.pb.h>
#include <phonenumbers/phonenumberutil.h>

#include <algorithm>
#include <cctype>

#include "app/Logging/EUKLog.h"
#include "orvandakit/Common/Localization/LocalizedString.h"
#include "orvandakit/Common/PSTN/PSTNNeighbours.h"

namespace {

constexpr char kNoBreakSpace[] = "\u00A0";

std::string replacingSpacesWithNoBreakSpaces(const std::string& text) {
  std::string result;
  result.reserve(text.size() + 8);
  for (char c : text) {
    if (c == ' ') {
      result += kNoBreakSpace;
    } else {
      result += c;
    }
  }
  return result;
}

// The first carrier's country, or the unknown region so that only numbers
// written with their country code parse.
std::string carrierRegion() {
  for (const auto& code : pstn_deps::currentCellularProviders()->isoCountryCodes()) {
    if (code && !code->empty()) {
      std::string region = *code;
      std::transform(region.begin(), region.end(), region.begin(), [](unsigned char c) { return std::toupper(c); });
      return region;
    }
  }
  return "ZZ";
}

const char* describe(i18n::phonenumbers::PhoneNumberUtil::ErrorType error) {
  using Util = i18n::phonenumbers::PhoneNumberUtil;
  switch (error) {
    case Util::NO_PARSING_ERROR:
      return "no error";
    case Util::INVALID_COUNTRY_CODE_ERROR:
      return "invalid country code";
    case Util::NOT_A_NUMBER:
      return "not a number";
    case Util::TOO_SHORT_AFTER_IDD:
      return "too short after the international prefix";
    case Util::TOO_SHORT_NSN:
      return "too short";
    case Util::TOO_LONG_NSN:
      return "too long";
  }
  return "unknown error";
}

}  // namespace

std::string PSTNUtil::format(const std::string& phoneNumber) {
  auto* util = i18n::phonenumbers::PhoneNumberUtil::GetInstance();
  if (!util) return phoneNumber;
  i18n::phonenumbers::PhoneNumber parsed;
  auto error = util->Parse(phoneNumber, carrierRegion(), &parsed);
  if (error != i18n::phonenumbers::PhoneNumberUtil::NO_PARSING_ERROR) {
    EUK_LOG_INFO("Failed to parse phone number %@: %@", phoneNumber, describe(error));
    return phoneNumber;
  }
  std::string formatted;
  util->Format(parsed, i18n::phonenumbers::PhoneNumberUtil::INTERNATIONAL, &formatted);
  if (formatted.empty()) {
    EUK_LOG_INFO("Failed to format phone number as international %@: %@", phoneNumber, "empty result");
    return phoneNumber;
  }
  return formatted;
}

std::string PSTNUtil::formattedPIN(std::string_view pin, std::string_view separator) {
  std::string digits;
  for (char c : pin) {
    if (c >= '0' && c <= '9') digits += c;
  }
  const size_t n = digits.size();
  if (n <= 4) return digits;
  const size_t lastGroup = ((n - 5) % 3) + 2;
  const size_t head = n - lastGroup;  // always a multiple of three
  std::string result;
  for (size_t i = 0; i < head; i += 3) {
    result.append(digits, i, 3);
    result.append(separator);
  }
  result.append(digits, head, lastGroup);
  return result;
}

std::string PSTNUtil::formattedPIN(std::string_view pin) {
  std::string grouped = pstn_deps::wrappedInLeftToRightEmbedding(formattedPIN(pin, " ") + "#");
  std::string text = orvandakit::formatLocalized(orvandakit::localizedString("PSTN_pinFormat", "PIN: %@"), grouped);
  return replacingSpacesWithNoBreakSpaces(text);
}

std::string PSTNUtil::formattedPhoneNumber(const std::string& phoneNumber, std::string_view regionCode,
                                           bool isRightToLeft) {
  const std::string label = "(" + std::string(regionCode) + ")";
  const std::string number = format(phoneNumber);
  const std::string text = isRightToLeft ? number + " " + label : label + " " + number;
  return replacingSpacesWithNoBreakSpaces(pstn_deps::wrappedInLeftToRightEmbedding(text));
}

std::string PSTNUtil::spacedCharacters(std::string_view text) {
  std::string result;
  for (size_t i = 0; i < text.size();) {
    // One UTF-8 sequence: a lead byte and its continuation bytes.
    size_t end = i + 1;
    while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
    if (!result.empty()) result += ' ';
    result.append(text, i, end - i);
    i = end;
  }
  return result;
}
