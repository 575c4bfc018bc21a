#pragma once

// How a meeting is joined by telephone: the meeting's dial-in number, its PIN
// and region, the PIN valid with other regions' numbers and the classes of
// numbers the meeting accepts. Immutable value; copied between threads.

#include <optional>
#include <string>
#include <vector>

namespace zintra::rtc::meetings::v1 {
enum DialInNumberClass : int;
}  // namespace zintra::rtc::meetings::v1

// NumberClassUnspecified 0, LowCost 1, HighCost 2, Legacy 3; any other raw
// value is kept as given.
using FEKDialInNumberClass = zintra::rtc::meetings::v1::DialInNumberClass;

constexpr FEKDialInNumberClass FEKDialInNumberClassFromRaw(int raw) { return static_cast<FEKDialInNumberClass>(raw); }

struct PSTNDialInfo {
  std::string phoneNumber;
  std::string pin;
  std::string region;
  std::optional<std::string> internationalPin;
  std::optional<std::vector<FEKDialInNumberClass>> numberClasses;

  // "<number>,<pin>#": the comma makes the phone pause before the PIN.
  std::string dialString() const;
  // "tel://<number>,<pin>%23", only for a number of '+' and digits and a PIN
  // of digits: anything else could steer the dialler, so it gives nothing.
  std::optional<std::string> dialURL() const;

  bool operator==(const PSTNDialInfo&) const = default;
};

// The outcome of choosing a number for the region of the device's SIM card.
struct LocatrixPSTNInfo {
  std::string pstnNumber;
  std::string pin;
  std::string region;

  bool operator==(const LocatrixPSTNInfo&) const = default;
};
