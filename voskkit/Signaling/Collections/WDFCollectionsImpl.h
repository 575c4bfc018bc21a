#pragma once

// All synced collections of one meeting and their sync schedule: one batch
// "SyncMeetingSpaceCollections" request for every enabled collection, at once
// on every reset and then on a timer (5 s while a collection wants fast
// syncing, else the larger of 10 s and the options' poll delay). It also
// measures the server's clock skew from the answer's "date" header, publishes
// WDFCollectionsInitialSyncCompleteEvent once, and hands fatal sync errors
// (7, 9, 16) to the meeting.
// Threading: main queue only; the timer and answers arrive there.
// Ownership: the meeting owns the set (make it with make()); the set owns
// its collections; the meeting (delegate) is held weakly.
// Errors: sync failures are counted and logged and retried by the schedule.

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/PubSub/PSObject.h"
#include "voskkit/Signaling/Collections/WDFBreakoutCollectionsImpl.h"
#include "voskkit/Signaling/Collections/WDFCollectionImpl.h"
#include "voskkit/Signaling/Collections/WDFDeviceCollectionImpl.h"
#include "voskkit/Signaling/Collections/WDFSpaceCollectionImpl.h"
#include "voskkit/Signaling/WDFStatefulHeaderManager.h"

namespace communication::media::viewer {
class ServerResourceSnapshot;
}

// Impression codes of the batch sync.
enum WDFCollectionsImpression : int32_t {
  kWDFImpressionSyncAttempted = 5680,
  kWDFImpressionSyncSuccessUnmodified = 5681,
  kWDFImpressionSyncSuccessFull = 5682,
  kWDFImpressionSyncClientError = 5683,
  kWDFImpressionSyncServerError = 5684,
  kWDFImpressionSyncFatal = 7934,
};

// A viewer collection: takes the viewer channel's resource snapshots; it is
// not part of the batch sync.
class WDFViewerResourceSnapshotHandler {
 public:
  virtual ~WDFViewerResourceSnapshotHandler() = default;
  virtual void handleResourceSnapshot(const communication::media::viewer::ServerResourceSnapshot& snapshot) = 0;
};

// Makers of the collections this set does not build itself; a null maker
// leaves its collection out. Each gets the set's params (its enabling block
// already filled where the collection has one).
struct WDFCollectionMakers {
  using Maker = std::function<std::shared_ptr<WDFCollectionImpl>(WDFCollectionImpl::Params params)>;
  using ViewerMaker = std::function<std::shared_ptr<WDFViewerResourceSnapshotHandler>(WDFCollectionImpl::Params)>;
  Maker messages;
  Maker handRaises;
  Maker invites;
  Maker polls;
  Maker pollSeriesMetadata;
  Maker questions;
  Maker questionSeriesMetadata;
  // Made only when the meeting information enables viewers.
  ViewerMaker viewerParticipants;
  ViewerMaker displayInfo;
  ViewerMaker videoAssignment;
};

// The HTTP date form, "Thu, 17 Dec 2026 12:00:00 GMT" (GMT or UTC), as
// seconds since 1970; nullopt for anything else.
std::optional<double> WDFCollectionsParseHTTPDate(const std::string& text);

