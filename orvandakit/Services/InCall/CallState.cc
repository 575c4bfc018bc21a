#include "orvandakit/Services/InCall/CallState.h"

#include "app/Concurrency/ProgrammingError.h"
#include "app/Logging/EUKLog.h"
#include "orvandakit/Services/InCall/InCallAssert.h"
#include "orvandakit/Services/InCall/InCallScope.h"
#include "orvandakit/Services/MeetingSpaceMonitor/MeetingSpaceMonitor.h"

namespace {

// Reads the code of the call's meeting-space monitor at each ask. (Only the
// monitor's interface is used here: its library builds on this one.)
class MonitorMeetingSpaceCodeSource final : public in_call_deps::MeetingSpaceCodeSource {
 public:
  explicit MonitorMeetingSpaceCodeSource(std::shared_ptr<::MeetingSpaceMonitor> monitor)
      : monitor_(std::move(monitor)) {}
  std::optional<std::string> meetingSpaceMeetingCode() const override {
    auto space = monitor_->meetingSpace();
    if (!space) return std::nullopt;
    return space->meetingCode();
  }

 private:
  const std::shared_ptr<::MeetingSpaceMonitor> monitor_;
};

}  // namespace

CallStateImpl::CallStateImpl(CallStateImplDeps deps)
    : deps_(std::move(deps)),
      calendarEntryFetchService_(deps_.calendarEntryFetchServiceInjector ? deps_.calendarEntryFetchServiceInjector()
                                                                         : nullptr),
      meetingSpaceMonitor_(deps_.meetingSpaceMonitorInjector ? deps_.meetingSpaceMonitorInjector() : nullptr) {}

std::optional<std::string> CallStateImpl::meetingCode() const {
  // The identifier's own answer wins, even when empty.
  if (auto code = ConferenceIdentifierMeetingCode(deps_.callID->metadata().identifier())) return code;
  if (calendarEntryFetchService_) {
    auto code = calendarEntryFetchService_->calendarEntryMeetingCode();
    if (code && !code->empty()) return code;
  }
  if (meetingSpaceMonitor_) {
    auto code = meetingSpaceMonitor_->meetingSpaceMeetingCode();
    if (code && !code->empty()) return code;
  }
  return std::nullopt;
}

void CallStateImpl::setStatus(CallContextStatus status) {
  const CallContextStatus old = status_;
  if (!(old < status)) {
    // A backward or repeated step would let a finished call look live again
    // (or re-run what a status change triggers): report it and keep the
    // status where it is.
    IN_CALL_RESUMABLE_ASSERT("Invalid callStatus transition: " + std::string(CallContextStatusName(old)) + " -> " +
                             std::string(CallContextStatusName(status)) + ".");
    return;
  }
  status_ = status;
  EUK_LOG_INFO("CallState: call status updated to %@", std::string(CallContextStatusName(status)));
}

void CallStateImpl::setParticipationMode(ParticipationMode mode) {
  const ParticipationMode old = participationMode_;
  participationMode_ = mode;
  if (old != mode) publishEvent(std::make_shared<const ParticipationModeChangedEvent>(mode));
}

std::shared_ptr<CallStateImpl> CallStateImplMake(SRLRegistry& registry, const SRLScopeTagSet& tags) {
  auto [accountID, callID] = InCallScopeTags(tags, "CallStateImpl");
  CallStateImplDeps deps;
  deps.accountID = accountID;
  deps.callID = callID;
  // Optional lookups: without these services the call's code comes from its
  // identifier alone.
  std::weak_ptr<SRLRegistry> weakRegistry = registry.weak_from_this();
  deps.calendarEntryFetchServiceInjector = [weakRegistry, tags]() {
    return InCallOptionalLookUp<in_call_deps::CalendarEntryFetchService>(weakRegistry, tags);
  };
  deps.meetingSpaceMonitorInjector = [weakRegistry, tags]() -> std::shared_ptr<in_call_deps::MeetingSpaceCodeSource> {
    auto monitor = InCallOptionalLookUp<::MeetingSpaceMonitor>(weakRegistry, tags);
    if (!monitor) return nullptr;
    return std::make_shared<MonitorMeetingSpaceCodeSource>(std::move(monitor));
  };
  return std::make_shared<CallStateImpl>(std::move(deps));
}

std::shared_ptr<CallState> SRLRegistryResolveCallState(const EUKAccountIDRef& accountID, const TUOCallIDRef& callID) {
  if (!accountID || !callID) vantrel::fatalProgrammingError("CallState lookup without an account id or a call id.");
  auto state = SRLService<CallState>(accountID, callID);
  if (!state) vantrel::fatalProgrammingError("The bound CallState_API service is no CallState.");
  return state;
}
