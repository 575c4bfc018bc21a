#include "orvandakit/Services/MeetingSpaceService/MeetingSpaceServiceImpl.h"

#include "app/Logging/EUKLog.h"
#include "app/Logging/OIVErrorHandler.h"
#include "app/ServiceRegistry/SRLBindingsModule.h"
#include "app/Util/EUKAccountID.h"
#include "orvandakit/Services/BackendConfig/BackendConfig.h"
#include "orvandakit/Services/BackendConfig/Shard.h"
#include "protos/wire/zintra/rtc/meetings/v1/meeting_resources.pb.h"

MeetingSpaceServiceImpl::MeetingSpaceServiceImpl(std::shared_ptr<meeting_space_deps::WDFMeetingSpaceHelper> helper)
    : wdfMeetingSpaceHelper_(std::move(helper)) {}

YOXPromisePtr MeetingSpaceServiceImpl::convert(const YOXPromisePtr& helperPromise, bool creating) {
  const auto queue = platform::dispatch::DispatchQueue::main();
  return helperPromise
      ->withQueueOnSuccess(queue,
                           [](const std::any& value) -> std::any {
                             const auto* message =
                                 std::any_cast<std::shared_ptr<const meeting_space_deps::FEKMeetingSpace>>(&value);
                             if (!message || !*message) {
                               return Error("com.zintra.orvandakit.MeetingSpaceService", 1,
                                            {{kErrorLocalizedDescriptionKey,
                                              std::string("The meetings API answered without a meeting space.")}});
                             }
                             return meeting_space_deps::MeetingSpace(*message);
                           })
      ->withQueueOnFailure(queue, [creating](const Error& error) -> std::optional<Error> {
        if (creating) {
          EUK_LOG_ERROR("Failed to create a meeting space: %@", error.localizedDescription());
        } else {
          EUK_LOG_ERROR("Failed to resolve a meeting space: %@", error.localizedDescription());
        }
        return std::nullopt;
      });
}

YOXPromisePtr MeetingSpaceServiceImpl::createMeetingSpace(int32_t startAction) {
  return convert(wdfMeetingSpaceHelper_->createMeetingSpaceWithStartAction(startAction),
                 /*creating=*/true);
}

YOXPromisePtr MeetingSpaceServiceImpl::resolveMeetingSpace(const std::string& meetingCode, bool treatAsAlias,
                                                           int32_t startAction) {
  return convert(wdfMeetingSpaceHelper_->resolveMeetingSpaceWithMeetingCode(meetingCode, treatAsAlias, startAction),
                 /*creating=*/false);
}

namespace {

template <typename API>
std::shared_ptr<API> lookUp(SRLRegistry& registry, const SRLScopeTagSet& tags) {
  return std::static_pointer_cast<API>(registry.internalService(&SRLAPIRecord<API>, tags));
}

}  // namespace

std::shared_ptr<MeetingSpaceServiceImpl> MeetingSpaceServiceImplMake(SRLRegistry& registry, const SRLScopeTagSet& tags) {
  auto accountID = std::dynamic_pointer_cast<const EUKAccountID>(SRLScopeTagSetTagForIndex(tags, 0));
  if (!accountID) {
    OIV_REPORT_ERROR("accountID is required to construct MeetingSpaceServiceImpl");
    return nullptr;
  }
  auto delegate = lookUp<meeting_space_deps::BOJLoksetClientDelegate>(registry, tags);
  auto backendConfig = lookUp<BackendConfig>(registry, tags);
  auto impressions = lookUp<meeting_space_deps::ImpressionService>(registry, tags);
  auto factory = lookUp<meeting_space_deps::WDFMeetingSpaceHelperFactory>(registry, {});
  if (!backendConfig || !factory) return nullptr;
  auto helper = factory->initWithAuthDelegate(delegate, impressions ? impressions->impressionReporter() : nullptr,
                                              ShardClientEnvironment(backendConfig->masShard()),
                                              ShardClientEnvironment(backendConfig->rtcSupportShard()));
  if (!helper) return nullptr;
  return std::make_shared<MeetingSpaceServiceImpl>(std::move(helper));
}
