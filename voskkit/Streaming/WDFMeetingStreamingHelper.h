#pragma once

// The meeting's agent for stream acknowledgements (recording, broadcast,
// transcription, public livestream): reads what the server asks of the local
// device and what the meeting space reports, asks the application for the
// user's consent, writes the consented acknowledgements into an update of
// the local device, tells the application when a stream starts or stops,
// reports impressions, and keeps the space collection fast-syncing while an
// acknowledged stream is still starting.
// Threading: main queue only (built there; bus events, promise callbacks and
// collection completions arrive there).
// Ownership: holds the meeting weakly; tearDown() (also run on leave and
// when consent fails) unsubscribes and drops it, after which every read is
// empty and nothing is sent. Own the helper through a shared_ptr (make()).
// Errors: the join road completes with a WDFAddAcksResult; the in-meeting
// road logs failures and tries again on the next change.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

#include "app/Async/Promise.h"
#include "app/Async/Void.h"
#include "app/PubSub/PSObject.h"
#include "voskkit/Meeting/WDFMeetingHelpers.h"
#include "voskkit/Meeting/WDFMeetingLeaveHandler.h"
#include "voskkit/Signaling/WDFCollections.h"
#include "voskkit/Values/WDFMeetingEvents.h"
#include "voskkit/Values/WDFSessionStateLocalTracker.h"
#include "voskkit/Values/WDFStreamingInfo.h"

class WDFMeetingInfo;
namespace zintra::rtc::meetings::v1 {
class MeetingSpace_StreamingSessionInfo;
}

// One acknowledgement of a list: a recording acknowledgement or an ack
// requirement.
using WDFAnyAck = std::variant<WDFStreamingAck, WDFSessionAck>;

class WDFMeetingStreamingHelper : public WDFMeetingStreamingHelperInterface,
                                  public PSObject,
                                  public std::enable_shared_from_this<WDFMeetingStreamingHelper> {
 public:
  using AddAcksCompletion = std::function<void(WDFAddAcksResult result)>;

  // Subscribes to the meeting and its device collection and builds the four
  // trackers.
  static std::shared_ptr<WDFMeetingStreamingHelper> make(const std::shared_ptr<WDFStreamingHelperMeeting>& meeting);

  // The join road: writes the consented acknowledgements into |device| (the
  // update the meeting is about to send) before completing with 1; 2 when
  // the server asks for a kind this client cannot present (fallback off), 3
  // when consent was not obtained.
  void addAcksToJoiningDevice(std::shared_ptr<zintra::rtc::meetings::v1::MeetingDevice> device,
                              AddAcksCompletion completionHandler) override;
  // Fetches the descriptions of unrecognised requirements when the device
  // lacks them and hands them to the delegate.
  Promise<Void> getAckDetailIfNeeded() override;

  bool isRecording() const override { return recordingState_.started; }
  bool isBroadcasting() const override { return broadcastState_.started; }
  bool isTranscribing() const { return transcriptionState_.started; }
  bool isPublicLivestreaming() const { return publicLivestreamState_.started; }

  WDFMeetingSpaceRef meetingSpace() const;
  // The space's sessions of supported application types, in order.
  std::vector<zintra::rtc::meetings::v1::MeetingSpace_StreamingSessionInfo> streamingSessions() const;
  // Session states; 0 when there is no such session.
  int32_t transcriptionSessionState() const;
  int32_t publicLivestreamSessionState() const;

  void handleMeetingJoinedEvent(const WDFMeetingJoinedEvent& event);
  void handleMeetingLeftEvent(const WDFMeetingLeftEvent& event);
  void handleMeetingJoinedGreenroomEvent(const WDFMeetingJoinedGreenroomEvent& event);
  void handleSpaceModifiedEvent(const WDFCollectionResourcesModifiedEvent& event);
  void handleDevicesModifiedEvent(const WDFCollectionResourcesModifiedEvent& event);
  void tearDown();

  const StreamState& recordingState() const { return recordingState_; }
  const StreamState& broadcastState() const { return broadcastState_; }
  const WDFSessionStateLocalTracker& transcriptionState() const { return transcriptionState_; }
  const WDFSessionStateLocalTracker& publicLivestreamState() const { return publicLivestreamState_; }

  // Protected by convention: use make().
  explicit WDFMeetingStreamingHelper(const std::shared_ptr<WDFStreamingHelperMeeting>& meeting);

 private:
  using ApprovalCompletion = std::function<void(WDFAddAcksResult result, std::vector<WDFAnyAck> approved)>;

  void subscribe();
  std::shared_ptr<WDFStreamingHelperMeeting> meeting() const { return meeting_.lock(); }
  bool isPassiveViewer() const;
  bool isFallbackEnabled() const;
  int32_t localJoinState() const;
  bool isRequirementRequested(int32_t kind) const;

  std::vector<zintra::rtc::meetings::v1::MeetingDevice_RecordingAck> requestedAcks() const;
  void updateStreamingOptions();
  std::vector<WDFAnyAck> pendingAcks();
  bool anyAckPending() { return !pendingAcks().empty(); }
  std::optional<WDFStreamingInfo> streamingInfoForAck(const WDFAnyAck& ack) const;
  std::vector<WDFStreamingInfo> streamingInfosForAcks(const std::vector<WDFAnyAck>& acks) const;
  void requestApprovalToIssueAcks(std::vector<WDFAnyAck> pendingAcks, ApprovalCompletion completion);
  std::vector<WDFAnyAck> approvedAcksFromApprovedStreams(const std::vector<WDFStreamingInfo>& accepted,
                                                         const std::vector<WDFAnyAck>& pendingAcks);
  static void updateLocalDevice(zintra::rtc::meetings::v1::MeetingDevice& device, const std::vector<WDFAnyAck>& approved);
  WDFSessionStateLocalTracker* trackerForAck(const WDFAnyAck& ack);
  void expectStreamingWillStart(bool willStart, const std::vector<WDFAnyAck>& approved);
  void reportImpressionForAcksWithSuccess(bool success);
  void reportImpression(int32_t impression);

  void processStreamingState();
  void startAckingForLocalDevice();
  void submitAcksForLocalDevice(std::function<void(bool success)> completion);
  bool isProcessingComplete() const;
  bool anyStreamStarting() const;
  void enableSpaceCollectionFastSyncing(bool enabled);
  void updateSessionStateLocalTracker();

  std::weak_ptr<WDFStreamingHelperMeeting> meeting_;
  StreamState recordingState_;
  StreamState broadcastState_;
  WDFSessionStateLocalTracker transcriptionState_;
  WDFSessionStateLocalTracker publicLivestreamState_;
};
