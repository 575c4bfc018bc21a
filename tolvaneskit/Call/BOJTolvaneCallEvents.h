#pragma once

// The events a call publishes on itself (it is their publisher). Each is
// immutable and carries the publishing call; message payloads are shared
// read-only. Subscribers get them on the queue they subscribed on.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/PubSub/PSEvent.h"

namespace chat::frontend::tolvanes {
class PushNotification;
class TolvaneMessage;
}  // namespace chat::frontend::tolvanes
namespace communication::media::viewer {
class ViewerChannelToClient;
}
namespace communication::meetings::captions {
class CaptionsEvent;
}
namespace communication::meetings::k12vsync {
class ActivityStateUpdate;
}
namespace communication::meetings::reactions {
class ReactionPushNotification;
}

class BOJTolvaneCalling;
class BOJTolvaneParticipant;
class BOJVideoCapture;

class BOJTolvaneCallEvent : public PSEvent {
  PS_EVENT_CLASS(BOJTolvaneCallEvent, PSEvent)
 public:
  explicit BOJTolvaneCallEvent(std::shared_ptr<BOJTolvaneCalling> call) : call_(std::move(call)) {}
  const std::shared_ptr<BOJTolvaneCalling>& call() const { return call_; }

 private:
  std::shared_ptr<BOJTolvaneCalling> call_;
};

class BOJTolvaneCallCloudMediaSessionIDAvailableEvent : public BOJTolvaneCallEvent {
  PS_EVENT_CLASS(BOJTolvaneCallCloudMediaSessionIDAvailableEvent, BOJTolvaneCallEvent)
 public:
  BOJTolvaneCallCloudMediaSessionIDAvailableEvent(std::shared_ptr<BOJTolvaneCalling> call, std::string cloudSessionID)
      : BOJTolvaneCallEvent(std::move(call)), cloudSessionID_(std::move(cloudSessionID)) {}
  const std::string& cloudSessionID() const { return cloudSessionID_; }

 private:
  std::string cloudSessionID_;
};

class BOJTolvaneCallJoinedEvent : public BOJTolvaneCallEvent {
  PS_EVENT_CLASS(BOJTolvaneCallJoinedEvent, BOJTolvaneCallEvent)
 public:
  explicit BOJTolvaneCallJoinedEvent(std::shared_ptr<BOJTolvaneCalling> call)
      : BOJTolvaneCallEvent(std::move(call)) {}
};

class BOJTolvaneCallViewerWaitingEvent : public BOJTolvaneCallEvent {
  PS_EVENT_CLASS(BOJTolvaneCallViewerWaitingEvent, BOJTolvaneCallEvent)
 public:
  explicit BOJTolvaneCallViewerWaitingEvent(std::shared_ptr<BOJTolvaneCalling> call)
      : BOJTolvaneCallEvent(std::move(call)) {}
};

class BOJTolvaneCallLeftEvent : public BOJTolvaneCallEvent {
  PS_EVENT_CLASS(BOJTolvaneCallLeftEvent, BOJTolvaneCallEvent)
 public:
  BOJTolvaneCallLeftEvent(std::shared_ptr<BOJTolvaneCalling> call, int32_t endCause, int32_t startupEventCode, double callLengthSec)
      : BOJTolvaneCallEvent(std::move(call)), endCause_(endCause), startupEventCode_(startupEventCode), callLengthSec_(callLengthSec) {}
  int32_t endCause() const { return endCause_; }
  int32_t startupEventCode() const { return startupEventCode_; }
  double callLengthSec() const { return callLengthSec_; }

 private:
  int32_t endCause_;
  int32_t startupEventCode_;
  double callLengthSec_;
};

