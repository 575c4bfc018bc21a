#pragma once

// The identifiers every log record, impression and latency report of one
// call carries: the client-chosen participant log id, a random local
// session id, the call id, the local participant id and the active media
// session. Publishes BOJTolvaneIDUpdatedEvent and
// BOJActiveSessionInfoUpdatedEvent (from itself) when the call id or the
// active session changes.
// Threading: setters from any thread; every change is applied, and its event
// published, on the statistics queue, the queue on which log requests are
// built. Getters may be called from any thread (a lock guards the values).
// Ownership: own the provider through a shared_ptr; queued changes keep it
// alive until applied.
// Errors: none.

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "app/PubSub/PSEvent.h"
#include "app/PubSub/PSObject.h"
#include "platform/dispatch/DispatchQueue.h"
#include "tolvaneskit/Services/BramwispManagerService/BOJLogIDProvider.h"

// One media session: its id and type (1: the session the signalling side
// learns the id of).
struct BOJSessionInfo {
  int32_t sessionType = 0;
  std::string sessionID;
  bool operator==(const BOJSessionInfo&) const = default;
};

class BOJTolvaneIDUpdatedEvent : public PSEvent {
  PS_EVENT_CLASS(BOJTolvaneIDUpdatedEvent, PSEvent)
};

class BOJActiveSessionInfoUpdatedEvent : public PSEvent {
  PS_EVENT_CLASS(BOJActiveSessionInfoUpdatedEvent, PSEvent)
 public:
  BOJActiveSessionInfoUpdatedEvent() = default;
  BOJActiveSessionInfoUpdatedEvent(std::optional<BOJSessionInfo> previousSessionInfo, int32_t previousSessionEndCause)
      : previousSessionInfo_(std::move(previousSessionInfo)), previousSessionEndCause_(previousSessionEndCause) {}
  // Set only when the previous session ended.
  const std::optional<BOJSessionInfo>& previousSessionInfo() const { return previousSessionInfo_; }
  int32_t previousSessionEndCause() const { return previousSessionEndCause_; }

 private:
  std::optional<BOJSessionInfo> previousSessionInfo_;
  int32_t previousSessionEndCause_ = 0;
};

class BOJLogIDProviderImpl : public BOJLogIDProvider,
                             public PSObject,
                             public std::enable_shared_from_this<BOJLogIDProviderImpl> {
 public:
  // The end cause of a session replaced by a new active one.
  static constexpr int32_t kReplacedSessionEndCause = 26;

  // An empty |participantLogID| is replaced by a new random one.
  BOJLogIDProviderImpl(const std::string& participantLogID, std::string guestUserID,
                       platform::dispatch::QueuePtr statisticsQueue);

  // ---- BOJLogIDProvider (strings are empty when unset) ----
  std::string participantLogID() const override { return participantLogID_; }
  std::string guestUserID() const override { return guestUserID_; }
  // A uniformly random unsigned 32-bit number in decimal, fixed for life.
  std::string localSessionID() const override { return localSessionID_; }
  std::string tolvaneID() const override;
  std::string localParticipantID() const override;
  std::string activeSessionID() const override;

  std::optional<BOJSessionInfo> activeSessionInfo() const;

  // Publishes BOJTolvaneIDUpdatedEvent when the id changes.
  void setTolvaneID(const std::string& tolvaneID);
  void setLocalParticipantID(const std::string& localParticipantID);
  // A new session id replaces the active session and publishes
  // BOJActiveSessionInfoUpdatedEvent; the event names the old session and
  // |previousSessionEndCause| only when |previousSessionEnded|.
  void updateActiveSessionInfo(const BOJSessionInfo& info) { updateActiveSessionInfo(info, false, 6); }
  void updateActiveSessionInfo(const BOJSessionInfo& info, int32_t previousSessionEndCause) {
    updateActiveSessionInfo(info, true, previousSessionEndCause);
  }
  void updateActiveSessionInfo(const BOJSessionInfo& info, bool previousSessionEnded,
                               int32_t previousSessionEndCause);

  // A new provider with the same ids (the local participant id included),
  // on the same queue, without subscribers.
  std::shared_ptr<BOJLogIDProviderImpl> copy() const;

  const platform::dispatch::QueuePtr& statisticsQueue() const { return statisticsQueue_; }

 private:
  void post(std::function<void(BOJLogIDProviderImpl&)> work);

  const std::string participantLogID_;
  const std::string guestUserID_;
  std::string localSessionID_;
  const platform::dispatch::QueuePtr statisticsQueue_;

  mutable std::mutex mutex_;
  // Guarded by mutex_; written on the statistics queue only.
  std::optional<std::string> tolvaneID_;
  std::string localParticipantID_;
  std::optional<BOJSessionInfo> activeSessionInfo_;
};
