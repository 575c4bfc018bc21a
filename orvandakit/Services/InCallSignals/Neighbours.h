#pragma once

// The neighbouring call services that the signals manager leans on: the
// local participant's privileges, the hand-raise side of the participants manager,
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
#include "orvandakit/Services/LocalParticipantPrivileges/LocalParticipantPrivileges.h"
#include "orvandakit/Services/AudioVideo/VideoState.h"
#include "orvandakit/Services/Participants/ParticipantInterfaces.h"
#include "orvandakit/Services/Participants/ParticipantsManager.h"
#include "orvandakit/Services/ParticipantsManager/ParticipantsManagerEvents.h"
#include "orvandakit/Services/ParticipantsManager/ParticipantsManagerService.h"

namespace in_call_signals_deps {

// The call's privileges service, its event and its two enumerations,
// under the names this folder uses.
using Privilege = ::Privilege;
using PrivilegeDisabledReason = ::PrivilegeDisabledReason;
using LocalParticipantPrivileges = ::LocalParticipantPrivileges;
using PrivilegesChangedEvent = ::PrivilegesChangedEvent;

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

SRL_API_DECLARATION(in_call_signals_deps::AVMuteState, "AVMuteState", SRLScopeTypeAccount | SRLScopeTypeCall, false,
                    false);