class BOJTolvaneCallJoinErrorEvent : public BOJTolvaneCallEvent {
  PS_EVENT_CLASS(BOJTolvaneCallJoinErrorEvent, BOJTolvaneCallEvent)
 public:
  BOJTolvaneCallJoinErrorEvent(std::shared_ptr<BOJTolvaneCalling> call, std::string localizedDescription)
      : BOJTolvaneCallEvent(std::move(call)), localizedDescription_(std::move(localizedDescription)) {}
  const std::string& localizedDescription() const { return localizedDescription_; }

 private:
  std::string localizedDescription_;
};

class BOJTolvaneCallLocalParticipantUpdatedEvent : public BOJTolvaneCallEvent {
  PS_EVENT_CLASS(BOJTolvaneCallLocalParticipantUpdatedEvent, BOJTolvaneCallEvent)
 public:
  BOJTolvaneCallLocalParticipantUpdatedEvent(std::shared_ptr<BOJTolvaneCalling> call, std::string localParticipantID)
      : BOJTolvaneCallEvent(std::move(call)), localParticipantID_(std::move(localParticipantID)) {}
  const std::string& localParticipantID() const { return localParticipantID_; }

 private:
  std::string localParticipantID_;
};

class BOJTolvaneCallTolvaneIDUpdatedEvent : public BOJTolvaneCallEvent {
  PS_EVENT_CLASS(BOJTolvaneCallTolvaneIDUpdatedEvent, BOJTolvaneCallEvent)
 public:
  explicit BOJTolvaneCallTolvaneIDUpdatedEvent(std::shared_ptr<BOJTolvaneCalling> call)
      : BOJTolvaneCallEvent(std::move(call)) {}
};

// Never published: the call keeps no participant list.
class BOJTolvaneCallParticipantEvent : public BOJTolvaneCallEvent {
  PS_EVENT_CLASS(BOJTolvaneCallParticipantEvent, BOJTolvaneCallEvent)
 public:
  BOJTolvaneCallParticipantEvent(std::shared_ptr<BOJTolvaneCalling> call,
                                 std::shared_ptr<BOJTolvaneParticipant> participant)
      : BOJTolvaneCallEvent(std::move(call)), participant_(std::move(participant)) {}
  const std::shared_ptr<BOJTolvaneParticipant>& participant() const { return participant_; }

 private:
  std::shared_ptr<BOJTolvaneParticipant> participant_;
};

class BOJTolvaneCallParticipantAddedEvent : public BOJTolvaneCallParticipantEvent {
  PS_EVENT_CLASS(BOJTolvaneCallParticipantAddedEvent, BOJTolvaneCallParticipantEvent)
 public:
  using BOJTolvaneCallParticipantEvent::BOJTolvaneCallParticipantEvent;
};

class BOJTolvaneCallParticipantModifiedEvent : public BOJTolvaneCallParticipantEvent {
  PS_EVENT_CLASS(BOJTolvaneCallParticipantModifiedEvent, BOJTolvaneCallParticipantEvent)
 public:
  using BOJTolvaneCallParticipantEvent::BOJTolvaneCallParticipantEvent;
};

class BOJTolvaneCallParticipantRemovedEvent : public BOJTolvaneCallParticipantEvent {
  PS_EVENT_CLASS(BOJTolvaneCallParticipantRemovedEvent, BOJTolvaneCallParticipantEvent)
 public:
  using BOJTolvaneCallParticipantEvent::BOJTolvaneCallParticipantEvent;
};

class BOJTolvaneCallClientDataReceivedEvent : public BOJTolvaneCallEvent {
  PS_EVENT_CLASS(BOJTolvaneCallClientDataReceivedEvent, BOJTolvaneCallEvent)
 public:
  BOJTolvaneCallClientDataReceivedEvent(std::shared_ptr<BOJTolvaneCalling> call, std::string senderParticipantID,
                                        std::vector<uint8_t> data)
      : BOJTolvaneCallEvent(std::move(call)), senderParticipantID_(std::move(senderParticipantID)), data_(std::move(data)) {}
  const std::string& senderParticipantID() const { return senderParticipantID_; }
  const std::vector<uint8_t>& data() const { return data_; }

