#include "orvandakit/Common/PSTN/PSTNDialInfo.h"

#include <algorithm>

#include "app/Logging/EUKLog.h"

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// A leading '+' and at least one digit, nothing else.
bool isDialableNumber(const std::string& number) {
  std::string_view digits(number);
  if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
  return !digits.empty() && std::all_of(digits.begin(), digits.end(), isDigit);
}

}  // namespace

std::string PSTNDialInfo::dialString() const { return phoneNumber + "," + pin + "#"; }

std::optional<std::string> PSTNDialInfo::dialURL() const {
  if (!isDialableNumber(phoneNumber) || !std::all_of(pin.begin(), pin.end(), isDigit)) {
    EUK_LOG_INFO("No dial URL: the dial-in number or PIN holds more than '+' and digits (region %@)", region);
    return std::nullopt;
  }
  // '#' starts a URL fragment, so it is written percent-encoded.
  return "tel://" + phoneNumber + "," + pin + "%23";
}