class WDFCollectionsImpl : public PSObject,
                           public WDFCollectionsPrivate,
                           public WDFCollectionSyncDelegate,
                           public std::enable_shared_from_this<WDFCollectionsImpl> {
 public:
  static constexpr double kFastSyncInterval = 5.0;
  static constexpr double kMinimumNormalSyncInterval = 10.0;

  static std::shared_ptr<WDFCollectionsImpl> make(std::shared_ptr<WDFGRPCClient> grpcClient,
                                                  std::shared_ptr<WDFGRPCRequestSender> requestSender,
                                                  std::shared_ptr<WDFImpressionReporter> impressionReporter,
                                                  std::shared_ptr<const WDFMeetingInfo> meetingInfo,
                                                  std::shared_ptr<WDFStatefulHeaderManager> statefulHeaderManager,
                                                  WDFCollectionMakers makers = {});
  // Use make(): the collections need the set's weak reference.
  WDFCollectionsImpl(std::shared_ptr<WDFGRPCClient> grpcClient, std::shared_ptr<WDFGRPCRequestSender> requestSender,
                     std::shared_ptr<WDFImpressionReporter> impressionReporter,
                     std::shared_ptr<const WDFMeetingInfo> meetingInfo,
                     std::shared_ptr<WDFStatefulHeaderManager> statefulHeaderManager);
  ~WDFCollectionsImpl() override;

  // WDFCollections
  std::shared_ptr<WDFDeviceCollection> deviceCollection() const override { return deviceCollection_; }
  std::shared_ptr<WDFSpaceCollection> spaceCollection() const override { return spaceCollection_; }
  std::shared_ptr<WDFCollection> messageCollection() const override { return messageCollection_; }
  std::shared_ptr<WDFCollection> pollSeriesMetadataCollection() const override { return pollSeriesMetadataCollection_; }
  std::shared_ptr<WDFCollection> pollCollection() const override { return pollCollection_; }
  std::shared_ptr<WDFCollection> questionSeriesMetadataCollection() const override {
    return questionSeriesMetadataCollection_;
  }
  std::shared_ptr<WDFCollection> questionCollection() const override { return questionCollection_; }
  std::shared_ptr<WDFCollection> breakoutStateCollection() const override { return breakoutStateCollection_; }
  std::shared_ptr<WDFCollection> breakoutMemberCollection() const override { return breakoutMemberCollection_; }
  std::shared_ptr<WDFCollection> handRaiseCollection() const override { return handRaiseCollection_; }
  std::shared_ptr<WDFCollection> inviteCollection() const override { return inviteCollection_; }

  // The implementation-typed accessors.
  const std::shared_ptr<WDFDeviceCollectionImpl>& deviceCollectionImpl() const { return deviceCollection_; }
  const std::shared_ptr<WDFSpaceCollectionImpl>& spaceCollectionImpl() const { return spaceCollection_; }
  const std::shared_ptr<WDFBreakoutStateCollectionImpl>& breakoutStateCollectionImpl() const {
    return breakoutStateCollection_;
  }
  const std::shared_ptr<WDFBreakoutMemberCollectionImpl>& breakoutMemberCollectionImpl() const {
    return breakoutMemberCollection_;
  }

  // WDFCollectionsPrivate
  void setDelegate(std::weak_ptr<WDFCollectionsSyncDelegate> delegate) override { delegate_ = std::move(delegate); }
  void startSyncing() override;
  void cancelPendingRequests() override;
  void cleanUp() override;
  void resetSyncSchedule() override;
  void handleViewerEvent(const communication::media::viewer::ViewerChannelToClient& resource) override;

  // WDFCollectionSyncDelegate
  void fastSyncingDidChangeForCollection(WDFCollectionImpl& collection) override;
  void invalidVersionReceivedForCollection(WDFCollectionImpl& collection) override;
  void resyncFlagDetectedForCollection(WDFCollectionImpl& collection) override;

  // The synced collections in creation order.
  const std::vector<std::shared_ptr<WDFCollectionImpl>>& collections() const { return collections_; }
  bool isLoaded() const { return isLoaded_; }
  bool isSyncing() const { return isSyncing_; }
  bool requestFullSync() const { return requestFullSync_; }
  double currentSyncInterval() const { return currentSyncInterval_; }
  double fastSyncInterval() const { return kFastSyncInterval; }
  double normalSyncInterval() const;
  double clockSkew() const { return clockSkew_; }
  bool hasSyncTimer() const { return syncTimer_ != nullptr; }
  // The space collection's space id, "" before the space is known.
  std::string meetingSpaceID() const;

  void syncNow();

 private:
  void createCollections(const WDFCollectionMakers& makers);
  WDFCollectionImpl::Params paramsWithEnabling(bool (WDFCollectionsSyncDelegate::*question)() const);
  void startBatchSyncing();
  void stopSyncTimer();
  void restartSyncTimerWithRepeats(bool repeats);
  void handleSyncResponse(const std::shared_ptr<WDFGRPCRequest>& request, std::optional<std::string> bytes,
                          std::optional<Error> error);

  std::shared_ptr<WDFGRPCClient> grpcClient_;
  std::shared_ptr<WDFImpressionReporter> impressionReporter_;
  std::shared_ptr<const WDFMeetingInfo> meetingInfo_;
  double currentSyncInterval_ = 0;
  bool isSyncing_ = false;
  bool requestFullSync_ = false;
  std::set<const WDFCollectionImpl*> fastSyncedCollections_;
  std::shared_ptr<WDFGRPCRequestSender> requestSender_;
  std::shared_ptr<WDFStatefulHeaderManager> statefulHeaderManager_;
  double clockSkew_ = 0;
  bool isSyncOptimizationEnabled_ = false;
  bool isCleanedUp_ = false;
  std::vector<std::shared_ptr<WDFViewerResourceSnapshotHandler>> viewerCollections_;
  bool isLoaded_ = false;
  std::shared_ptr<WDFBreakoutMemberCollectionImpl> breakoutMemberCollection_;
  std::shared_ptr<WDFBreakoutStateCollectionImpl> breakoutStateCollection_;
  std::shared_ptr<WDFDeviceCollectionImpl> deviceCollection_;
  std::shared_ptr<WDFCollectionImpl> messageCollection_;
  std::shared_ptr<WDFCollectionImpl> pollCollection_;
  std::shared_ptr<WDFCollectionImpl> pollSeriesMetadataCollection_;
  std::shared_ptr<WDFCollectionImpl> questionCollection_;
  std::shared_ptr<WDFCollectionImpl> questionSeriesMetadataCollection_;
  std::shared_ptr<WDFSpaceCollectionImpl> spaceCollection_;
  std::shared_ptr<WDFCollectionImpl> handRaiseCollection_;
  std::shared_ptr<WDFCollectionImpl> inviteCollection_;
  std::weak_ptr<WDFCollectionsSyncDelegate> delegate_;
  std::vector<std::shared_ptr<WDFCollectionImpl>> collections_;
  std::shared_ptr<platform::dispatch::TimerSource> syncTimer_;
};
