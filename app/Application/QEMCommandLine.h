#pragma once

// The orvanda program's command line: parsing it, and applying what it says
// before any service or client is made.
// Errors: a refused command line gives a message naming the bad argument;
// the program prints it with the usage text and exits with code 2.

#include <optional>
#include <string>
#include <vector>

#include "app/Application/QEMScreenOptions.h"
#include "app/Application/QEMStartupBindings.h"
#include "platform/storage/UserDefaults.h"

extern const char* const kQEMCommandLineUsage;

struct QEMCommandLine {
  QEMStartupOptions startup;
  bool showHelp = false;
  // "host:port" of the meetings back end; set but empty means the
  // environment's own address. Unset: the command line says nothing.
  std::optional<std::string> meetingsEndpoint;
  // The media REST base URL replacing the built-in one.
  std::optional<std::string> meetingsRestURL;
  // The meeting link to join ("orvanda LINK" or --open-url); checked against
  // the meetings web host before start-up.
  std::optional<std::string> openURL;
  // The guest's display name when no account is signed in.
  std::string guestName = "Orvanda guest";
  // Leave the call after this many seconds; unset: the program's default
  // (30 without a link, none with one).
  std::optional<int64_t> leaveAfterSeconds;
  // Screen shape and snapshots (--snapshot-dir, --screen, --dark...).
  QEMScreenOptions screen;
  // Set when the command line is refused.
  std::optional<std::string> error;
};

// |args| without the program name.
QEMCommandLine QEMParseCommandLine(const std::vector<std::string>& args);

// Sets the endpoint overrides the command line names; every client made
// afterwards follows them.
void QEMApplyCommandLineEndpoints(const QEMCommandLine& commandLine);

// The endpoints the program starts with: each non-empty endpoint setting of
// the device in |userDefaults| (the standard user defaults in the program),
// then the command line's, which wins. A malformed stored endpoint is left
// out with one log line naming its key.
void QEMApplyStartupEndpoints(const QEMCommandLine& commandLine,
                              const platform::storage::UserDefaults::Ptr& userDefaults);