 private:
  std::string senderParticipantID_;
  std::vector<uint8_t> data_;
};

class BOJTolvaneCallTolvaneMessageReceivedEvent : public BOJTolvaneCallEvent {
  PS_EVENT_CLASS(BOJTolvaneCallTolvaneMessageReceivedEvent, BOJTolvaneCallEvent)
 public:
  BOJTolvaneCallTolvaneMessageReceivedEvent(std::shared_ptr<BOJTolvaneCalling> call,
                                            std::shared_ptr<const chat::frontend::tolvanes::TolvaneMessage> message)
      : BOJTolvaneCallEvent(std::move(call)), message_(std::move(message)) {}
  const std::shared_ptr<const chat::frontend::tolvanes::TolvaneMessage>& message() const { return message_; }

 private:
  std::shared_ptr<const chat::frontend::tolvanes::TolvaneMessage> message_;
};

class BOJTolvaneCallRemoteAudioMuteRequestedEvent : public BOJTolvaneCallEvent {
  PS_EVENT_CLASS(BOJTolvaneCallRemoteAudioMuteRequestedEvent, BOJTolvaneCallEvent)
 public:
  BOJTolvaneCallRemoteAudioMuteRequestedEvent(std::shared_ptr<BOJTolvaneCalling> call, std::string sourceParticipantID)
      : BOJTolvaneCallEvent(std::move(call)), sourceParticipantID_(std::move(sourceParticipantID)) {}
  const std::string& sourceParticipantID() const { return sourceParticipantID_; }

 private:
  std::string sourceParticipantID_;
};

// A participant's audio or video mute state changed; the subclass says which.
class BOJTolvaneCallMuteStateChangeEvent : public BOJTolvaneCallEvent {
  PS_EVENT_CLASS(BOJTolvaneCallMuteStateChangeEvent, BOJTolvaneCallEvent)
 public:
  BOJTolvaneCallMuteStateChangeEvent(std::shared_ptr<BOJTolvaneCalling> call, std::string targetParticipantID,
                                     bool muted)
      : BOJTolvaneCallEvent(std::move(call)), targetParticipantID_(std::move(targetParticipantID)), muted_(muted) {}
  const std::string& targetParticipantID() const { return targetParticipantID_; }
  bool isMuted() const { return muted_; }

 private:
  std::string targetParticipantID_;
  bool muted_;
};

class BOJTolvaneCallAudioMuteStateChangedEvent : public BOJTolvaneCallMuteStateChangeEvent {
  PS_EVENT_CLASS(BOJTolvaneCallAudioMuteStateChangedEvent, BOJTolvaneCallMuteStateChangeEvent)
 public:
  using BOJTolvaneCallMuteStateChangeEvent::BOJTolvaneCallMuteStateChangeEvent;
};

class BOJTolvaneCallVideoMuteStateChangedEvent : public BOJTolvaneCallMuteStateChangeEvent {
  PS_EVENT_CLASS(BOJTolvaneCallVideoMuteStateChangedEvent, BOJTolvaneCallMuteStateChangeEvent)
 public:
  using BOJTolvaneCallMuteStateChangeEvent::BOJTolvaneCallMuteStateChangeEvent;
};

class BOJTolvaneCallVideoCroppableChangedEvent : public BOJTolvaneCallEvent {
  PS_EVENT_CLASS(BOJTolvaneCallVideoCroppableChangedEvent, BOJTolvaneCallEvent)
 public:
  BOJTolvaneCallVideoCroppableChangedEvent(std::shared_ptr<BOJTolvaneCalling> call, std::string participantID, bool croppable)
      : BOJTolvaneCallEvent(std::move(call)), participantID_(std::move(participantID)), croppable_(croppable) {}
  const std::string& participantID() const { return participantID_; }
  bool isCroppable() const { return croppable_; }

 private:
  std::string participantID_;
  bool croppable_;
};

