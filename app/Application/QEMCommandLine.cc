#include "app/Application/QEMCommandLine.h"

#include <cstdint>

#include "voskkit/Signaling/WDFEnvironmentUtil.h"

const char* const kQEMCommandLineUsage =
    "Usage: orvanda [options]\n"
    "\n"
    "Starts the Orvanda meeting client and runs until interrupted (Ctrl-C or SIGTERM).\n"
    "\n"
    "Options:\n"
    "  --help                 show this text and exit\n"
    "  --log-level=LEVEL      lowest level written to the console: debug, info, error or fault\n"
    "                         (default: info)\n"
    "  --quiet                write no log lines to the console\n"
    "  --crash-reporter=KIND  crash set-up to use: 'startup-service' or 'helper'\n"
    "                         (default: as the device flags say; helper when they say nothing)\n"
    "  --meetings-endpoint=HOST:PORT\n"
    "                         meetings back end to use, e.g. 127.0.0.1:50051 for a local one\n"
    "                         (empty or absent: the built-in address)\n"
    "\n"
    "Environment:\n"
    "  ORVANDA_HOME           data directory (default: $XDG_DATA_HOME/orvanda)\n";

namespace {

constexpr const char kQEMLogLevelPrefix[] = "--log-level=";
constexpr const char kQEMMeetingsEndpointPrefix[] = "--meetings-endpoint=";

bool qemCommandLineStartsWith(const std::string& text, const char* prefix) {
  return text.rfind(prefix, 0) == 0;
}

std::optional<uint64_t> qemCommandLineLevel(const std::string& text) {
  if (text == "debug") return 1;
  if (text == "info") return 2;
  if (text == "error") return 3;
  if (text == "fault") return 4;
  return std::nullopt;
}

bool qemCommandLineValidPort(const std::string& text) {
  if (text.empty() || text.size() > 5) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  const int port = std::stoi(text);
  return port >= 1 && port <= 65535;
}

}  // namespace

bool QEMIsValidEndpoint(const std::string& address) {
  std::string host;
  std::string port;
  if (!address.empty() && address.front() == '[') {
    const size_t close = address.find(']');
    if (close == std::string::npos || close + 1 >= address.size() || address[close + 1] != ':') return false;
    host = address.substr(1, close - 1);
    port = address.substr(close + 2);
    if (host.empty()) return false;
    for (char c : host) {
      const bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
      if (!hex && c != ':' && c != '.') return false;
    }
    return qemCommandLineValidPort(port);
  }
  const size_t colon = address.find(':');
  if (colon == std::string::npos || address.find(':', colon + 1) != std::string::npos) return false;
  host = address.substr(0, colon);
  port = address.substr(colon + 1);
  if (host.empty()) return false;
  for (char c : host) {
    const bool allowed = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '.' ||
                         c == '-' || c == '_';
    if (!allowed) return false;
  }
  return qemCommandLineValidPort(port);
}

QEMCommandLine QEMParseCommandLine(const std::vector<std::string>& args) {
  QEMCommandLine result;
  for (const std::string& arg : args) {
    if (arg == "--help" || arg == "-h") {
      result.showHelp = true;
      return result;
    } else if (qemCommandLineStartsWith(arg, kQEMLogLevelPrefix)) {
      const auto level = qemCommandLineLevel(arg.substr(sizeof(kQEMLogLevelPrefix) - 1));
      if (!level) {
        result.error = "unknown log level in '" + arg + "'";
        return result;
      }
      result.startup.debugLogging.minimumLevel = *level;
    } else if (arg == "--quiet") {
      result.startup.debugLogging.consoleLoggingEnabled = false;
    } else if (arg == "--crash-reporter=startup-service") {
      result.startup.crashReportStartUpService = true;
    } else if (arg == "--crash-reporter=helper") {
      result.startup.crashReportStartUpService = false;
    } else if (qemCommandLineStartsWith(arg, kQEMMeetingsEndpointPrefix)) {
      std::string endpoint = arg.substr(sizeof(kQEMMeetingsEndpointPrefix) - 1);
      if (!endpoint.empty() && !QEMIsValidEndpoint(endpoint)) {
        result.error = "'" + endpoint + "' is not HOST:PORT (port 1-65535) in '" + arg + "'";
        return result;
      }
      result.meetingsEndpoint = std::move(endpoint);
    } else {
      result.error = "unknown option '" + arg + "'";
      return result;
    }
  }
  return result;
}

void QEMApplyCommandLineEndpoints(const QEMCommandLine& commandLine) {
  if (commandLine.meetingsEndpoint) {
    WDFEnvironmentUtil::setEndpointOverride(WDFBackEnd::kMeetings, *commandLine.meetingsEndpoint);
  }
}
