#include "orvandakit/Services/InCallSignals/SignalTypes.h"

namespace {

const char* ActionName(SignalError::Action action) {
  switch (action) {
    case SignalError::Action::raiseHand:
      return "raiseHand";
    case SignalError::Action::lowerHand:
      return "lowerHand";
    case SignalError::Action::setAway:
      return "setAway";
    case SignalError::Action::setActive:
      return "setActive";
    case SignalError::Action::receivedConflictingSignals:
      return "receivedConflictingSignals";
  }
  return "unknown";
}

}  // namespace

bool operator==(const SignalError& a, const SignalError& b) {
  if (a.action_ != b.action_) return false;
  if (a.error_.has_value() != b.error_.has_value()) return false;
  return !a.error_ || a.error_->localizedDescription() == b.error_->localizedDescription();
}

std::optional<Signal> SignalState::activeSignal() const {
  if (const auto* s = std::get_if<Signal>(&value_)) return *s;
  return std::nullopt;
}

std::string SignalStateDescription(const SignalState& state) {
  if (auto s = state.activeSignal()) {
    return *s == Signal::handRaise ? "signal(handRaise)" : "signal(beRightBack)";
  }
  if (const SignalError* e = state.signalError()) return std::string("error(") + ActionName(e->action()) + ")";
  return "noSignal";
}
