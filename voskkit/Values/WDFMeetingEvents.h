#pragma once

// The meeting's events, published on the meeting (its own publisher), and
// the small immutable values they and the streaming helper carry. A
// subscriber of a base class (WDFMeetingEvent, WDFMeetingJoinedBaseEvent)
// also gets the subclasses.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "app/PubSub/PSEvent.h"

namespace communication::meetings::captions {
class CaptionsEvent;
}
namespace communication::meetings::reactions {
class ReactionPushNotification;
}
namespace zintra::rtc::meetings::v1 {
class AckRequirement;
class MeetingDevice_RecordingAck;
}  // namespace zintra::rtc::meetings::v1

// A dial-in number of the meeting and its access PIN.
class WDFPhoneAccessInfo {
 public:
  WDFPhoneAccessInfo(std::string phoneNumber, std::string pin) : phoneNumber_(std::move(phoneNumber)), pin_(std::move(pin)) {}
  const std::string& phoneNumber() const { return phoneNumber_; }
  const std::string& pin() const { return pin_; }

 private:
  std::string phoneNumber_;
  std::string pin_;
};

// The summary of a meeting space that the app layer sees. Code, link and
// dial-in data are user data in logs.
class WDFMeetingSpaceInfo {
 public:
  WDFMeetingSpaceInfo(std::string meetingSpaceID, std::string meetingCode, std::string meetingURL,
                      std::shared_ptr<const WDFPhoneAccessInfo> phoneAccessInfo)
      : meetingSpaceID_(std::move(meetingSpaceID)),
        meetingCode_(std::move(meetingCode)),
        meetingURL_(std::move(meetingURL)),
        phoneAccessInfo_(std::move(phoneAccessInfo)) {}
  const std::string& meetingSpaceID() const { return meetingSpaceID_; }
  const std::string& meetingCode() const { return meetingCode_; }
  const std::string& meetingURL() const { return meetingURL_; }
  // Null when the space has no dial-in.
  const std::shared_ptr<const WDFPhoneAccessInfo>& phoneAccessInfo() const { return phoneAccessInfo_; }

 private:
  std::string meetingSpaceID_;
  std::string meetingCode_;
  std::string meetingURL_;
  std::shared_ptr<const WDFPhoneAccessInfo> phoneAccessInfo_;
};

// A stream acknowledgement of the local device.
class WDFStreamingAck {
 public:
  explicit WDFStreamingAck(std::shared_ptr<const zintra::rtc::meetings::v1::MeetingDevice_RecordingAck> proto)
      : proto_(std::move(proto)) {}
  const std::shared_ptr<const zintra::rtc::meetings::v1::MeetingDevice_RecordingAck>& proto() const { return proto_; }

 private:
  std::shared_ptr<const zintra::rtc::meetings::v1::MeetingDevice_RecordingAck> proto_;
};

// A session acknowledgement requirement of the local device.
class WDFSessionAck {
 public:
  explicit WDFSessionAck(std::shared_ptr<const zintra::rtc::meetings::v1::AckRequirement> proto)
      : proto_(std::move(proto)) {}
  const std::shared_ptr<const zintra::rtc::meetings::v1::AckRequirement>& proto() const { return proto_; }

 private:
  std::shared_ptr<const zintra::rtc::meetings::v1::AckRequirement> proto_;
};

class WDFMeetingEvent : public PSEvent {
  PS_EVENT_CLASS(WDFMeetingEvent, PSEvent)
};

class WDFMeetingCreatedEvent : public WDFMeetingEvent {
  PS_EVENT_CLASS(WDFMeetingCreatedEvent, WDFMeetingEvent)
 public:
  explicit WDFMeetingCreatedEvent(std::shared_ptr<const WDFMeetingSpaceInfo> spaceInfo) : spaceInfo_(std::move(spaceInfo)) {}
  const std::shared_ptr<const WDFMeetingSpaceInfo>& spaceInfo() const { return spaceInfo_; }

 private:
  std::shared_ptr<const WDFMeetingSpaceInfo> spaceInfo_;
};

class WDFLocalDeviceJoinedEvent : public WDFMeetingEvent {
  PS_EVENT_CLASS(WDFLocalDeviceJoinedEvent, WDFMeetingEvent)
 public:
};

class WDFMeetingJoinedBaseEvent : public WDFMeetingEvent {
  PS_EVENT_CLASS(WDFMeetingJoinedBaseEvent, WDFMeetingEvent)
 public:
  explicit WDFMeetingJoinedBaseEvent(std::shared_ptr<const WDFMeetingSpaceInfo> spaceInfo) : spaceInfo_(std::move(spaceInfo)) {}
  const std::shared_ptr<const WDFMeetingSpaceInfo>& spaceInfo() const { return spaceInfo_; }

 private:
  std::shared_ptr<const WDFMeetingSpaceInfo> spaceInfo_;
};

class WDFMeetingJoinedGreenroomEvent : public WDFMeetingJoinedBaseEvent {
  PS_EVENT_CLASS(WDFMeetingJoinedGreenroomEvent, WDFMeetingJoinedBaseEvent)
 public:
  using WDFMeetingJoinedBaseEvent::WDFMeetingJoinedBaseEvent;
};

class WDFMeetingJoinedEvent : public WDFMeetingJoinedBaseEvent {
  PS_EVENT_CLASS(WDFMeetingJoinedEvent, WDFMeetingJoinedBaseEvent)
 public:
  using WDFMeetingJoinedBaseEvent::WDFMeetingJoinedBaseEvent;
};

