#include "i18n/StringFormat.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <optional>
#include <unordered_set>

#include "app/Logging/EUKLog.h"
#include "platform/bundle/PrintfPlaceholders.h"

namespace i18n {
namespace {

void logUnfilledOnce(std::string_view format) {
  static auto* mutex = new std::mutex;
  static auto* seen = new std::unordered_set<std::string>;
  {
    std::lock_guard lock(*mutex);
    if (!seen->emplace(format).second) return;
  }
  EUK_LOG_ERROR("A placeholder has no fitting argument and stays unfilled in: %@", std::string(format));
}

std::string describeNumber(double value) {
  if (!std::isfinite(value)) return std::isnan(value) ? "nan" : (value < 0 ? "-inf" : "inf");
  char buffer[64];
  // A fixed literal format: the table text never reaches snprintf.
  std::snprintf(buffer, sizeof buffer, "%.0f", value);
  return buffer;
}

// The text for one placeholder, or nullopt when the argument is missing or
// of a kind the placeholder cannot show.
std::optional<std::string> render(char kind, const FormatArgument* argument) {
  if (!argument) return std::nullopt;
  if (kind == '@') {
    if (auto* text = std::get_if<std::string>(argument)) return *text;
    if (auto* integer = std::get_if<int64_t>(argument)) return std::to_string(*integer);
    // A number shown as text keeps its fraction ("2.5"), as its description would.
    char buffer[64];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, std::get<double>(*argument));
    if (error == std::errc()) return std::string(buffer, end);
    return describeNumber(std::get<double>(*argument));
  }
  if (auto* integer = std::get_if<int64_t>(argument)) return std::to_string(*integer);
  if (auto* number = std::get_if<double>(argument)) {
    if (kind == 'f') return describeNumber(*number);
    if (std::isfinite(*number) && std::fabs(*number) < 9.2e18) return std::to_string(static_cast<int64_t>(*number));
  }
  return std::nullopt;
}

}  // namespace

std::string stringWithFormat(std::string_view format, const std::vector<FormatArgument>& arguments) {
  std::string out;
  out.reserve(format.size() + 16 * arguments.size());
  size_t copied = 0;
  size_t next = 0;
  bool unfilled = false;
  for (const auto& p : platform::bundle::scanPrintfPlaceholders(format)) {
    out.append(format.substr(copied, p.offset - copied));
    copied = p.offset + p.length;
    const std::string_view written = format.substr(p.offset, p.length);
    if (p.kind == '%') {
      out.push_back('%');
      continue;
    }
    if (p.kind == '?') {
      out.append(written);
      continue;
    }
    const size_t index = p.position ? static_cast<size_t>(p.position - 1) : next++;
    const FormatArgument* argument = index < arguments.size() ? &arguments[index] : nullptr;
    if (auto text = render(p.kind, argument)) {
      out.append(*text);
    } else {
      out.append(written);
      unfilled = true;
    }
  }
  out.append(format.substr(copied));
  if (unfilled) logUnfilledOnce(format);
  return out;
}

}  // namespace i18n
