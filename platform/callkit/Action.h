#pragma once

// Actions and transactions of the in-process call screen. The app asks for
// actions in transactions through a call controller; the provider hands each
// action to its delegate, which fulfils or fails it exactly once.

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/callkit/CallKitTypes.h"

namespace platform::callkit {

enum class ActionKind {
  other,  // not about one call
  startCall,
  answerCall,
  endCall,
  setHeldCall,
  setMutedCall,
  setGroupCall,
  playDTMFCall,
};
const char* ActionKindName(ActionKind kind);

class Action {
 public:
  enum class State { pending, fulfilled, failed };
  // Told once, when the action completes.
  using CompletionObserver = std::function<void(const Action&)>;

  Action();
  virtual ~Action() = default;
  Action(const Action&) = delete;
  Action& operator=(const Action&) = delete;

  virtual ActionKind kind() const { return ActionKind::other; }
  const UUID& uuid() const { return uuid_; }
  State state() const;
  bool isComplete() const { return state() != State::pending; }

  // The first of fulfil/fail wins; later calls change nothing. Any thread.
  void fulfill();
  void fail();

  // "<Kind> uuid=<UUID> state=<state>" plus the call for call actions.
  virtual std::string description() const;

  // Set by the provider that delivers the action.
  void setCompletionObserver(CompletionObserver observer);

 private:
  void complete(State state);
  const UUID uuid_;
  mutable std::mutex mutex_;
  State state_ = State::pending;
  CompletionObserver completionObserver_;
};

// An action about one call.
class CallAction : public Action {
 public:
  explicit CallAction(UUID callUUID) : callUUID_(callUUID) {}
  const UUID& callUUID() const { return callUUID_; }
  std::string description() const override;

 private:
  const UUID callUUID_;
};

class StartCallAction : public CallAction {
 public:
  StartCallAction(UUID callUUID, Handle handle) : CallAction(callUUID), handle_(std::move(handle)) {}
  ActionKind kind() const override { return ActionKind::startCall; }
  const Handle& handle() const { return handle_; }
  bool isVideo = false;

 private:
  const Handle handle_;
};

class AnswerCallAction : public CallAction {
 public:
  using CallAction::CallAction;
  ActionKind kind() const override { return ActionKind::answerCall; }
};

class EndCallAction : public CallAction {
 public:
  using CallAction::CallAction;
  ActionKind kind() const override { return ActionKind::endCall; }
};

class SetHeldCallAction : public CallAction {
 public:
  SetHeldCallAction(UUID callUUID, bool onHold) : CallAction(callUUID), onHold_(onHold) {}
  ActionKind kind() const override { return ActionKind::setHeldCall; }
  bool isOnHold() const { return onHold_; }

 private:
  const bool onHold_;
};

class SetMutedCallAction : public CallAction {
 public:
  SetMutedCallAction(UUID callUUID, bool muted) : CallAction(callUUID), muted_(muted) {}
  ActionKind kind() const override { return ActionKind::setMutedCall; }
  bool isMuted() const { return muted_; }

 private:
  const bool muted_;
};

class SetGroupCallAction : public CallAction {
 public:
  SetGroupCallAction(UUID callUUID, std::optional<UUID> callUUIDToGroupWith)
      : CallAction(callUUID), callUUIDToGroupWith_(callUUIDToGroupWith) {}
  ActionKind kind() const override { return ActionKind::setGroupCall; }
  const std::optional<UUID>& callUUIDToGroupWith() const { return callUUIDToGroupWith_; }

 private:
  const std::optional<UUID> callUUIDToGroupWith_;
};

class PlayDTMFCallAction : public CallAction {
 public:
  PlayDTMFCallAction(UUID callUUID, std::string digits) : CallAction(callUUID), digits_(std::move(digits)) {}
  ActionKind kind() const override { return ActionKind::playDTMFCall; }
  const std::string& digits() const { return digits_; }

 private:
  const std::string digits_;
};

using ActionPtr = std::shared_ptr<Action>;

// The call action behind |action|, or null for an action about no call.
std::shared_ptr<CallAction> AsCallAction(const ActionPtr& action);

// Actions the call screen carries out together, in order.
class Transaction {
 public:
  Transaction() = default;
  explicit Transaction(std::vector<ActionPtr> actions) : actions_(std::move(actions)) {}
  explicit Transaction(ActionPtr action) : actions_{std::move(action)} {}

  const UUID& uuid() const { return uuid_; }
  const std::vector<ActionPtr>& actions() const { return actions_; }
  void addAction(ActionPtr action) { actions_.push_back(std::move(action)); }
  // True once every action is fulfilled or failed.
  bool isComplete() const;

 private:
  UUID uuid_ = UUID::random();
  std::vector<ActionPtr> actions_;
};

using TransactionPtr = std::shared_ptr<Transaction>;

}  // namespace platform::callkit
