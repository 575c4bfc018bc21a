#pragma once

#include <functional>
#include <optional>

#include "platform/app/Application.h"

// The first code that runs: records the start marks, chooses and installs
// crash handling, wakes logging and metrics, begins the start-up traces and
// runs the application main loop with QEMApplication and QEMAppDelegate.
// Returns the main loop's result.
int QEMProcessEntry(int argc, char** argv);

// The same with another main loop, for tests: |runMainLoop| gets the
// application and delegate factories instead of the platform loop.
using QEMMainLoopRunner = std::function<int(int argc, char** argv, const platform::app::ApplicationFactory&,
                                            const platform::app::DelegateFactory&)>;
int QEMProcessEntryWithMainLoop(int argc, char** argv, const QEMMainLoopRunner& runMainLoop);

// Forces the crash set-up choice (true: the crash-report start-up service,
// false: the older crash helper) over the device flag; nullopt lets the flag
// decide. Call before the entry.
void QEMSetCrashSetUpOverride(std::optional<bool> useCrashReportStartUpService);

// Steps of the entry, exposed for tests.
void QEMSetUpCrashHandling();
void QEMBeginStartupTraces();
// Set once the main queue has turned twice after the traces began.
bool QEMMainTracesStarted();
void QEMResetMainTracesStartedForTesting();

inline constexpr const char* kQEMPerformanceMonitoringTracer = "QEMPerformanceMonitoring";
