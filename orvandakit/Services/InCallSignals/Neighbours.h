#pragma once

// The least of the neighbouring call services that the signals manager leans
// on and whose own subsystems have not declared them yet: the local
// participant's privileges, the hand-raise side of the participants manager,
// the AV mute state and the call's impression reporter. API names are
// theirs; the owning subsystems will take these declarations over.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/Async/Promise.h"
#include "app/Async/Void.h"
#include "app/PubSub/PSEvent.h"
#include "app/PubSub/PSPublisher.h"
#include "app/ServiceRegistry/SRLAPI.h"
#include "orvandakit/Services/ImpressionService/InCallImpressionReporterProvider.h"
#include "orvandakit/Services/AudioVideo/VideoState.h"
#include "orvandakit/Services/Participants/ParticipantInterfaces.h"
#include "orvandakit/Services/Participants/ParticipantsManager.h"
#include "orvandakit/Services/ParticipantsManager/ParticipantsManagerEvents.h"
#include "orvandakit/Services/ParticipantsManager/ParticipantsManagerService.h"

namespace in_call_signals_deps {

// What the local participant may do in the meeting.
enum class Privilege {
  canRaiseHand,
  canSetParticipationState,
};

// Why a privilege is not held.
enum class PrivilegeDisabledReason {
  unspecified,
  encryptedMeeting,
  adminPolicy,
  viewerRole,
};

// The local participant's privileges; publishes PrivilegesChangedEvent with
// itself as publisher when its privilege set changes.
class LocalParticipantPrivileges : public virtual PSPublisher {
 public:
  virtual bool has(Privilege privilege) const = 0;
  // May be empty.
  virtual std::vector<PrivilegeDisabledReason> disabledReasons(Privilege privilege) const = 0;
};

class PrivilegesChangedEvent final : public PSEvent {
  PS_EVENT_CLASS(PrivilegesChangedEvent, PSEvent)
 public:
  explicit PrivilegesChangedEvent(std::vector<Privilege> changedPrivileges)
      : changedPrivileges_(std::move(changedPrivileges)) {}
  const std::vector<Privilege>& changedPrivileges() const { return changedPrivileges_; }

 private:
  const std::vector<Privilege> changedPrivileges_;
};

// The participants manager's hand event and its hand-raise side, under the
// names this folder uses.
using ParticipantHandRaiseStatusChangedEvent = ::ParticipantHandRaiseStatusChangedEvent;
using HandRaisingParticipantsManager = ::ParticipantsManagerService;

// The call's microphone and camera state; publishes AudioStateChangedEvent
// and VideoStateChangedEvent with itself as publisher.
class AVMuteState : public virtual PSPublisher {
 public:
  virtual ~AVMuteState() = default;
  virtual bool isAudioEnabled() const = 0;
  virtual VideoState videoState() const = 0;
  virtual void setAudioEnabledByUser(bool enabled) = 0;
  virtual void setVideoStateChosenByUser(VideoState state) = 0;
};

// The call's impression reporter and its provider.
using InCallImpressionReporter = ::ImpressionReporter;
using InCallImpressionReporterProvider = ::InCallImpressionReporterProvider;

}  // namespace in_call_signals_deps

SRL_API_DECLARATION(in_call_signals_deps::LocalParticipantPrivileges, "LocalParticipantPrivileges",
                    SRLScopeTypeAccount | SRLScopeTypeCall, false, false);
SRL_API_DECLARATION(in_call_signals_deps::AVMuteState, "AVMuteState", SRLScopeTypeAccount | SRLScopeTypeCall, false,
                    false);
