#pragma once

// The facade's own view of a meeting: the Meeting interface plus the call it
// drives, the experiments it was made with and the forwarding of the call's
// events. The operations that need only those two (end cause, start-up code,
// audio state and playout mute, captions languages, reactions, live-sharing
// sync, video layout, call diagnostics) are written once here.
// Threading: main queue; promises settle when the call's completion runs.
// Errors: the call's error unchanged; a refused playout mute rejects with
// VoskKitMeetingError::muteFailed; a refused audio state with an error of
// empty domain and code -1. Without a call, promises reject with that same
// -1 error and queries answer their zero value.

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "orvandakit/VoskKitShim/API/Meeting.h"

class BOJTolvaneCalling;
class BOJVintaspeHelperFactory;
class PSObject;
class TUOExperimentsService;

class MeetingInternal : public Meeting {
 public:
  // The call events the meeting republishes with itself as publisher, in
  // the order they are subscribed.
  static constexpr int kForwardedCallEventCount = 8;

  virtual std::shared_ptr<BOJTolvaneCalling> call() const = 0;
  virtual std::shared_ptr<TUOExperimentsService> experiments() const = 0;
  // Makes the call-diagnostics helpers (the call kit's); null makes none.
  virtual std::shared_ptr<BOJVintaspeHelperFactory> vintaspeHelperFactory() const = 0;
  // Subscribes the meeting to the forwarded call events; call once.
  virtual void forwardCallEvents() = 0;

  // ---- The shared implementation ----
  int32_t endCause() const override;
  std::optional<int32_t> startupEventCode() const override;
  Promise<Void> setAudioState(AudioState state) override;
  Promise<Void> muteIncomingAudioPlayout(bool mute) override;
  void setCaptionDisplayLanguage(int32_t displayLanguage, int32_t spokenLanguage) override;
  void enableCaptions(int32_t displayLanguage, int32_t spokenLanguage) override;
  Promise<Void> setReactionsEnabled(bool enabled) override;
  Promise<Void> sendReaction(const communication::meetings::reactions::Reaction& reaction) override;
  Promise<Void> setLiveSharingSyncEnabled(bool enabled) override;
  Promise<Void> sendLiveSharingSyncUpdate(
      const communication::meetings::k12vsync::ActivityStateUpdate& update) override;
  Promise<Void> requestVideoLayout(const communication::media::viewer::SetVideoLayoutRequest& request) override;
  std::shared_ptr<BOJVintaspeHelper> makeCallDiagnosticsHelper(std::weak_ptr<BOJVintaspeDelegate> delegate) override;

 protected:
  // Sets |state| on |call|, logging under the meeting's type name, and on
  // success stores it as the last audio state.
  Promise<Void> setAudioStateForCall(AudioState state, const std::shared_ptr<BOJTolvaneCalling>& call);
  // The type name that starts the facade's log lines.
  virtual std::string_view meetingTypeName() const = 0;
  // Subscribes |meeting| to |call|'s forwarded events: each is published
  // again, the same object, with |meeting| as publisher, while |meeting|
  // lives (the bus holds it weakly).
  static void forwardCallEvents(const std::shared_ptr<PSObject>& meeting, BOJTolvaneCalling& call);

 private:
  // Expires with the meeting, so a late answer of the call stores nothing.
  std::shared_ptr<const int> lifetime_ = std::make_shared<const int>(0);
};

// The error of a refused audio state (and of an operation without a call).
Error MeetingInternalAudioStateError();
