#include "orvandakit/Entities/MeetingSpace.h"

#include "orvandakit/Common/PSTN/PSTNRegionUtil.h"

namespace {

using FEKMeetingSpace = MeetingSpace::FEKMeetingSpace;
using zintra::rtc::meetings::v1::RecordingApplicationType;

// Recording and broadcasting sessions: only a live or starting session is
// anything but inactive.
StreamStatus streamingStatus(const MeetingSpace::StreamingSessionInfo* info) {
  if (!info) return StreamStatus::inactive;
  switch (static_cast<int>(info->status())) {
    case FEKMeetingSpace::StreamingSessionInfo::LIVE:
      return StreamStatus::live;
    case FEKMeetingSpace::StreamingSessionInfo::STARTING:
      return StreamStatus::starting;
    default:
      return StreamStatus::inactive;
  }
}

// Transcription and public livestream sessions report a session state.
template <typename Info>
StreamStatus sessionStateStatus(const Info* info) {
  if (!info) return StreamStatus::inactive;
  switch (static_cast<int>(info->session_state_info().session_state())) {
    case FEKMeetingSpace::SessionStateInfo::ACTIVE:
      return StreamStatus::live;
    case FEKMeetingSpace::SessionStateInfo::STARTING:
      return StreamStatus::starting;
    default:
      return StreamStatus::inactive;
  }
}

std::optional<std::string> nonEmpty(const std::string& text) {
  if (text.empty()) return std::nullopt;
  return text;
}

}  // namespace

MeetingSpace::MeetingSpace(std::shared_ptr<const FEKMeetingSpace> message)
    : numberClasses{FEKDialInNumberClassFromRaw(0)},
      message_(message ? std::move(message) : std::make_shared<const FEKMeetingSpace>()) {
  const auto& callInfo = message_->call_info();
  if (callInfo.has_transcription_session_info()) transcription_ = &callInfo.transcription_session_info();

  // The last session of each kind wins.
  for (const auto& session : callInfo.streaming_sessions()) {
    switch (static_cast<int>(session.application_type())) {
      case zintra::rtc::meetings::v1::RECORDING:
      case zintra::rtc::meetings::v1::ZLIVE_STREAM:
        recording_ = &session;
        break;
      case zintra::rtc::meetings::v1::BROADCAST:
        broadcasting_ = &session;
        break;
      default:
        break;
    }
  }
  if (!callInfo.kinetra_broadcast_session_infos().empty()) {
    publicLivestreaming_ = &*callInfo.kinetra_broadcast_session_infos().rbegin();
  }

  const auto& accepted = message_->accepted_number_class();
  numberClasses = PSTNRegionUtil::dialInNumberClassesFromEnumArray(std::vector<int32_t>(accepted.begin(), accepted.end()));
  if (!message_->phone_access().empty()) {
    const auto& access = message_->phone_access(0);
    pstnInfo = PSTNDialInfo{access.phone_number(), access.pin(), access.region_code(),
                            message_->universal_phone_access().pin(), numberClasses};
  }
}

std::optional<std::string> MeetingSpace::meetingAlias() const { return nonEmpty(message_->meeting_alias()); }

StreamStatus MeetingSpace::recordingStatus() const { return streamingStatus(recording_); }
StreamStatus MeetingSpace::broadcastingStatus() const { return streamingStatus(broadcasting_); }
StreamStatus MeetingSpace::transcriptionStatus() const { return sessionStateStatus(transcription_); }
StreamStatus MeetingSpace::publicLivestreamingStatus() const { return sessionStateStatus(publicLivestreaming_); }

std::optional<std::string> MeetingSpace::calendarEventID() const {
  return nonEmpty(message_->call_info().calendar_event_id());
}

std::optional<MeetingSpace::CoActivity> MeetingSpace::coActivity() const {
  if (!message_->call_info().has_co_activity()) return std::nullopt;
  return message_->call_info().co_activity();
}

AccessType MeetingSpace::accessType() const {
  const int callAccess = static_cast<int>(callSettings().access_type());
  return AccessTypeFromMessageValue(callAccess != 0 ? callAccess
                                                    : static_cast<int>(message_->settings().access_type()));
}

std::vector<AccessType> MeetingSpace::availableAccessTypes() const {
  std::vector<AccessType> types;
  for (int value : message_->call_info().available_access_types()) types.push_back(AccessTypeFromMessageValue(value));
  return types;
}

std::vector<std::string> MeetingSpace::availableReactions() const {
  std::vector<std::string> emoji;
  for (const auto& reaction : message_->call_info().available_reactions()) emoji.push_back(reaction.emoji());
  return emoji;
}
