#pragma once

#include <memory>
#include <string>

#include "app/PubSub/PSEvent.h"

// The ongoing call, by its identifier (a UUID string).
class QEMCallContext {
 public:
  explicit QEMCallContext(std::string callID) : callID_(std::move(callID)) {}
  const std::string& callID() const { return callID_; }

 private:
  const std::string callID_;
};

// Published by the calling service on itself when the ongoing call changes;
// no call context when no call is ongoing.
class QEMCallContextDidChangeEvent : public PSEvent {
  PS_EVENT_CLASS(QEMCallContextDidChangeEvent, PSEvent)

 public:
  QEMCallContextDidChangeEvent() = default;
  explicit QEMCallContextDidChangeEvent(std::shared_ptr<QEMCallContext> callContext)
      : callContext_(std::move(callContext)) {}

  const std::shared_ptr<QEMCallContext>& callContext() const { return callContext_; }
  void setCallContext(std::shared_ptr<QEMCallContext> callContext) { callContext_ = std::move(callContext); }

 private:
  std::shared_ptr<QEMCallContext> callContext_;
};
