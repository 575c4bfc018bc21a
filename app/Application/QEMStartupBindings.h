#pragma once

#include <optional>

#include "qem/QEMDefaultHostServices.h"

// Options of the program that reach services through their configuration
// functions.
struct QEMStartupOptions {
  QEMDebugLoggingOptions debugLogging;
  // Chooses the crash set-up instead of the device flag: true the crash-report
  // start-up service, false the older crash helper; unset: the flag decides.
  std::optional<bool> crashReportStartUpService;
};

class SRLBindingsModuleBuilder;

// Adds every service the program starts with, and their configurations, to
// |builder|: the host's services and, for the subsystems not built yet,
// their least stand-ins, so that every lookup made at start-up resolves.
void QEMAddStartupBindings(SRLBindingsModuleBuilder& builder, const QEMStartupOptions& options);

// The subsystems' parts of QEMAddStartupBindings: the accounts core with the
// identity kit, and the settings and experiments services.
void QEMAddAccountsStartupBindings(SRLBindingsModuleBuilder& builder);
void QEMAddSettingsAndExperimentsStartupBindings(SRLBindingsModuleBuilder& builder);

// Work of the accounts core that waits for the installed bindings: wipe-outs
// and data-store removals left unfinished by an earlier process.
void QEMRunAccountsStartupTasks();

// Adds the start-up services to the built-in bindings module and hands the
// module to the registry. Call once, before the first lookup.
void QEMInstallStartupBindings(const QEMStartupOptions& options);

// Connects the pieces that meet only at start-up: the crash helper's upload
// parameters and application state, the crash metrics' continuous
// collectible and application state, and the accounts core's unfinished
// wipe-outs (QEMRunAccountsStartupTasks). Call once, after the bindings are
// installed and before the process entry.
void QEMInstallStartupHooks();
