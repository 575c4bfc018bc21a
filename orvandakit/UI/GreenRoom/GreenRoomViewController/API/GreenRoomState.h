#pragma once

// The pre-join screen's value types: the meeting conditions it lays its
// sections out from, and which of its two bodies is shown.

#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "orvandakit/UI/GreenRoom/GreenRoomViewController/API/GreenRoomInterfaces.h"
#include "voskkit/Values/WDFStreamingInfo.h"

struct GreenRoomState {
  // R recording, B broadcasting, T transcribing, P public livestreaming.
  // Public livestreaming with both transcribing and broadcasting has no case.
  enum class StreamingStatus {
    isRecording,                                       // R
    isBroadcasting,                                    // B
    isBroadcastingAndRecording,                        // B, R
    isTranscribing,                                    // T
    isTranscribingAndRecording,                        // T, R
    isTranscribingAndBroadcasting,                     // T, B
    isTranscribingAndBroadcastingAndRecording,         // T, B, R
    isPublicLivestreaming,                             // P
    isPublicLivestreamingAndRecording,                 // P, R
    isPublicLivestreamingAndBroadcasting,              // P, B
    isPublicLivestreamingAndBroadcastingAndRecording,  // P, B, R
    isPublicLivestreamingAndTranscribing,              // P, T
    isPublicLivestreamingAndTranscribingAndRecording,  // P, T, R
    none,
  };

  GreenRoomState(std::optional<bool> isKnocking, StreamingStatus streamingStatus, bool hasConnectivity,
                 bool allowRemoteUpdate, bool hasBreakoutRoomSession, bool shouldUseClientSideEncryption,
                 std::string cseDomain, bool isLocalUserPassiveViewer, bool isRecording, bool isBroadcasting,
                 bool isTranscribing, bool isPublicLivestreaming, std::vector<WDFStreamingInfo> unrecognizedStreamings)
      : isKnocking(isKnocking),
        streamingStatus(streamingStatus),
        hasConnectivity(hasConnectivity),
        allowRemoteUpdate(allowRemoteUpdate),
        hasBreakoutRoomSession(hasBreakoutRoomSession),
        shouldUseClientSideEncryption(shouldUseClientSideEncryption),
        cseDomain(std::move(cseDomain)),
        isLocalUserPassiveViewer(isLocalUserPassiveViewer),
        isRecording(isRecording),
        isBroadcasting(isBroadcasting),
        isTranscribing(isTranscribing),
        isPublicLivestreaming(isPublicLivestreaming),
        unrecognizedStreamings(std::move(unrecognizedStreamings)) {}

  // Undecided while absent.
  std::optional<bool> isKnocking;
  StreamingStatus streamingStatus;
  bool hasConnectivity;
  // Worked out by the pre-join screen.
  bool allowRemoteUpdate;
  bool hasBreakoutRoomSession;
  bool shouldUseClientSideEncryption;
  std::string cseDomain;
  bool isLocalUserPassiveViewer;
  bool isRecording;
  bool isBroadcasting;
  bool isTranscribing;
  bool isPublicLivestreaming;
  // Streaming the screen does not recognise; order matters for equality.
  std::vector<WDFStreamingInfo> unrecognizedStreamings;

  bool operator==(const GreenRoomState&) const = default;
};

// The screen's body: a meeting's or a direct call's; holds its view.
using GreenRoomViewType = std::variant<std::shared_ptr<MeetingGreenRoomView>, std::shared_ptr<CallingGreenRoomView>>;
