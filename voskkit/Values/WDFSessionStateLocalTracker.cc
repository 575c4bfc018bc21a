#include "voskkit/Values/WDFSessionStateLocalTracker.h"

#include "voskkit/Meeting/WDFImpressionReporter.h"

void WDFSessionStateLocalTracker::didStart() { announce(didStartSelector, indicatorShownImpression); }

void WDFSessionStateLocalTracker::didStop() { announce(didStopSelector, indicatorRemovedImpression); }

void WDFSessionStateLocalTracker::announce(WDFStreamAnnouncement announcement, int32_t impression) {
  auto meeting = meeting_.lock();
  if (!meeting) return;
  auto delegate = meeting->delegate();
  if (!delegate || !delegate->announceStream(announcement)) return;
  if (auto reporter = meeting->impressionReporter()) reporter->reportImpression(impression);
}

int32_t StreamState::ackedValue() const {
  // Values of the device's recording-ack status.
  if (streamingType == WDFStreamingTypeRecording) {
    return (options & WDFStreamingOptionTrainingEnabled) ? 6 : 3;
  }
  return (options & WDFStreamingOptionPublic) ? 5 : 4;
}
