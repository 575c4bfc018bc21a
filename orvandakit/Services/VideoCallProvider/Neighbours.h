#pragma once

// The least of the neighbouring services that the join entry uses and that
// their own subsystems have not declared yet (mute state, call title, alerts,
// navigation, host upgrade, the call's latency marks, the screen factories).
// The owning subsystems will take these declarations over.

#include <any>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/ServiceRegistry/SRLAPI.h"
#include "orvandakit/Services/AudioVideo/VideoState.h"
#include "orvandakit/Services/CallContextService/CallContext.h"
#include "orvandakit/UI/OngoingCallMonitor/Neighbours.h"
#include "orvandakit/UI/OngoingCallMonitor/VideoCallViewController.h"
#include "platform/ui/ViewController.h"

namespace video_call_provider_deps {

// Call scope: what the user chose for their microphone and camera.
class AVMuteState {
 public:
  virtual ~AVMuteState() = default;
  virtual bool isAudioEnabledByUser() const = 0;
  virtual void setIsAudioEnabledByUser(bool enabled) = 0;
  virtual VideoState videoStateChosenByUser() const = 0;
  virtual void setVideoStateChosenByUser(VideoState state) = 0;
};

// Call scope: the call's title as plain text (declared with the ongoing-call
// monitor's neighbours).
using CallTitleDataSource = ongoing_call_deps::CallTitleDataSource;

// Application scope: the app's alerts.
class AlertUIService {
 public:
  struct Confirmation {
    std::optional<std::string> title;
    std::string message;
    std::string firstButtonTitle;
    std::string secondButtonTitle;
    std::function<void()> firstButtonHandler;
    std::function<void()> secondButtonHandler;
    // After the alert left the screen, answered or not.
    std::function<void()> didDisappear;
  };
  virtual ~AlertUIService() = default;
  // A two-button confirmation, not yet presented.
  virtual platform::ui::ViewController::Ptr makeConfirmationAlert(Confirmation confirmation) = 0;
};

// Application scope: shows screens.
class NavigationService {
 public:
  virtual ~NavigationService() = default;
  // Whether the request was accepted.
  virtual bool navigateToViewController(const platform::ui::ViewController::Ptr& controller, bool modal) = 0;
};

// Application scope, optional: the host's forced upgrades.
class HostUpgradeService {
 public:
  virtual ~HostUpgradeService() = default;
  virtual bool shouldForceUpdateAppFromExperiment() const = 0;
  virtual bool shouldForceUpgradeCallsFromExperiment() const = 0;
  // The blocking screen shown in place of |tab|; null when there is none.
  virtual platform::ui::ViewController::Ptr hardBrickingVCForTab(int64_t tab, bool shouldShowAppBar) = 0;
};

// Call scope: the call's join-latency marks.
class LatencyMarkReporter {
 public:
  virtual ~LatencyMarkReporter() = default;
  // Kept unchanged; its meaning is the reporter's.
  virtual void setPerformanceMonitoringContext(std::any context) = 0;
  virtual void addMark(int32_t markID) = 0;
  virtual void addMarkAtTime(int32_t markID, std::chrono::system_clock::time_point time) = 0;
  virtual void addAction(int32_t actionID) = 0;
};

// Application scope: the flags the join entry reads.
class JoinEntryFlags {
 public:
  virtual ~JoinEntryFlags() = default;
  virtual bool isGuestJoinsEnabled() const = 0;
  virtual bool isIntentToJoinMetricsExtensionEnabled() const = 0;
};

// Account scope: makes the in-call screen of a call.
class VideoCallViewControllerFactory {
 public:
  virtual ~VideoCallViewControllerFactory() = default;
  virtual VideoCallViewControllerRef makeVideoCallViewController(const CallContextRef& callContext) = 0;
};

// Account scope: makes the pre-join screen of a call.
class GreenRoomViewControllerFactory {
 public:
  virtual ~GreenRoomViewControllerFactory() = default;
  virtual platform::ui::ViewController::Ptr makeGreenRoomViewController(const CallContextRef& callContext) = 0;
};

}  // namespace video_call_provider_deps

SRL_API_DECLARATION(video_call_provider_deps::AVMuteState, "AVMuteState", SRLScopeTypeAccount | SRLScopeTypeCall,
                    false, false);
SRL_API_DECLARATION(video_call_provider_deps::AlertUIService, "AlertUIService", SRLScopeTypeApplication, false, false);
SRL_API_DECLARATION(video_call_provider_deps::VideoCallViewControllerFactory, "VideoCallViewControllerFactory",
                    SRLScopeTypeAccount, false, false);
SRL_API_DECLARATION(video_call_provider_deps::GreenRoomViewControllerFactory, "GreenRoomViewControllerFactory",
                    SRLScopeTypeAccount, false, false);
