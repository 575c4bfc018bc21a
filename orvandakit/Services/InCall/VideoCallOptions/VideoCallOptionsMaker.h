#pragma once

// The video-call options of one call, read from the account's and the
// device's flags, the call's experiments and a few account services, and
// handed to the media stack once, when the call's meeting is made.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/ServiceRegistry/SRLRegistry.h"
#include "app/ServiceRegistry/SRLScopeTagSet.h"
#include "app/Util/EUKAccountID.h"
#include "orvandakit/Services/InCall/VideoCallOptions/VideoCallOptionsNeighbours.h"
#include "protos/wire/com/zintra/wolk/mediaengines/sdk/video_call_options.pb.h"

class BackendConfig;
class CallExperiments;
class ConferenceIdentifier;
class TUODeviceExperimentsService;
class TUOExperimentsService;

// What the options are read from. Each injector is asked when its values
// are needed; one that is empty or answers null leaves its fields at the
// message's defaults.
struct VideoCallOptionsDependencies {
  std::function<std::shared_ptr<CallExperiments>()> callExperiments;
  std::function<std::shared_ptr<TUOExperimentsService>()> experimentsService;
  std::function<std::shared_ptr<BackendConfig>()> backendConfig;
  std::function<std::shared_ptr<video_call_options_deps::AudioDenoiserManager>()> audioDenoiserManager;
  std::function<std::shared_ptr<TUODeviceExperimentsService>()> deviceExperimentsService;
  // The account settings' data-saver choice; none when the account has no
  // settings. Asked only while the data-saver flag is on.
  std::function<std::optional<bool>()> accountDataSaverModeEnabled;
  // A fresh path for the call's media event log, made from the account's
  // identifier (the call kit's logging manager); none when it cannot be made.
  std::function<std::optional<std::string>(const std::string& accountIdentifier)> rtcEventLogFilename;
  // The local developer switch of the echo-canceller dump: the dump is
  // written only while both it and the account's flag are on.
  std::function<bool()> isAECDumpDeveloperSwitchOn;
};

// Builds the options of a call. When an echo-canceller dump is made for the
// call, the returned object owns its file: releasing the last reference to
// the options (the call's end) deletes it.
std::shared_ptr<const com::zintra::wolk::mediaengines::sdk::VideoCallOptions> makeVideoCallOptions(
    const EUKAccountID& accountID, const ConferenceIdentifier& identifier, const VideoCallOptionsDependencies& deps);

// The audio-monitor poll periods the media stack supports, in milliseconds;
// any other flag value becomes 100 (logged).
int64_t VideoCallOptionsSupportedPollPeriod(int64_t flagValue);

// The user-defaults key of the developer switch read by the registry-backed
// dependencies.
inline constexpr char kAECDumpDeveloperSwitchKey[] = "MeetingService.aecDumpDeveloperSwitch";

// Dependencies resolved in |registry| for the call scope |callTags| (account
// id as tag 0, call id as tag 1); each service is looked up on first use.
// The event-log file name is left to the caller (it belongs to the call
// kit).
VideoCallOptionsDependencies VideoCallOptionsDependenciesFromRegistry(std::weak_ptr<SRLRegistry> registry,
                                                                      const SRLScopeTagSet& callTags);