class BOJTolvaneCallLoudestRemoteParticipantChangedEvent : public BOJTolvaneCallEvent {
  PS_EVENT_CLASS(BOJTolvaneCallLoudestRemoteParticipantChangedEvent, BOJTolvaneCallEvent)
 public:
  BOJTolvaneCallLoudestRemoteParticipantChangedEvent(std::shared_ptr<BOJTolvaneCalling> call, std::string loudestRemoteParticipantID)
      : BOJTolvaneCallEvent(std::move(call)), loudestRemoteParticipantID_(std::move(loudestRemoteParticipantID)) {}
  const std::string& loudestRemoteParticipantID() const { return loudestRemoteParticipantID_; }

 private:
  std::string loudestRemoteParticipantID_;
};

class BOJTolvaneCallVolumeLevelsUpdatedEvent : public BOJTolvaneCallEvent {
  PS_EVENT_CLASS(BOJTolvaneCallVolumeLevelsUpdatedEvent, BOJTolvaneCallEvent)
 public:
  BOJTolvaneCallVolumeLevelsUpdatedEvent(std::shared_ptr<BOJTolvaneCalling> call, double localVolumeLevel, std::map<std::string, double> remoteVolumeLevels)
      : BOJTolvaneCallEvent(std::move(call)), localVolumeLevel_(localVolumeLevel), remoteVolumeLevels_(std::move(remoteVolumeLevels)) {}
  double localVolumeLevel() const { return localVolumeLevel_; }
  const std::map<std::string, double>& remoteVolumeLevels() const { return remoteVolumeLevels_; }

 private:
  double localVolumeLevel_;
  std::map<std::string, double> remoteVolumeLevels_;
};

class BOJTolvaneCallVolumeLevelUpdatedEvent : public BOJTolvaneCallEvent {
  PS_EVENT_CLASS(BOJTolvaneCallVolumeLevelUpdatedEvent, BOJTolvaneCallEvent)
 public:
  BOJTolvaneCallVolumeLevelUpdatedEvent(std::shared_ptr<BOJTolvaneCalling> call, std::string participantID, int64_t volumeLevel)
      : BOJTolvaneCallEvent(std::move(call)), participantID_(std::move(participantID)), volumeLevel_(volumeLevel) {}
  const std::string& participantID() const { return participantID_; }
  int64_t volumeLevel() const { return volumeLevel_; }

 private:
  std::string participantID_;
  int64_t volumeLevel_;
};

class BOJTolvaneCallMeetingsPushNotificationEvent : public BOJTolvaneCallEvent {
  PS_EVENT_CLASS(BOJTolvaneCallMeetingsPushNotificationEvent, BOJTolvaneCallEvent)
 public:
  BOJTolvaneCallMeetingsPushNotificationEvent(std::shared_ptr<BOJTolvaneCalling> call, std::shared_ptr<const chat::frontend::tolvanes::PushNotification> pushNotification)
      : BOJTolvaneCallEvent(std::move(call)), pushNotification_(std::move(pushNotification)) {}
  const std::shared_ptr<const chat::frontend::tolvanes::PushNotification>& pushNotification() const { return pushNotification_; }

 private:
  std::shared_ptr<const chat::frontend::tolvanes::PushNotification> pushNotification_;
};

class BOJTolvaneCallMeetingsViewerEvent : public BOJTolvaneCallEvent {
  PS_EVENT_CLASS(BOJTolvaneCallMeetingsViewerEvent, BOJTolvaneCallEvent)
 public:
  BOJTolvaneCallMeetingsViewerEvent(std::shared_ptr<BOJTolvaneCalling> call, std::shared_ptr<const communication::media::viewer::ViewerChannelToClient> resource)
      : BOJTolvaneCallEvent(std::move(call)), resource_(std::move(resource)) {}
  const std::shared_ptr<const communication::media::viewer::ViewerChannelToClient>& resource() const { return resource_; }

