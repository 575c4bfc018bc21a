#pragma once

// SIGINT and SIGTERM during a join: the first asks the join to leave (on the
// main queue), a second ends the process at once with |immediateExitCode|.
// Replaces the platform's stop-the-loop handlers for the rest of the process.

#include <functional>

void QEMInstallJoinSignalHandlers(std::function<void()> requestLeave, int immediateExitCode);
