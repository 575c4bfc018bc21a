#include "qem/Services/CrashReport/QEMCrashReport.h"

#include <charconv>
#include <fstream>
#include <functional>

namespace {

constexpr std::string_view kHeader = "QEMCrashReport 1";

bool fail(std::string* error, std::string message) {
  if (error) *error = std::move(message);
  return false;
}

template <typename T>
bool parseNumber(std::string_view text, T& out, int base = 10) {
  if (base == 16 && text.starts_with("0x")) text.remove_prefix(2);
  if (text.empty()) return false;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out, base);
  return ec == std::errc() && end == text.data() + text.size();
}

bool unescape(std::string_view text, std::string& out) {
  out.clear();
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      out.push_back(text[i]);
      continue;
    }
    if (++i == text.size()) return false;
    switch (text[i]) {
      case '\\': out.push_back('\\'); break;
      case 'n': out.push_back('\n'); break;
      case 'r': out.push_back('\r'); break;
      default: return false;
    }
  }
  return true;
}

bool decodeHex(std::string_view text, std::string& out) {
  if (text.size() % 2) return false;
  out.clear();
  for (size_t i = 0; i < text.size(); i += 2) {
    unsigned value = 0;
    if (!parseNumber(text.substr(i, 2), value, 16)) return false;
    out.push_back(static_cast<char>(value));
  }
  return true;
}

bool parseAnnotation(std::string_view rest, bool binary, QEMCrashReport& report) {
  const size_t equals = rest.find('=');
  if (equals == std::string_view::npos || equals == 0) return false;
  std::string value;
  if (!(binary ? decodeHex(rest.substr(equals + 1), value) : unescape(rest.substr(equals + 1), value))) return false;
  report.annotations[std::string(rest.substr(0, equals))] = std::move(value);
  return true;
}

bool parseField(std::string_view key, std::string_view value, QEMCrashReport& report) {
  if (key == "id") {
    report.reportID = std::string(value);
    return !value.empty();
  }
  if (key == "pid") return parseNumber(value, report.processID);
  if (key == "time") return parseNumber(value, report.crashTime);
  if (key == "signal") {
    const size_t space = value.find(' ');
    if (space == std::string_view::npos) return false;
    report.signalName = std::string(value.substr(space + 1));
    return parseNumber(value.substr(0, space), report.signal);
  }
  if (key == "code") {
    int64_t code = 0;
    if (!parseNumber(value, code)) return false;
    report.signalCode = code;
    return true;
  }
  if (key == "address") {
    uint64_t address = 0;
    if (!parseNumber(value, address, 16)) return false;
    report.faultAddress = address;
    return true;
  }
  if (key == "thread") return parseNumber(value, report.threadID);
  if (key == "thread-name") return unescape(value, report.threadName);
  if (key == "annotations-incomplete") {
    report.annotationsIncomplete = value == "1";
    return true;
  }
  // Fields of later writers are skipped.
  return true;
}

}  // namespace

size_t QEMCrashReport::hash() const {
  size_t h = std::hash<std::string>()(reportID);
  h = h * 31 + std::hash<int64_t>()(crashTime);
  h = h * 31 + std::hash<int>()(signal);
  h = h * 31 + std::hash<int64_t>()(threadID);
  return h;
}

std::optional<QEMCrashReport> QEMCrashReport::parse(std::string_view text, std::string* error) {
  if (text.size() > kMaxFileSize) {
    fail(error, "The report is too large.");
    return std::nullopt;
  }
  QEMCrashReport report;
  bool inBacktrace = false;
  bool sawHeader = false;
  bool sawSignal = false;
  size_t lineNumber = 0;
  while (!text.empty()) {
    const size_t newline = text.find('\n');
    std::string_view line = text.substr(0, newline);
    text = newline == std::string_view::npos ? std::string_view() : text.substr(newline + 1);
    ++lineNumber;
    if (!sawHeader) {
      if (line != kHeader) {
        fail(error, "The report does not start with its header.");
        return std::nullopt;
      }
      sawHeader = true;
      continue;
    }
    if (inBacktrace) {
      if (!line.empty()) report.backtrace.emplace_back(line);
      continue;
    }
    if (line == "backtrace:") {
      inBacktrace = true;
      continue;
    }
    bool ok = false;
    if (line.starts_with("annotation-hex ")) {
      ok = parseAnnotation(line.substr(15), true, report);
    } else if (line.starts_with("annotation ")) {
      ok = parseAnnotation(line.substr(11), false, report);
    } else if (const size_t colon = line.find(": "); colon != std::string_view::npos) {
      const std::string_view key = line.substr(0, colon);
      ok = parseField(key, line.substr(colon + 2), report);
      if (key == "signal") sawSignal = ok;
    }
    if (!ok) {
      fail(error, "The report has a malformed line " + std::to_string(lineNumber) + ".");
      return std::nullopt;
    }
  }
  if (!sawHeader || !sawSignal || report.reportID.empty()) {
    fail(error, "The report lacks its id or signal.");
    return std::nullopt;
  }
  return report;
}

std::optional<QEMCrashReport> QEMCrashReport::readFile(const std::string& path, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    fail(error, "The report cannot be opened.");
    return std::nullopt;
  }
  std::string text(kMaxFileSize + 1, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<size_t>(in.gcount()));
  return parse(text, error);
}
