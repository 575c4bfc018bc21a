// The registry factory of the meeting-space monitor: the call's meeting, the
// account's dial-in data source and the call's impression reporter.

#include "app/Logging/EUKLog.h"
#include "orvandakit/Common/PSTN/PSTNRegionUtil.h"
#include "orvandakit/Services/InCall/InCallMeetingProvider.h"
#include "orvandakit/Services/InCall/InCallScope.h"
#include "orvandakit/Services/MeetingSpaceMonitor/MeetingSpaceMonitorImpl.h"
#include "orvandakit/Services/MeetingSpaceMonitor/Neighbours.h"
#include "orvandakit/Services/SmallServices/SmallServiceInterfaces.h"
#include "voskkit/Signaling/WDFCollections.h"

namespace {

// The account's data source under the interface the region utility takes.
class PSTNDataSourceAdapter final : public pstn_deps::PSTNDataSource {
 public:
  explicit PSTNDataSourceAdapter(std::shared_ptr<::PSTNDataSource> source) : source_(std::move(source)) {}
  void validateCacheForLocatrixs(std::function<void(const FEKRegionalConfigs&)> completion) override {
    source_->validateCacheForLocatrixs(std::move(completion));
  }

 private:
  const std::shared_ptr<::PSTNDataSource> source_;
};

}  // namespace

std::shared_ptr<MeetingSpaceMonitorImpl> MeetingSpaceMonitorImplMake(SRLRegistry& registry,
                                                                     const SRLScopeTagSet& tags) {
  InCallScopeTags(tags, "MeetingSpaceMonitorImpl");
  const std::weak_ptr<SRLRegistry> weakRegistry = registry.weak_from_this();
  auto dataSource = InCallOptionalLookUp<::PSTNDataSource>(weakRegistry, tags);
  auto reporterProvider =
      InCallOptionalLookUp<meeting_space_monitor_deps::InCallImpressionReporterProvider>(weakRegistry, tags);
  auto meetingProvider = InCallOptionalLookUp<InCallMeetingProvider>(weakRegistry, tags);

  std::shared_ptr<WDFSpaceCollection> spaceCollection;
  if (auto meeting = meetingProvider ? meetingProvider->meeting() : nullptr) {
    if (auto collections = meeting->collections()) spaceCollection = collections->spaceCollection();
  }
  if (!spaceCollection) EUK_LOG_ERROR("MeetingSpaceMonitorImpl: the call has no meeting space collection");

  MeetingSpaceDialInLookup lookup;
  if (dataSource) {
    auto adapter = std::make_shared<PSTNDataSourceAdapter>(dataSource);
    std::shared_ptr<ImpressionReporter> reporter = reporterProvider ? reporterProvider->impressionReporter() : nullptr;
    lookup = [adapter, reporter](const PSTNDialInfo& dialInfo,
                                 std::function<void(std::optional<PSTNDialInfo>)> completion) {
      PSTNRegionUtil::fetchLocatrixDialInfo(adapter, dialInfo, reporter, std::move(completion));
    };
  }
  return MeetingSpaceMonitorImpl::create(std::move(spaceCollection), std::move(lookup),
                                         platform::dispatch::DispatchQueue::main());
}
