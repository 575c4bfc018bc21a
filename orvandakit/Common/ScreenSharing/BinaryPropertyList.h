#pragma once

// Binary property lists ("bplist00"), as much of the format as the frame
// link's audio chunks use: dictionaries with text keys whose values are
// booleans, integers, reals, text or data. The reader checks every offset,
// count and length against the input and bounds nesting and work, so a
// hostile list yields an error, never a read outside the input.

#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "app/Async/Error.h"

struct PropertyListReal {
  double value = 0;
  // Written as a 4-byte float when set, else as an 8-byte double.
  bool isFloat32 = false;
  bool operator==(const PropertyListReal&) const = default;
};

struct PropertyListValue;
using PropertyListDictionary = std::map<std::string, PropertyListValue>;

struct PropertyListValue {
  using Data = std::vector<uint8_t>;
  std::variant<bool, int64_t, PropertyListReal, std::string, Data, PropertyListDictionary> value;
  bool operator==(const PropertyListValue&) const = default;
};

// The platform's domain and codes for property lists that cannot be read
// or written.
inline constexpr const char* kPropertyListErrorDomain = "NSCocoaErrorDomain";
inline constexpr long kPropertyListReadCorruptError = 3840;
inline constexpr long kPropertyListWriteInvalidError = 3852;

struct PropertyListResult {
  std::unique_ptr<PropertyListValue> value;  // null on error
  std::unique_ptr<Error> error;
};

PropertyListResult decodeBinaryPropertyList(std::span<const uint8_t> data);
// Text must be ASCII (non-ASCII text is refused with a write error).
std::vector<uint8_t> encodeBinaryPropertyList(const PropertyListValue& value, std::unique_ptr<Error>* error);
