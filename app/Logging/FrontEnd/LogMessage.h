#pragma once

// A log line of the app layer: static text interleaved with values, each of
// which may carry a data classification.
//
//   LogMessage m{"Joined ", LogValue(code, DataClassification::serverKnownUserData),
//                " after ", LogValue(ms, "%ld"), " ms."};
//
// The static pieces and the placeholders form the format (always a compile-time
// constant); every value becomes one parameter.

#include <cstddef>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/Logging/EUKLogArgument.h"
#include "app/Logging/FrontEnd/DataClassification.h"
#include "app/Logging/FrontEnd/LogValueDescription.h"
#include "app/Logging/FrontEnd/StaticString.h"

// One interpolated value: its text as it appears in the line and its
// classification, absent when none was given.
struct LogParameter {
  std::string value;
  std::optional<DataClassification> dataType;

  bool operator==(const LogParameter& other) const = default;
};

// Builds a LogMessage piece by piece.
class LogStringInterpolation {
 public:
  // A negative count counts as 0.
  LogStringInterpolation(int literalCapacity, int interpolationCount);

  void appendLiteral(StaticString literal);

  // The value's text (its logDescription, else its description), behind the
  // placeholder "%@".
  template <typename T>
  void appendInterpolation(const T& value, std::optional<DataClassification> dataClassification = std::nullopt) {
    appendValue(StaticString("%@"), LogValueDescription(value), dataClassification);
  }

  // The value formatted by a printf-style |format| ("%ld", "%.2f", ...), with
  // that format as its placeholder.
  template <typename T>
  void appendInterpolation(const T& value, StaticString format,
                           std::optional<DataClassification> dataClassification = std::nullopt) {
    const EUKLogArgument argument = EUKMakeLogArgument(value);
    appendValue(format, EUKFormatLogString(format.view(), &argument, 1), dataClassification);
  }

  const std::vector<StaticString>& formatSegments() const { return formatSegments_; }
  const std::string& fullyFormattedString() const { return fullyFormattedString_; }
  const std::vector<LogParameter>& parameters() const { return parameters_; }

 private:
  friend struct LogMessage;
  friend class LogMessagePart;
  void appendValue(StaticString placeholder, std::string text, std::optional<DataClassification> dataClassification);

  std::vector<StaticString> formatSegments_;
  std::string fullyFormattedString_;
  std::vector<LogParameter> parameters_;
};

// A value ready to interpolate: its placeholder, text and classification.
// Made by LogValue().
struct LogInterpolatedValue {
  StaticString placeholder;
  std::string text;
  std::optional<DataClassification> dataClassification;
};

template <typename T>
LogInterpolatedValue LogValue(const T& value, std::optional<DataClassification> dataClassification = std::nullopt) {
  return LogInterpolatedValue{StaticString("%@"), LogValueDescription(value), dataClassification};
}

template <typename T>
LogInterpolatedValue LogValue(const T& value, StaticString format,
                              std::optional<DataClassification> dataClassification = std::nullopt) {
  const EUKLogArgument argument = EUKMakeLogArgument(value);
  return LogInterpolatedValue{format, EUKFormatLogString(format.view(), &argument, 1), dataClassification};
}

// One piece of an interpolated LogMessage: a literal or a LogValue(). It
// borrows the value, which lives until the end of the statement.
class LogMessagePart {
 public:
  template <size_t N>
  consteval LogMessagePart(const char (&literal)[N]) : literal_(literal) {}
  LogMessagePart(const LogInterpolatedValue& value) : value_(&value) {}

  void appendTo(LogStringInterpolation& interpolation) const;

 private:
  StaticString literal_;
  const LogInterpolatedValue* value_ = nullptr;
};

struct LogMessage {
  std::vector<StaticString> staticFormatSegments;
  std::string fullyFormattedString;
  std::vector<LogParameter> parameters;

  // A plain literal line; LogMessage{"text"} does the same.
  explicit LogMessage(StaticString literal);
  // Takes the three fields of a finished interpolation unchanged.
  explicit LogMessage(LogStringInterpolation interpolation);
  // An interpolated line: literals and LogValue() pieces in order.
  LogMessage(std::initializer_list<LogMessagePart> parts);
  // No segments at all.
  LogMessage() = default;

  // The format: all segments concatenated ("" when there are none).
  std::string format() const;
};
