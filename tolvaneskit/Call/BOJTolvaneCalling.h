#pragma once

// The call as the meeting and its facade drive it: state queries, media-session
// set-up, join, leave and the in-call switches. The call publishes its events
// (BOJTolvaneCallEvents.h) on itself as a bus publisher.
// Threading: main queue only; completions and events arrive on the main queue.
// Ownership: the meeting owns its call; events hold the call strongly.
// Errors: completions get the library Error, or nullopt on success.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/Async/Error.h"
#include "app/PubSub/PSPublisher.h"

namespace chat::frontend::tolvanes {
class LogData;
class SyncMetadata_TolvaneCookie;
}  // namespace chat::frontend::tolvanes
namespace com::zintra::wolk::mediaengines::sdk {
class MeetingId;
}
namespace communication::meetings::k12vsync {
class ActivityStateUpdate;
}
namespace communication::meetings::reactions {
class Reaction;
}
namespace communication::media::viewer {
class SetVideoLayoutRequest;
}

class BOJAudioCapture;
class BOJLoksetClientDelegate;
class BOJVideoCapture;
struct BOJTolvaneCallResolveInfo;

// The local audio state: 0 disabled, 1 send only, 2 send and receive.
enum class BOJAudioState : int32_t { kDisabled = 0, kSendOnly = 1, kSendAndReceive = 2 };

class BOJTolvaneCalling : public virtual PSPublisher {
 public:
  using ErrorCompletion = std::function<void(std::optional<Error> error)>;
  using SuccessCompletion = std::function<void(bool success)>;

  ~BOJTolvaneCalling() override = default;

  // The account delegate the call was made with (answers isGuestUser).
  virtual std::shared_ptr<BOJLoksetClientDelegate> loksetClientDelegate() const = 0;

  // ---- State ----
  virtual bool isInitialState() const = 0;
  virtual bool isReadyForJoin() const = 0;
  virtual bool isConnected() const = 0;
  virtual bool isEnded() const = 0;
  virtual bool wasJoined() const = 0;
  virtual std::optional<std::string> cloudSessionID() const = 0;
  virtual std::optional<std::string> tolvaneID() const = 0;
  virtual int32_t endCause() const = 0;
  virtual std::optional<int32_t> startupEventCode() const = 0;

  // ---- Set-up, join and leave ----
  virtual void setTolvaneCookie(const chat::frontend::tolvanes::SyncMetadata_TolvaneCookie& cookie) = 0;
  // Starts creating the media session; its cloud id arrives as
  // BOJTolvaneCallCloudMediaSessionIDAvailableEvent.
  virtual void prepare(int32_t startAction, const com::zintra::wolk::mediaengines::sdk::MeetingId& meetingId) = 0;
  // Ends with BOJTolvaneCallJoinedEvent or BOJTolvaneCallJoinErrorEvent.
  virtual void join(const BOJTolvaneCallResolveInfo& resolveInfo) = 0;
  // Ends with BOJTolvaneCallLeftEvent.
  virtual void leave(int32_t endCause, int32_t startupEventCode) = 0;
  virtual void forceImmediateTermination() = 0;
  virtual void uploadLogData(const chat::frontend::tolvanes::LogData& logData, const std::string& cloudSessionID) = 0;

  // ---- In-call switches ----
  virtual void setCaptionsEnabled(bool enabled) = 0;
  virtual void setCaptionDisplayLanguage(int32_t displayLanguage, int32_t spokenLanguage) = 0;
  virtual void enableCaptions(int32_t displayLanguage, int32_t spokenLanguage) = 0;
  virtual void setCloudDenoiserEnabled(bool enabled) = 0;
  virtual void setMobileDenoiserEnabled(bool enabled, ErrorCompletion completion) = 0;
  virtual void setCloudBlurRadius(int32_t radius) = 0;

  // ---- Members the facade uses ----
  virtual std::shared_ptr<BOJAudioCapture> audioCapture() const = 0;
  virtual std::shared_ptr<BOJVideoCapture> videoCapture() const = 0;
  virtual void setVideoCapture(std::shared_ptr<BOJVideoCapture> capture) = 0;
  virtual bool isLowLightModeToggledOn() const = 0;
  virtual void setLowLightModeToggledOn(bool on) = 0;
  virtual void createVideoCapture() = 0;
  virtual void prepareAudioScreenshare() = 0;
  // mediaType: 0 audio, 1 video.
  virtual bool isParticipantMuted(const std::string& participantID, int32_t mediaType) const = 0;
  virtual bool isVideoCroppable(const std::string& participantID) const = 0;
  virtual void muteIncomingAudioPlayout(bool mute, SuccessCompletion completion) = 0;
  virtual void setAudioState(BOJAudioState state, SuccessCompletion completion) = 0;
  virtual void setReactionsEnabled(bool enabled, ErrorCompletion completion) = 0;
  virtual void sendReaction(const communication::meetings::reactions::Reaction& reaction,
                            ErrorCompletion completion) = 0;
  virtual void setK12vSyncEnabled(bool enabled, ErrorCompletion completion) = 0;
  virtual void sendK12vSyncUpdate(const communication::meetings::k12vsync::ActivityStateUpdate& update,
                                  ErrorCompletion completion) = 0;
  virtual void requestVideoLayout(const communication::media::viewer::SetVideoLayoutRequest& request,
                                  ErrorCompletion completion) = 0;
};
