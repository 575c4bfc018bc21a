#include "app/Application/QEMCommandLine.h"

#include <cstdint>

#include "app/Logging/EUKLog.h"
#include "orvandakit/Services/SettingsService/SettingsServiceImpl.h"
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
    "                         (empty: the built-in address; absent: the stored endpoint\n"
    "                         setting, else the built-in address)\n"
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

// At most the first |kQEMStoredEndpointShown| characters of a stored text,
// bytes outside printable ASCII replaced, for a log line.
constexpr size_t kQEMStoredEndpointShown = 40;

std::string qemCommandLineShownText(const std::string& text) {
  std::string shown = text.substr(0, kQEMStoredEndpointShown);
  for (char& c : shown) {
    if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7f) c = '?';
  }
  if (text.size() > kQEMStoredEndpointShown) shown += "...";
  return shown;
}

WDFBackEnd qemCommandLineBackEnd(EndpointSetting setting) {
  switch (setting) {
    case EndpointSetting::meetings:
      return WDFBackEnd::kMeetings;
    case EndpointSetting::largeAudience:
      return WDFBackEnd::kLAS;
    case EndpointSetting::supportData:
      return WDFBackEnd::kRTCSupport;
  }
  return WDFBackEnd::kMeetings;
}

}  // namespace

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
      if (!endpoint.empty() && !WDFEnvironmentUtil::isValidEndpointAddress(endpoint)) {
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

void QEMApplyStartupEndpoints(const QEMCommandLine& commandLine,
                              const platform::storage::UserDefaults::Ptr& userDefaults) {
  for (EndpointSetting setting : EndpointSettingAllCases()) {
    const std::string address = SettingsServiceImpl::storedEndpoint(userDefaults, setting);
    if (address.empty()) continue;
    if (!WDFEnvironmentUtil::setEndpointOverride(qemCommandLineBackEnd(setting), address)) {
      EUK_LOG_ERROR("Ignoring the endpoint setting %@: '%@' (%d characters) is not HOST:PORT (port 1-65535)",
                    SettingsServiceImpl::key(setting), qemCommandLineShownText(address),
                    static_cast<int>(address.size()));
    }
  }
  QEMApplyCommandLineEndpoints(commandLine);
}
