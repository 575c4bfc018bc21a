#pragma once

// The app layer's read-only view of a meetings-API meeting space: built once
// from the message, it picks out the recording, broadcasting, transcription
// and public-livestream sessions, derives a stream status from each, takes
// the dial-in information of the first phone access, and reads the rest of
// the message on demand. Absent parts of the message read as empty, so
// neither construction nor any accessor fails.
//
// A value: copies share the (never modified) message and its session
// objects; only numberClasses and pstnInfo may be replaced on a copy. Safe to
// read on any thread.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "orvandakit/Common/PSTN/PSTNDialInfo.h"
#include "orvandakit/Entities/StreamEnums.h"
#include "protos/wire/zintra/rtc/meetings/v1/meeting_resources.pb.h"

class MeetingSpace {
 public:
  using FEKMeetingSpace = zintra::rtc::meetings::v1::MeetingSpace;
  using StreamingSessionInfo = FEKMeetingSpace::StreamingSessionInfo;
  using TranscriptionSessionInfo = FEKMeetingSpace::TranscriptionSessionInfo;
  using KinetraBroadcastSessionInfo = FEKMeetingSpace::KinetraBroadcastSessionInfo;
  using CoActivity = FEKMeetingSpace::CallInfo::CoActivity;

  // A null message reads as an empty one.
  explicit MeetingSpace(std::shared_ptr<const FEKMeetingSpace> message);

  const std::shared_ptr<const FEKMeetingSpace>& meetingSpaceProto() const { return message_; }
  // Point into the shared message; null when the space has no such session.
  const StreamingSessionInfo* recordingSessionInfo() const { return recording_; }
  const StreamingSessionInfo* broadcastingSessionInfo() const { return broadcasting_; }
  const TranscriptionSessionInfo* transcriptionSessionInfo() const { return transcription_; }
  const KinetraBroadcastSessionInfo* publicLivestreamingSessionInfo() const { return publicLivestreaming_; }

  // The dial-in number classes the space accepts; [unspecified] when it names
  // none. A holder may replace it on its own copy.
  std::vector<FEKDialInNumberClass> numberClasses;
  // Dial-in information of the first phone access; a holder may replace it
  // (for example with a number of the device's region).
  std::optional<PSTNDialInfo> pstnInfo;

  const std::string& meetingSpaceID() const { return message_->meeting_space_id(); }
  const std::string& meetingCode() const { return message_->meeting_code(); }
  const std::string& meetingURL() const { return message_->meeting_url(); }
  const std::string& moreJoinURL() const { return message_->more_join_url(); }
  // Absent when empty.
  std::optional<std::string> meetingAlias() const;

  StreamStatus recordingStatus() const;
  StreamStatus broadcastingStatus() const;
  StreamStatus transcriptionStatus() const;
  StreamStatus publicLivestreamingStatus() const;

  // Absent when empty.
  std::optional<std::string> calendarEventID() const;
  std::optional<CoActivity> coActivity() const;

  bool accessLock() const { return callSettings().access_lock(); }
  bool allowJoiningBeforeHost() const { return callSettings().allow_joining_before_host(); }
  bool presentLock() const { return callSettings().present_lock(); }
  bool chatLock() const { return callSettings().chat_lock(); }
  bool audioLock() const { return callSettings().audio_lock(); }
  bool videoLock() const { return callSettings().video_lock(); }
  bool reactionsLock() const { return callSettings().reactions_lock(); }
  bool moderationEnabled() const { return callSettings().moderation_enabled(); }
  bool isClientSideEncrypted() const { return message_->settings().cse_enabled(); }
  bool isCohostArtifactSharingEnabled() const { return message_->settings().cohost_artifact_sharing_enabled(); }
  bool isRecordingAllowed() const { return message_->call_info().abuse_reporting_config().recording_allowed(); }

  // The running call's access type, else the space's persistent one.
  AccessType accessType() const;
  std::vector<AccessType> availableAccessTypes() const;
  const std::string& cseDomain() const { return message_->call_info().cse_info().cse_domain(); }
  // Received bytes, unchanged.
  const std::string& wrappedKey() const { return message_->call_info().cse_info().wrapped_key(); }
  int64_t viewerCount() const { return message_->call_info().viewer_count(); }
  std::vector<std::string> availableReactions() const;

 private:
  const FEKMeetingSpace::CallInfo::CallSettings& callSettings() const { return message_->call_info().settings(); }

  std::shared_ptr<const FEKMeetingSpace> message_;
  const StreamingSessionInfo* recording_ = nullptr;
  const StreamingSessionInfo* broadcasting_ = nullptr;
  const TranscriptionSessionInfo* transcription_ = nullptr;
  const KinetraBroadcastSessionInfo* publicLivestreaming_ = nullptr;
};
