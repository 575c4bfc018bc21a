#include "app/Application/QEMCommandLine.h"

#include <cstdint>

#include "app/Logging/EUKLog.h"
#include "orvandakit/Services/SettingsService/SettingsServiceImpl.h"
#include "voskkit/Signaling/WDFEnvironmentUtil.h"

const char* const kQEMCommandLineUsage =
    "Usage: orvanda [options] [LINK]\n"
    "\n"
    "Starts the Orvanda meeting client and joins the meeting of LINK\n"
    "(https://HOST/CODE). Without a link it makes an open meeting on an embedded local\n"
    "meetings service, prints its link and joins it. Ctrl-C or SIGTERM leaves the call and\n"
    "ends the program (a second one ends it at once).\n"
    "\n"
    "Options:\n"
    "  --help                 show this text and exit\n"
    "  --log-level=LEVEL      lowest level written to the console: debug, info, error or fault\n"
    "                         (default: info)\n"
    "  --quiet                write no log lines to the console\n"
    "  --crash-reporter=KIND  crash set-up to use: 'startup-service' or 'helper'\n"
    "                         (default: as the device flags say; helper when they say nothing)\n"
    "  --open-url=LINK        the meeting link to join (the same as giving LINK)\n"
    "  --name=NAME            your name in the meeting when no account is signed in\n"
    "                         (default: Orvanda guest)\n"
    "  --leave-after=SECONDS  leave the call and end after SECONDS (default: 30 without a\n"
    "                         link, never with one)\n"
    "  --meetings-endpoint=HOST:PORT\n"
    "                         meetings back end to use, e.g. 127.0.0.1:50051 for a local one\n"
    "                         (empty: the built-in address; absent: the stored endpoint\n"
    "                         setting, else the built-in address); unset: an embedded local\n"
    "                         meetings service on 127.0.0.1\n"
    "  --meetings-rest-url=URL\n"
    "                         media REST base URL (https, or http to this machine), e.g.\n"
    "                         http://127.0.0.1:8080/tolvanes/v1ios/ (default: the built-in one)\n"
    "  --snapshot-dir=DIR     after each screen change write DIR/NNNN-<screen>.png and a .txt\n"
    "                         description of it (the folder is made when missing)\n"
    "  --screen=SCREEN        phone (390x844@3, default), pad (1024x1366@2) or WxH@S\n"
    "  --dark                 dark appearance\n"
    "  --text-size=SIZE       XS, S, M, L (default), XL, XXL, XXXL, AX1 ... AX5\n"
    "  --rtl                  right-to-left layout\n"
    "\n"
    "Environment:\n"
    "  ORVANDA_HOME           data directory (default: $XDG_DATA_HOME/orvanda)\n"
    "  ORVANDA_RESOURCES      folder of the program's own images (default: Assets beside it)\n"
    "\n"
    "Exit status: 0 after a leave that was asked for, 1 when the join failed, 2 for a bad\n"
    "command line or link, or an unusable snapshot folder.\n";

namespace {

constexpr const char kQEMLogLevelPrefix[] = "--log-level=";
constexpr const char kQEMMeetingsEndpointPrefix[] = "--meetings-endpoint=";
constexpr const char kQEMMeetingsRestURLPrefix[] = "--meetings-rest-url=";
constexpr const char kQEMOpenURLPrefix[] = "--open-url=";
constexpr const char kQEMNamePrefix[] = "--name=";
constexpr const char kQEMLeaveAfterPrefix[] = "--leave-after=";
// About a year: far beyond any run, and small enough for every timer.
constexpr int64_t kQEMLeaveAfterMaxSeconds = 365LL * 24 * 3600;
constexpr size_t kQEMGuestNameMaxLength = 100;

// Decimal digits only, within 0...kQEMLeaveAfterMaxSeconds.
std::optional<int64_t> qemCommandLineSeconds(const std::string& text) {
  if (text.empty() || text.size() > 12) return std::nullopt;
  int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (value > kQEMLeaveAfterMaxSeconds) return std::nullopt;
  return value;
}

bool qemCommandLineIsPrintableName(const std::string& name) {
  if (name.empty() || name.size() > kQEMGuestNameMaxLength) return false;
  for (char c : name) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return false;
  }
  return true;
}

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
  auto setLink = [&result](const std::string& link, const std::string& arg) {
    if (result.openURL) {
      result.error = "a second meeting link in '" + arg + "'";
      return false;
    }
    if (link.empty()) {
      result.error = "no meeting link in '" + arg + "'";
      return false;
    }
    result.openURL = link;
    return true;
  };
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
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
    } else if (qemCommandLineStartsWith(arg, kQEMMeetingsRestURLPrefix)) {
      std::string url = arg.substr(sizeof(kQEMMeetingsRestURLPrefix) - 1);
      if (!WDFEnvironmentUtil::isValidLoksetBaseURL(url)) {
        result.error = "'" + url + "' is no https URL (or http URL of this machine) ending in '/' in '" + arg + "'";
        return result;
      }
      result.meetingsRestURL = std::move(url);
    } else if (qemCommandLineStartsWith(arg, kQEMOpenURLPrefix)) {
      if (!setLink(arg.substr(sizeof(kQEMOpenURLPrefix) - 1), arg)) return result;
    } else if (arg == "--open-url") {
      if (i + 1 >= args.size()) {
        result.error = "no meeting link after '" + arg + "'";
        return result;
      }
      ++i;
      if (!setLink(args[i], args[i])) return result;
    } else if (qemCommandLineStartsWith(arg, kQEMNamePrefix)) {
      std::string name = arg.substr(sizeof(kQEMNamePrefix) - 1);
      if (!qemCommandLineIsPrintableName(name)) {
        result.error = "the name must be 1 to 100 printable characters in '" + arg + "'";
        return result;
      }
      result.guestName = std::move(name);
    } else if (qemCommandLineStartsWith(arg, kQEMLeaveAfterPrefix)) {
      const auto seconds = qemCommandLineSeconds(arg.substr(sizeof(kQEMLeaveAfterPrefix) - 1));
      if (!seconds) {
        result.error = "SECONDS must be a whole number from 0 to 31536000 in '" + arg + "'";
        return result;
      }
      result.leaveAfterSeconds = *seconds;
    } else if (QEMParseScreenOption(arg, result.screen, result.error)) {
      if (result.error) return result;
    } else if (!arg.empty() && arg[0] != '-') {
      if (!setLink(arg, arg)) return result;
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
  if (commandLine.meetingsRestURL) WDFEnvironmentUtil::setLoksetBaseURLOverride(*commandLine.meetingsRestURL);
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