 private:
  std::shared_ptr<const communication::media::viewer::ViewerChannelToClient> resource_;
};

class BOJTolvaneCallMeetingsCaptionsEvent : public BOJTolvaneCallEvent {
  PS_EVENT_CLASS(BOJTolvaneCallMeetingsCaptionsEvent, BOJTolvaneCallEvent)
 public:
  BOJTolvaneCallMeetingsCaptionsEvent(std::shared_ptr<BOJTolvaneCalling> call, std::shared_ptr<const communication::meetings::captions::CaptionsEvent> captionsEvent)
      : BOJTolvaneCallEvent(std::move(call)), captionsEvent_(std::move(captionsEvent)) {}
  const std::shared_ptr<const communication::meetings::captions::CaptionsEvent>& captionsEvent() const { return captionsEvent_; }

 private:
  std::shared_ptr<const communication::meetings::captions::CaptionsEvent> captionsEvent_;
};

class BOJTolvaneCallMeetingsCaptionsEnabledEvent : public BOJTolvaneCallEvent {
  PS_EVENT_CLASS(BOJTolvaneCallMeetingsCaptionsEnabledEvent, BOJTolvaneCallEvent)
 public:
  BOJTolvaneCallMeetingsCaptionsEnabledEvent(std::shared_ptr<BOJTolvaneCalling> call, bool captionsEnabled)
      : BOJTolvaneCallEvent(std::move(call)), captionsEnabled_(captionsEnabled) {}
  bool captionsEnabled() const { return captionsEnabled_; }

 private:
  bool captionsEnabled_;
};

class BOJCaptionsLanguageUpdatedEvent : public BOJTolvaneCallEvent {
  PS_EVENT_CLASS(BOJCaptionsLanguageUpdatedEvent, BOJTolvaneCallEvent)
 public:
  BOJCaptionsLanguageUpdatedEvent(std::shared_ptr<BOJTolvaneCalling> call, bool captionsEnabled, int32_t spokenLanguage, int32_t displayLanguage)
      : BOJTolvaneCallEvent(std::move(call)), captionsEnabled_(captionsEnabled), spokenLanguage_(spokenLanguage), displayLanguage_(displayLanguage) {}
  bool captionsEnabled() const { return captionsEnabled_; }
  int32_t spokenLanguage() const { return spokenLanguage_; }
  int32_t displayLanguage() const { return displayLanguage_; }

 private:
  bool captionsEnabled_;
  int32_t spokenLanguage_;
  int32_t displayLanguage_;
};

class BOJTolvaneCallMeetingsCloudDenoiserEnabledStateEvent : public BOJTolvaneCallEvent {
  PS_EVENT_CLASS(BOJTolvaneCallMeetingsCloudDenoiserEnabledStateEvent, BOJTolvaneCallEvent)
 public:
  BOJTolvaneCallMeetingsCloudDenoiserEnabledStateEvent(std::shared_ptr<BOJTolvaneCalling> call, int32_t cloudDenoiserEnabledState)
      : BOJTolvaneCallEvent(std::move(call)), cloudDenoiserEnabledState_(cloudDenoiserEnabledState) {}
  int32_t cloudDenoiserEnabledState() const { return cloudDenoiserEnabledState_; }

 private:
  int32_t cloudDenoiserEnabledState_;
};

class BOJTolvaneCallMeetingsCloudBlurStateChangeEvent : public BOJTolvaneCallEvent {
  PS_EVENT_CLASS(BOJTolvaneCallMeetingsCloudBlurStateChangeEvent, BOJTolvaneCallEvent)
 public:
  BOJTolvaneCallMeetingsCloudBlurStateChangeEvent(std::shared_ptr<BOJTolvaneCalling> call, int32_t state, int32_t radius)
      : BOJTolvaneCallEvent(std::move(call)), state_(state), radius_(radius) {}
  int32_t state() const { return state_; }
  int32_t radius() const { return radius_; }

