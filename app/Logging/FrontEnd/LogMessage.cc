#include "app/Logging/FrontEnd/LogMessage.h"

#include <algorithm>

LogStringInterpolation::LogStringInterpolation(int literalCapacity, int interpolationCount) {
  const size_t values = static_cast<size_t>(std::max(interpolationCount, 0));
  parameters_.reserve(values);
  formatSegments_.reserve(values * 2 + 1);
  fullyFormattedString_.reserve(static_cast<size_t>(std::max(literalCapacity, 0)));
}

void LogStringInterpolation::appendLiteral(StaticString literal) {
  formatSegments_.push_back(literal);
  fullyFormattedString_.append(literal.view());
}

void LogStringInterpolation::appendValue(StaticString placeholder, std::string text,
                                         std::optional<DataClassification> dataClassification) {
  formatSegments_.push_back(placeholder);
  fullyFormattedString_ += text;
  parameters_.push_back(LogParameter{std::move(text), dataClassification});
}

void LogMessagePart::appendTo(LogStringInterpolation& interpolation) const {
  if (value_) {
    interpolation.appendValue(value_->placeholder, value_->text, value_->dataClassification);
  } else {
    interpolation.appendLiteral(literal_);
  }
}

LogMessage::LogMessage(StaticString literal)
    : staticFormatSegments{literal}, fullyFormattedString(literal.str()) {}

LogMessage::LogMessage(LogStringInterpolation interpolation)
    : staticFormatSegments(std::move(interpolation.formatSegments_)),
      fullyFormattedString(std::move(interpolation.fullyFormattedString_)),
      parameters(std::move(interpolation.parameters_)) {}

LogMessage::LogMessage(std::initializer_list<LogMessagePart> parts)
    : LogMessage([&] {
        LogStringInterpolation interpolation(0, static_cast<int>(parts.size()));
        for (const LogMessagePart& part : parts) part.appendTo(interpolation);
        return interpolation;
      }()) {}

std::string LogMessage::format() const {
  std::string out;
  for (const StaticString& s : staticFormatSegments) out.append(s.view());
  return out;
}
