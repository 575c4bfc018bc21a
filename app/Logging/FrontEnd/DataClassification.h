#pragma once

#include <array>
#include <cstdint>
#include <optional>

// How much user data an interpolated log value may hold. The classification
// decides whether the value may ever leave the device.
enum class DataClassification : int {
  noUserData = 0,
  serverKnownUserData = 1,
  nonTextualInteractionUserData = 2,
  confirmedUploadSafeUserData = 3,
};

// Every case, in declaration order.
inline constexpr std::array<DataClassification, 4> kAllDataClassifications = {
    DataClassification::noUserData,
    DataClassification::serverKnownUserData,
    DataClassification::nonTextualInteractionUserData,
    DataClassification::confirmedUploadSafeUserData,
};

inline constexpr int DataClassificationRawValue(DataClassification c) { return static_cast<int>(c); }

// Absent for a raw value outside 0...3.
inline constexpr std::optional<DataClassification> DataClassificationFromRaw(int raw) {
  if (raw < 0 || raw > 3) return std::nullopt;
  return static_cast<DataClassification>(raw);
}

// The safe-parameter type of a classification: raw value + 1, and 0 (never
// uploaded) when there is none.
inline constexpr uint64_t EUKSafeParameterTypeForClassification(std::optional<DataClassification> c) {
  return c ? static_cast<uint64_t>(DataClassificationRawValue(*c)) + 1 : 0;
}
