// The orvanda program: parses its options, installs the start-up bindings
// and hands over to the process entry.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/Application/Join/QEMAppJoin.h"
#include "app/Application/QEMCommandLine.h"
#include "app/Application/QEMMediaLibraryLogging.h"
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
  if (const auto problem = QEMSetUpScreen(commandLine.screen)) {
    std::fprintf(stderr, "orvanda: %s\n", problem->c_str());
    return 2;
  }
  // Before the embedded media service or any call makes the media library
  // write its own lines.
  QEMApplyMediaLibraryLogLevel(commandLine.startup.debugLogging);
  // Before any service exists, so every client follows the endpoints.
  QEMApplyStartupEndpoints(commandLine, platform::storage::UserDefaults::standard());
  // A bad link ends the run before anything starts.
  QEMAppJoinOptions join;
  join.link = commandLine.openURL;
  join.guestName = commandLine.guestName;
  join.leaveAfterSeconds = commandLine.leaveAfterSeconds;
  join.embedLocalService = !commandLine.meetingsEndpoint.has_value();
  if (const auto refusal = QEMPrepareAppJoin(join)) {
    std::fprintf(stderr, "orvanda: %s\n", refusal->message.c_str());
    return refusal->exitCode;
  }
  QEMInstallStartupBindings(commandLine.startup);
  QEMInstallStartupHooks();
  const int mainLoopResult = QEMProcessEntry(argc, argv);
  // The call kit's threads may still be setting up or tearing down media;
  // running the static destructors under them (the TLS library's among them)
  // crashes. Everything worth keeping was written while the loop ran.
  std::fflush(nullptr);
  std::_Exit(mainLoopResult != 0 ? mainLoopResult : QEMAppJoinExitCode());
}
