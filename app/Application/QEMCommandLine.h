#pragma once

// The orvanda program's command line: parsing it, and applying what it says
// before any service or client is made.
// Errors: a refused command line gives a message naming the bad argument;
// the program prints it with the usage text and exits with code 2.

#include <optional>
#include <string>
#include <vector>

#include "app/Application/QEMStartupBindings.h"

extern const char* const kQEMCommandLineUsage;

struct QEMCommandLine {
  QEMStartupOptions startup;
  bool showHelp = false;
  // "host:port" of the meetings back end; set but empty means the
  // environment's own address. Unset: the command line says nothing.
  std::optional<std::string> meetingsEndpoint;
  // Set when the command line is refused.
  std::optional<std::string> error;
};

// |args| without the program name.
QEMCommandLine QEMParseCommandLine(const std::vector<std::string>& args);

// Whether |address| is "host:port" or "[v6-address]:port" with a port of
// 1-65535 and a host without spaces, slashes or other separators.
bool QEMIsValidEndpoint(const std::string& address);

// Sets the endpoint overrides the command line names; every client made
// afterwards follows them.
void QEMApplyCommandLineEndpoints(const QEMCommandLine& commandLine);