 private:
  int32_t state_;
  int32_t radius_;
};

class BOJTolvaneCallMeetingsLocalDownstreamAvailabilityChangeEvent : public BOJTolvaneCallEvent {
  PS_EVENT_CLASS(BOJTolvaneCallMeetingsLocalDownstreamAvailabilityChangeEvent, BOJTolvaneCallEvent)
 public:
  BOJTolvaneCallMeetingsLocalDownstreamAvailabilityChangeEvent(std::shared_ptr<BOJTolvaneCalling> call, bool available)
      : BOJTolvaneCallEvent(std::move(call)), available_(available) {}
  bool available() const { return available_; }

 private:
  bool available_;
};

class BOJTolvaneCallMeetingsReactionsReceivedEvent : public BOJTolvaneCallEvent {
  PS_EVENT_CLASS(BOJTolvaneCallMeetingsReactionsReceivedEvent, BOJTolvaneCallEvent)
 public:
  BOJTolvaneCallMeetingsReactionsReceivedEvent(std::shared_ptr<BOJTolvaneCalling> call, std::shared_ptr<const communication::meetings::reactions::ReactionPushNotification> notification)
      : BOJTolvaneCallEvent(std::move(call)), notification_(std::move(notification)) {}
  const std::shared_ptr<const communication::meetings::reactions::ReactionPushNotification>& notification() const { return notification_; }

 private:
  std::shared_ptr<const communication::meetings::reactions::ReactionPushNotification> notification_;
};

class BOJTolvaneCallMeetingsK12vSyncUpdateReceivedEvent : public BOJTolvaneCallEvent {
  PS_EVENT_CLASS(BOJTolvaneCallMeetingsK12vSyncUpdateReceivedEvent, BOJTolvaneCallEvent)
 public:
  BOJTolvaneCallMeetingsK12vSyncUpdateReceivedEvent(std::shared_ptr<BOJTolvaneCalling> call, std::shared_ptr<const communication::meetings::k12vsync::ActivityStateUpdate> stateUpdate)
      : BOJTolvaneCallEvent(std::move(call)), stateUpdate_(std::move(stateUpdate)) {}
  const std::shared_ptr<const communication::meetings::k12vsync::ActivityStateUpdate>& stateUpdate() const { return stateUpdate_; }

 private:
  std::shared_ptr<const communication::meetings::k12vsync::ActivityStateUpdate> stateUpdate_;
};

class BOJVideoCaptureCreatedEvent : public BOJTolvaneCallEvent {
  PS_EVENT_CLASS(BOJVideoCaptureCreatedEvent, BOJTolvaneCallEvent)
 public:
  BOJVideoCaptureCreatedEvent(std::shared_ptr<BOJTolvaneCalling> call, std::shared_ptr<BOJVideoCapture> videoCapture)
      : BOJTolvaneCallEvent(std::move(call)), videoCapture_(std::move(videoCapture)) {}
  const std::shared_ptr<BOJVideoCapture>& videoCapture() const { return videoCapture_; }

 private:
  std::shared_ptr<BOJVideoCapture> videoCapture_;
};

class BOJConnectivityChangedEvent : public BOJTolvaneCallEvent {
  PS_EVENT_CLASS(BOJConnectivityChangedEvent, BOJTolvaneCallEvent)
 public:
  BOJConnectivityChangedEvent(std::shared_ptr<BOJTolvaneCalling> call, bool connected)
      : BOJTolvaneCallEvent(std::move(call)), connected_(connected) {}
  bool isConnected() const { return connected_; }

 private:
  bool connected_;
};

// Published by the media side (not a call event) when the camera switches
// between camera and screencast content.
class BOJTolvaneMediaScreencastStateUpdatedEvent : public PSEvent {
  PS_EVENT_CLASS(BOJTolvaneMediaScreencastStateUpdatedEvent, PSEvent)
};
