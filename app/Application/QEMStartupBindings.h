#pragma once

#include "qem/QEMDefaultHostServices.h"

// Options of the program that reach services through their configuration
// functions.
struct QEMStartupOptions {
  QEMDebugLoggingOptions debugLogging;
  bool crashpadMigrationFeatureEnabled = false;
};

// Adds the start-up services and their configurations to the built-in
// bindings module and hands the module to the registry. Call once, before
// the first lookup.
void QEMInstallStartupBindings(const QEMStartupOptions& options);
