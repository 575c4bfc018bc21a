#pragma once

#include "app/ServiceRegistry/SRLAPI.h"

// Plays the meeting client's short notification sounds, one at a time,
// through one playlist per account. Main thread only.
class SystemSoundsManager {
 public:
  virtual ~SystemSoundsManager() = default;
  virtual void playInCallMessageReceived() = 0;
  virtual void playInCallReactionsReceived() = 0;
  virtual void playInCallNotificationSound() = 0;
  virtual void playMeetingPublicLivestreamingNotification() = 0;
  virtual void playMeetingBroadcastNotification() = 0;
  virtual void playMeetingRecordingNotification() = 0;
  virtual void playMeetingTranscriptionNotification() = 0;
  virtual void playMeetingRequestSound() = 0;
  virtual void playOutgoingRingSound() = 0;
  virtual void stopOutgoingRingSound() = 0;
  virtual void playEndCallSound() = 0;
  virtual void playParticipantJoinedSound() = 0;
  virtual void playPaygateNotificationSound() = 0;
  virtual void playHandRaiseSound() = 0;
};

SRL_API(SystemSoundsManager, SRLScopeTypeAccount);
