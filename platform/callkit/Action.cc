#include "platform/callkit/Action.h"

namespace platform::callkit {

const char* ActionKindName(ActionKind kind) {
  switch (kind) {
    case ActionKind::other: return "Action";
    case ActionKind::startCall: return "StartCallAction";
    case ActionKind::answerCall: return "AnswerCallAction";
    case ActionKind::endCall: return "EndCallAction";
    case ActionKind::setHeldCall: return "SetHeldCallAction";
    case ActionKind::setMutedCall: return "SetMutedCallAction";
    case ActionKind::setGroupCall: return "SetGroupCallAction";
    case ActionKind::playDTMFCall: return "PlayDTMFCallAction";
  }
  return "Action";
}

namespace {

const char* StateName(Action::State state) {
  switch (state) {
    case Action::State::pending: return "pending";
    case Action::State::fulfilled: return "fulfilled";
    case Action::State::failed: return "failed";
  }
  return "pending";
}

}  // namespace

Action::Action() : uuid_(UUID::random()) {}

void Action::fulfill() { complete(State::fulfilled); }

void Action::fail() { complete(State::failed); }

Action::State Action::state() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return state_;
}

void Action::setCompletionObserver(CompletionObserver observer) {
  std::lock_guard<std::mutex> lock(mutex_);
  completionObserver_ = std::move(observer);
}

void Action::complete(State state) {
  CompletionObserver observer;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (state_ != State::pending) return;
    state_ = state;
    observer = std::move(completionObserver_);
    completionObserver_ = nullptr;
  }
  // Told outside the lock: the observer reads the action's state.
  if (observer) observer(*this);
}

std::string Action::description() const {
  return std::string(ActionKindName(kind())) + " uuid=" + uuid_.toString() + " state=" + StateName(state());
}

std::string CallAction::description() const { return Action::description() + " callUUID=" + callUUID_.toString(); }

std::shared_ptr<CallAction> AsCallAction(const ActionPtr& action) {
  return std::dynamic_pointer_cast<CallAction>(action);
}

bool Transaction::isComplete() const {
  for (const auto& action : actions_) {
    if (!action->isComplete()) return false;
  }
  return true;
}

}  // namespace platform::callkit
