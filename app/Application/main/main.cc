// The orvanda program: parses its options, installs the start-up bindings
// and hands over to the process entry.

#include <cstdio>
#include <cstring>
#include <string>

#include "app/Application/QEMProcessEntry.h"
#include "app/Application/QEMStartupBindings.h"
#include "platform/app/Application.h"

namespace {

constexpr const char* kUsage =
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
    "\n"
    "Environment:\n"
    "  ORVANDA_HOME           data directory (default: $XDG_DATA_HOME/orvanda)\n";

bool parseLevel(const std::string& text, uint64_t& level) {
  if (text == "debug") level = 1;
  else if (text == "info") level = 2;
  else if (text == "error") level = 3;
  else if (text == "fault") level = 4;
  else return false;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  // A stop asked for while starting up ends the run as soon as it begins.
  platform::app::installTerminationSignalHandlers();
  QEMStartupOptions options;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (arg.rfind("--log-level=", 0) == 0) {
      if (!parseLevel(arg.substr(std::strlen("--log-level=")), options.debugLogging.minimumLevel)) {
        std::fprintf(stderr, "orvanda: unknown log level in '%s'\n\n%s", arg.c_str(), kUsage);
        return 2;
      }
    } else if (arg == "--quiet") {
      options.debugLogging.consoleLoggingEnabled = false;
    } else if (arg == "--crash-reporter=startup-service") {
      options.crashReportStartUpService = true;
    } else if (arg == "--crash-reporter=helper") {
      options.crashReportStartUpService = false;
    } else {
      std::fprintf(stderr, "orvanda: unknown option '%s'\n\n%s", arg.c_str(), kUsage);
      return 2;
    }
  }
  QEMInstallStartupBindings(options);
  QEMInstallStartupHooks();
  return QEMProcessEntry(argc, argv);
}
