#pragma once

// The registry's services seen through the narrow interfaces of the
// participants manager and its hand-raise notices.

#include <memory>

#include "app/PubSub/PSObject.h"
#include "orvandakit/Services/CallContextService/Implementation/CallContextNeighbours.h"
#include "orvandakit/Services/InCall/HandRaiseNotificationManager/HandRaiseNotificationManager.h"
#include "orvandakit/Services/InCall/ParticipantNotificationManager/ParticipantNotificationManager.h"
#include "orvandakit/Services/ParticipantsManager/ParticipantsManagerNeighbours.h"

class PermissionManager;
class QEMSnackbarManager;
class SystemSoundsManager;

namespace participants_manager_bindings {

// The call's mute state; repeats its audio and video events with itself as
// publisher, since the manager subscribes to the object it was given.
class AVMuteStateRelay final : public participants_manager_deps::AVMuteState,
                               public PSObject,
                               public std::enable_shared_from_this<AVMuteStateRelay> {
 public:
  static std::shared_ptr<AVMuteStateRelay> create(std::shared_ptr<call_context_deps::AVMuteState> state);
  ~AVMuteStateRelay() override;

  bool isAudioEnabled() const override { return state_->isAudioEnabled(); }
  void setIsAudioEnabledByUser(bool enabled) override { state_->setIsAudioEnabledByUser(enabled); }
  bool isVideoMuted() const override { return !state_->isVideoUnmutedFromCamera(); }
  void muteVideoChosenByUser() override { state_->setVideoMutedByUser(); }

 private:
  explicit AVMuteStateRelay(std::shared_ptr<call_context_deps::AVMuteState> state) : state_(std::move(state)) {}
  const std::shared_ptr<call_context_deps::AVMuteState> state_;
};

class MicrophonePermission final : public participants_manager_deps::PermissionManager {
 public:
  explicit MicrophonePermission(std::shared_ptr<::PermissionManager> permissions)
      : permissions_(std::move(permissions)) {}
  bool isMicrophoneAuthorized() const override;

 private:
  const std::shared_ptr<::PermissionManager> permissions_;
};

class LatencyMarks final : public participants_manager_deps::LatencyMarkReporter {
 public:
  explicit LatencyMarks(std::shared_ptr<call_context_deps::LatencyMarkReporter> reporter)
      : reporter_(std::move(reporter)) {}
  void addLatencyMark(int32_t mark) override { reporter_->addMark(mark); }

 private:
  const std::shared_ptr<call_context_deps::LatencyMarkReporter> reporter_;
};

// Notices through the application's snackbar queue, which carries the
// message, category and action (the spoken label and duration are its own);
// without a snackbar manager nothing is shown.
class QEMSnackbars final : public hand_raise_notification_deps::Snackbars {
 public:
  explicit QEMSnackbars(std::shared_ptr<QEMSnackbarManager> manager) : manager_(std::move(manager)) {}
  void show(hand_raise_notification_deps::Snackbar snackbar) override;

 private:
  const std::shared_ptr<QEMSnackbarManager> manager_;
};

// No on-the-go screen exists in this client yet; the hand-raise sound comes
// from the account's system sounds when bound.
class HandRaiseSurroundings final : public hand_raise_notification_deps::Surroundings {
 public:
  explicit HandRaiseSurroundings(std::shared_ptr<SystemSoundsManager> sounds) : sounds_(std::move(sounds)) {}
  bool isOnTheGoVisible() const override { return false; }
  void playHandRaiseSound() override;
  bool isHandRaisePolishEnabled() const override { return false; }
  bool arePronounsMilestone1Enabled() const override { return false; }

 private:
  const std::shared_ptr<SystemSoundsManager> sounds_;
};

// No on-the-go screen yet, and the device experiments carry no viewer-meeting
// flag: joins and leaves are announced as such.
class ParticipantNoticeSurroundings final : public participant_notification_deps::Surroundings {
 public:
  bool isOnTheGoVisible() const override { return false; }
  bool isJoinViewerEnabledMeetingEnabled() const override { return false; }
};

}  // namespace participants_manager_bindings
