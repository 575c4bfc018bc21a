#pragma once

// The program's join from a link, end to end: checks the link against the
// meetings web host setting, embeds the local meetings service when no
// meetings endpoint was given (every back end pointed at it, an open meeting
// made there when there is no link), then, once the application has
// launched, delivers the link as the platform's open-URL event. The host app
// router hands it to the meeting guest's router (a dynamic link first to the
// dynamic-links service), which places the call through the run's session; a pre-join stand-in joins the
// call at its pre-join stage. Signals and --leave-after leave the call.

#include <cstdint>
#include <optional>
#include <string>

class SRLBindingsModuleBuilder;

struct QEMAppJoinOptions {
  std::optional<std::string> link;
  std::string guestName;
  std::optional<int64_t> leaveAfterSeconds;
  // No meetings endpoint was given: serve one on 127.0.0.1.
  bool embedLocalService = false;
};

// The meetings web host: the standard user defaults' setting, else the
// built-in host.
std::string QEMMeetingsWebHost();

struct QEMAppJoinRefusal {
  std::string message;
  // 2 for a bad link, 1 when the embedded service cannot start.
  int exitCode;
};

// Prepares the join and queues it on the main queue; a refusal (and nothing
// started) for a bad link or an embedded service that cannot start.
std::optional<QEMAppJoinRefusal> QEMPrepareAppJoin(const QEMAppJoinOptions& options);

// The user's leave action (as a first signal): leaves the call and ends the
// program once it is left.
void QEMAppJoinRequestLeave();

// The exit code the join decided (0 when none ran or it has not ended).
int QEMAppJoinExitCode();

// The meeting guest's router made to join through this run's session, the
// run's permission presets and the headless screen stand-ins.
void QEMAddAppJoinBindings(SRLBindingsModuleBuilder& builder);
