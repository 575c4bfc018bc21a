#pragma once

// The call-scoped record of where a call stands: its status (forward only),
// how it ended, full or companion participation, and whether it opens in the
// on-the-go mode. It also answers the call's meeting code from whichever
// source knows it. One per call scope (account id, call id).
// Threading: no lock; readers and writers serialise their access (main queue).

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/PubSub/PSObject.h"
#include "app/ServiceRegistry/SRLBindings.h"
#include "app/Util/EUKAccountID.h"
#include "orvandakit/Services/CallContextService/CallLeftInfo/CallLeftInfo.h"
#include "orvandakit/Services/CallContextService/Entities/CallContextStatus.h"
#include "orvandakit/Services/InCall/CallID/TUOCallID.h"
#include "orvandakit/Services/InCall/Neighbours.h"
#include "orvandakit/Services/Participants/ParticipationMode.h"

// Published by the call context right after it set the status, with the
// CallState as publisher.
class CallStatusChangedEvent : public PSEvent {
  PS_EVENT_CLASS(CallStatusChangedEvent, PSEvent)
 public:
  explicit CallStatusChangedEvent(CallContextStatus callStatus) : callStatus_(callStatus) {}
  CallContextStatus callStatus() const { return callStatus_; }

 private:
  const CallContextStatus callStatus_;
};

// Published by the CallState itself when the participation mode changes.
class ParticipationModeChangedEvent : public PSEvent {
  PS_EVENT_CLASS(ParticipationModeChangedEvent, PSEvent)
 public:
  explicit ParticipationModeChangedEvent(ParticipationMode participationMode) : participationMode_(participationMode) {}
  ParticipationMode participationMode() const { return participationMode_; }

 private:
  const ParticipationMode participationMode_;
};

class CallState : public virtual PSPublisher {
 public:
  ~CallState() override = default;

  // The identifier's code, else the calendar entry's, else the meeting
  // space's; none when no source knows one.
  virtual std::optional<std::string> meetingCode() const = 0;

  virtual CallContextStatus status() const = 0;
  // Only a later status is applied; an earlier or equal one is reported as a
  // programming error and ignored.
  virtual void setStatus(CallContextStatus status) = 0;

  virtual std::shared_ptr<const CallLeftInfo> callLeftInfo() const = 0;
  virtual void setCallLeftInfo(std::shared_ptr<const CallLeftInfo> callLeftInfo) = 0;

  virtual bool shouldStartInOnTheGoMode() const = 0;
  virtual void setShouldStartInOnTheGoMode(bool value) = 0;

  virtual ParticipationMode participationMode() const = 0;
  // Publishes ParticipationModeChangedEvent when the value changes.
  virtual void setParticipationMode(ParticipationMode mode) = 0;
};

SRL_API(CallState, SRLScopeTypeAccount | SRLScopeTypeCall);

// What CallStateImpl needs from its call scope. The two sources of meeting
// codes may be absent while their services are not bound.
struct CallStateImplDeps {
  EUKAccountIDRef accountID;
  TUOCallIDRef callID;
  std::function<std::shared_ptr<in_call_deps::CalendarEntryFetchService>()> calendarEntryFetchServiceInjector;
  std::function<std::shared_ptr<in_call_deps::MeetingSpaceCodeSource>()> meetingSpaceMonitorInjector;
};

class CallStateImpl final : public CallState, public PSObject {
 public:
  // Both sources are looked up now, not on first use.
  explicit CallStateImpl(CallStateImplDeps deps);

  std::optional<std::string> meetingCode() const override;
  CallContextStatus status() const override { return status_; }
  void setStatus(CallContextStatus status) override;
  std::shared_ptr<const CallLeftInfo> callLeftInfo() const override { return callLeftInfo_; }
  void setCallLeftInfo(std::shared_ptr<const CallLeftInfo> callLeftInfo) override {
    callLeftInfo_ = std::move(callLeftInfo);
  }
  bool shouldStartInOnTheGoMode() const override { return shouldStartInOnTheGoMode_; }
  void setShouldStartInOnTheGoMode(bool value) override { shouldStartInOnTheGoMode_ = value; }
  ParticipationMode participationMode() const override { return participationMode_; }
  void setParticipationMode(ParticipationMode mode) override;

  const EUKAccountIDRef& accountID() const { return deps_.accountID; }
  const TUOCallIDRef& callID() const { return deps_.callID; }

 private:
  const CallStateImplDeps deps_;
  const std::shared_ptr<in_call_deps::CalendarEntryFetchService> calendarEntryFetchService_;
  const std::shared_ptr<in_call_deps::MeetingSpaceCodeSource> meetingSpaceMonitor_;
  CallContextStatus status_ = CallContextStatus::initial;
  std::shared_ptr<const CallLeftInfo> callLeftInfo_;
  ParticipationMode participationMode_ = ParticipationMode::fullCall;
  bool shouldStartInOnTheGoMode_ = false;
};

// Reads tag 0 as the account id and tag 1 as the call id (stopping the
// process without them) and looks the two code sources up in the same scope.
std::shared_ptr<CallStateImpl> CallStateImplMake(SRLRegistry& registry, const SRLScopeTagSet& tags);

template <>
struct SRLImplementationDeclaration<CallStateImpl> {
  static constexpr char identifier[] = "CallStateImpl_1735148_CallState";
  static constexpr SRLScopeType scope = SRLScopeTypeAccount | SRLScopeTypeCall;
  static constexpr SRLLifetime lifetime = SRLLifetimeMemoized;
  using APIs = SRLTypeList<CallState>;
  static std::shared_ptr<CallStateImpl> make(const SRLFactoryContext<CallStateImpl>& context) {
    return CallStateImplMake(context.registry(), context.tags());
  }
};

// The call's CallState in the shared registry; stops the process without
// both tags or when the bound object is no CallState.
std::shared_ptr<CallState> SRLRegistryResolveCallState(const EUKAccountIDRef& accountID, const TUOCallIDRef& callID);
