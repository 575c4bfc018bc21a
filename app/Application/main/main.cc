// The orvanda program: parses its options, installs the start-up bindings
// and hands over to the process entry.

#include <cstdio>
#include <string>
#include <vector>

#include "app/Application/QEMCommandLine.h"
#include "app/Application/QEMProcessEntry.h"
#include "app/Application/QEMStartupBindings.h"
#include "platform/app/Application.h"
#include "platform/storage/UserDefaults.h"

int main(int argc, char** argv) {
  // A stop asked for while starting up ends the run as soon as it begins.
  platform::app::installTerminationSignalHandlers();
  const QEMCommandLine commandLine = QEMParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  if (commandLine.error) {
    std::fprintf(stderr, "orvanda: %s\n\n%s", commandLine.error->c_str(), kQEMCommandLineUsage);
    return 2;
  }
  if (commandLine.showHelp) {
    std::fputs(kQEMCommandLineUsage, stdout);
    return 0;
  }
  // Before any service exists, so every client follows the endpoints.
  QEMApplyStartupEndpoints(commandLine, platform::storage::UserDefaults::standard());
  QEMInstallStartupBindings(commandLine.startup);
  QEMInstallStartupHooks();
  return QEMProcessEntry(argc, argv);
}
