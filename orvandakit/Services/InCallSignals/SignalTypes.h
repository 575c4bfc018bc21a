#pragma once

// The vocabulary of hand raise and be-right-back: which signal a participant
// shows, the state of the local participant's signal (including a failed
// operation), whether signals can be used at all, and what can be restored
// after being away.

#include <optional>
#include <string>
#include <variant>

#include "app/Async/Error.h"

enum class Signal {
  handRaise = 0,
  beRightBack = 1,
};

// Why a signal operation failed, or that the server reported a conflict.
class SignalError {
 public:
  enum class Action {
    raiseHand = 0,
    lowerHand = 1,
    setAway = 2,
    setActive = 3,
    receivedConflictingSignals = 4,
  };

  explicit SignalError(Action action, std::optional<Error> error = std::nullopt)
      : action_(action), error_(std::move(error)) {}

  Action action() const { return action_; }
  const std::optional<Error>& error() const { return error_; }

  // Same action, and either no error on both sides or two errors that read
  // the same to the user.
  friend bool operator==(const SignalError& a, const SignalError& b);

 private:
  Action action_;
  std::optional<Error> error_;
};

class SignalState {
 public:
  static SignalState signal(Signal s) { return SignalState(Value(s)); }
  static SignalState error(SignalError e) { return SignalState(Value(std::move(e))); }
  static SignalState noSignal() { return SignalState(Value(std::monostate{})); }

  // The shown signal; nothing for an error or no signal.
  std::optional<Signal> activeSignal() const;
  bool isError() const { return std::holds_alternative<SignalError>(value_); }
  // Present only for an error state.
  const SignalError* signalError() const { return std::get_if<SignalError>(&value_); }
  bool isSignal(Signal s) const { return activeSignal() == s; }

  friend bool operator==(const SignalState&, const SignalState&) = default;

 private:
  using Value = std::variant<std::monostate, Signal, SignalError>;
  explicit SignalState(Value value) : value_(std::move(value)) {}
  Value value_;
};

// "signal(handRaise)", "error(setAway)", "noSignal": for logs and test output.
std::string SignalStateDescription(const SignalState& state);

class SignalsAvailability {
 public:
  enum class Reason {
    unavailable = 0,
    adminControl = 1,
    encryptedMeeting = 2,
  };

  static SignalsAvailability enabled() { return SignalsAvailability(std::nullopt); }
  static SignalsAvailability disabled(Reason reason) { return SignalsAvailability(reason); }

  bool isEnabled() const { return !reason_.has_value(); }
  // Nothing when enabled.
  std::optional<Reason> disabledReason() const { return reason_; }

  friend bool operator==(const SignalsAvailability&, const SignalsAvailability&) = default;

 private:
  explicit SignalsAvailability(std::optional<Reason> reason) : reason_(reason) {}
  std::optional<Reason> reason_;
};

// What the user can get back after being away.
enum class PossibleAVRestoration {
  none = 0,
  audioAndVideo = 1,
  audio = 2,
  video = 3,
};