class WDFMeetingWaitingStartedEvent : public WDFMeetingEvent {
  PS_EVENT_CLASS(WDFMeetingWaitingStartedEvent, WDFMeetingEvent)
 public:
};

class WDFMeetingWaitingStoppedEvent : public WDFMeetingEvent {
  PS_EVENT_CLASS(WDFMeetingWaitingStoppedEvent, WDFMeetingEvent)
 public:
};

class WDFMeetingKnockingStartedEvent : public WDFMeetingEvent {
  PS_EVENT_CLASS(WDFMeetingKnockingStartedEvent, WDFMeetingEvent)
 public:
};

class WDFMeetingKnockingStoppedEvent : public WDFMeetingEvent {
  PS_EVENT_CLASS(WDFMeetingKnockingStoppedEvent, WDFMeetingEvent)
 public:
  explicit WDFMeetingKnockingStoppedEvent(bool knockAccepted) : knockAccepted_(knockAccepted) {}
  bool knockAccepted() const { return knockAccepted_; }

 private:
  bool knockAccepted_;
};

class WDFMeetingLeftEvent : public WDFMeetingEvent {
  PS_EVENT_CLASS(WDFMeetingLeftEvent, WDFMeetingEvent)
 public:
  WDFMeetingLeftEvent(uint64_t reason, double meetingDuration) : reason_(reason), meetingDuration_(meetingDuration) {}
  uint64_t reason() const { return reason_; }
  double meetingDuration() const { return meetingDuration_; }

 private:
  uint64_t reason_;
  double meetingDuration_;
};

class WDFMeetingCaptionsEvent : public WDFMeetingEvent {
  PS_EVENT_CLASS(WDFMeetingCaptionsEvent, WDFMeetingEvent)
 public:
  explicit WDFMeetingCaptionsEvent(std::shared_ptr<const communication::meetings::captions::CaptionsEvent> captionsEvent) : captionsEvent_(std::move(captionsEvent)) {}
  const std::shared_ptr<const communication::meetings::captions::CaptionsEvent>& captionsEvent() const { return captionsEvent_; }

 private:
  std::shared_ptr<const communication::meetings::captions::CaptionsEvent> captionsEvent_;
};

class WDFMeetingCaptionsEnabledEvent : public WDFMeetingEvent {
  PS_EVENT_CLASS(WDFMeetingCaptionsEnabledEvent, WDFMeetingEvent)
 public:
  explicit WDFMeetingCaptionsEnabledEvent(bool captionsEnabled) : captionsEnabled_(captionsEnabled) {}
  bool captionsEnabled() const { return captionsEnabled_; }

 private:
  bool captionsEnabled_;
};

class WDFMeetingCaptionsLanguageUpdatedEvent : public WDFMeetingEvent {
  PS_EVENT_CLASS(WDFMeetingCaptionsLanguageUpdatedEvent, WDFMeetingEvent)
 public:
  WDFMeetingCaptionsLanguageUpdatedEvent(int32_t displayLanguage, int32_t spokenLanguage, bool captionsEnabled) : displayLanguage_(displayLanguage), spokenLanguage_(spokenLanguage), captionsEnabled_(captionsEnabled) {}
  int32_t displayLanguage() const { return displayLanguage_; }
  int32_t spokenLanguage() const { return spokenLanguage_; }
  bool captionsEnabled() const { return captionsEnabled_; }

 private:
  int32_t displayLanguage_;
  int32_t spokenLanguage_;
  bool captionsEnabled_;
};

class WDFMeetingLocalDownstreamAvailabilityChangeEvent : public WDFMeetingEvent {
  PS_EVENT_CLASS(WDFMeetingLocalDownstreamAvailabilityChangeEvent, WDFMeetingEvent)
 public:
  explicit WDFMeetingLocalDownstreamAvailabilityChangeEvent(bool available) : available_(available) {}
  bool available() const { return available_; }

 private:
  bool available_;
};

class WDFMeetingCloudBlurStateChangeEvent : public WDFMeetingEvent {
  PS_EVENT_CLASS(WDFMeetingCloudBlurStateChangeEvent, WDFMeetingEvent)
 public:
  WDFMeetingCloudBlurStateChangeEvent(int32_t state, int32_t radius) : state_(state), radius_(radius) {}
  int32_t state() const { return state_; }
  int32_t radius() const { return radius_; }

 private:
  int32_t state_;
  int32_t radius_;
};

class WDFMeetingReactionsReceivedEvent : public WDFMeetingEvent {
  PS_EVENT_CLASS(WDFMeetingReactionsReceivedEvent, WDFMeetingEvent)
 public:
  explicit WDFMeetingReactionsReceivedEvent(std::shared_ptr<const communication::meetings::reactions::ReactionPushNotification> notification) : notification_(std::move(notification)) {}
  const std::shared_ptr<const communication::meetings::reactions::ReactionPushNotification>& notification() const { return notification_; }

 private:
  std::shared_ptr<const communication::meetings::reactions::ReactionPushNotification> notification_;
};

class WDFConnectivityChangedEvent : public WDFMeetingEvent {
  PS_EVENT_CLASS(WDFConnectivityChangedEvent, WDFMeetingEvent)
 public:
  explicit WDFConnectivityChangedEvent(bool connected) : connected_(connected) {}
  bool isConnected() const { return connected_; }

 private:
  bool connected_;
};
