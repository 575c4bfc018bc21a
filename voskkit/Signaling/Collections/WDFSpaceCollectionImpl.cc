#include "voskkit/Signaling/Collections/WDFSpaceCollectionImpl.h"

#include <google/protobuf/util/message_differencer.h>
#include <openssl/evp.h>

#include "app/Logging/EUKLog.h"
#include "protos/wire/zintra/rtc/meetings/v1/meeting_resources.pb.h"
#include "protos/wire/zintra/rtc/meetings/v1/meeting_space_service.pb.h"
#include "protos/wire/zintra/rtc/meetings/v1/push_notifications.pb.h"
#include "protos/wire/zintra/rtc/meetings/v1/vosk_id.pb.h"
#include "voskkit/Meeting/WDFMeetingLeaveHandler.h"
#include "voskkit/Values/WDFMeetingEvents.h"
#include "voskkit/Values/WDFMeetingInfo.h"

namespace v1 = zintra::rtc::meetings::v1;

namespace {

constexpr char kSpaceServicePrefix[] = "/zintra.rtc.meetings.v1.MeetingSpaceService/";

std::string spaceCollectionPath(const char* method) { return std::string(kSpaceServicePrefix) + method; }

std::string spaceCollectionBase64(const std::string& bytes) {
  std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
  const int length = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                     reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
  out.resize(length > 0 ? static_cast<size_t>(length) : 0);
  return out;
}

}  // namespace

WDFSpaceCollectionImpl::WDFSpaceCollectionImpl(Params params) : WDFCollectionImpl(std::move(params)) {}

std::weak_ptr<WDFSpaceCollectionImpl> WDFSpaceCollectionImpl::weakSpaceSelf() {
  return std::static_pointer_cast<WDFSpaceCollectionImpl>(shared_from_this());
}

WDFGRPCMetadata WDFSpaceCollectionImpl::startSourceHeaders() const {
  return {{"x-qalv-meeting-startsource", std::to_string(meetingInfo() ? meetingInfo()->startAction : 0)}};
}

void WDFSpaceCollectionImpl::storeAndPublish(WDFMeetingSpaceRef space, bool resolved) {
  resource_ = space;
  std::vector<WDFResourceRef> resources{space};
  if (resolved) {
    publishEvent(std::make_shared<const WDFMeetingSpaceResolvedEvent>(std::move(resources)));
  } else {
    publishEvent(std::make_shared<const WDFCollectionResourcesAddedEvent>(std::move(resources)));
  }
}

void WDFSpaceCollectionImpl::create(SpaceCompletion completion) {
  EUK_LOG_INFO("Creating a new meeting space.");
  v1::CreateMeetingSpaceRequest request;
  request.set_instant_meeting(false);
  request.mutable_meeting_space();
  reportImpression(kWDFImpressionCreateMeetingSpaceAttempted);
  EUK_LOG_INFO("VoskKit signpost begin: %s", "CreateSpace");
  auto weakSelf = weakSpaceSelf();
  sendRequest<v1::MeetingSpace>(
      spaceCollectionPath("CreateMeetingSpace"), request, startSourceHeaders(),
      meetingInfo() ? meetingInfo()->retryPolicy : WDFRequestRetryPolicy::defaultRetryPolicy(),
      WDFVersionPolicy::kApplyNewer,
      [weakSelf, completion = std::move(completion)](std::optional<WDFRequestResult> result, std::optional<Error> error) {
        auto space = resultData<v1::MeetingSpace>(result);
        auto self = weakSelf.lock();
        if (!space) {
          Error failure = error ? *error : WDFMakeGRPCError(13, "No answer.");
          if (self) {
            self->reportImpressionWithAdditionalData(kWDFImpressionCreateMeetingSpaceError,
                                                     WDFErrorDescription(failure), static_cast<int32_t>(failure.code()));
            EUK_LOG_ERROR("Failed to create a meeting space. %@", WDFErrorDescription(failure));
          }
          if (completion) completion(nullptr, std::move(failure));
          return;
        }
        EUK_LOG_INFO("VoskKit signpost end: %s", "CreateSpace");
        if (self) {
          EUK_LOG_INFO("The meeting space was created.");
          self->reportImpression(kWDFImpressionCreateMeetingSpaceSuccess);
          self->storeAndPublish(space, /*resolved=*/false);
        }
        if (completion) completion(space, std::nullopt);
      });
}

void WDFSpaceCollectionImpl::resolveWithURL(const std::string& meetingURL, SpaceCompletion completion) {
  EUK_LOG_INFO("Trying to resolve a meeting space with a url.");
  v1::ResolveMeetingSpaceRequest request;
  request.set_meeting_url(meetingURL);
  request.set_do_not_treat_as_alias(meetingURL.find("/lookup/") == std::string::npos);
  v1::VoskId voskID;
  voskID.set_value(meetingURL);
  voskID.set_type(v1::MEETING_URL);
  resolveWithRequest(request, voskID, std::move(completion));
}

void WDFSpaceCollectionImpl::resolveWithCode(const std::string& meetingCode, SpaceCompletion completion) {
  EUK_LOG_INFO("Trying to resolve a meeting space with a code.");
  v1::ResolveMeetingSpaceRequest request;
  request.set_meeting_code(meetingCode);
  v1::VoskId voskID;
  voskID.set_value(meetingCode);
  voskID.set_type(v1::MEETING_CODE_OR_ALIAS);
  reportImpression(kWDFImpressionMeetingCodeResolveAttempt);
  resolveWithRequest(request, voskID, std::move(completion));
}

void WDFSpaceCollectionImpl::resolveWithRequest(const v1::ResolveMeetingSpaceRequest& request,
                                                const v1::VoskId& voskID, SpaceCompletion completion) {
  reportImpression(kWDFImpressionResolveMeetingSpaceAttempted);
  EUK_LOG_INFO("VoskKit signpost begin: %s", "ResolveSpaceWithRequest");
  WDFGRPCMetadata headers = startSourceHeaders();
  headers.emplace("x-qalv-meeting-identifier", spaceCollectionBase64(voskID.SerializeAsString()));
  if (meetingInfo() && meetingInfo()->meetingTokenFromLastMeeting &&
      !meetingInfo()->meetingTokenFromLastMeeting->empty()) {
    headers.emplace("x-qalv-meeting-token", *meetingInfo()->meetingTokenFromLastMeeting);
    reportImpression(kWDFImpressionResolveWithLastMeetingToken);
  }
  const bool byCode = voskID.type() == v1::MEETING_CODE_OR_ALIAS;
  auto weakSelf = weakSpaceSelf();
  sendRequest<v1::MeetingSpace>(
      spaceCollectionPath("ResolveMeetingSpace"), request, std::move(headers),
      meetingInfo() ? meetingInfo()->retryPolicy : WDFRequestRetryPolicy::defaultRetryPolicy(),
      WDFVersionPolicy::kApplyNewer,
      [weakSelf, byCode, completion = std::move(completion)](std::optional<WDFRequestResult> result,
                                                            std::optional<Error> error) {
        auto space = resultData<v1::MeetingSpace>(result);
        auto self = weakSelf.lock();
        if (!space) {
          Error failure = error ? *error : WDFMakeGRPCError(13, "No answer.");
          if (self) {
            self->reportImpressionWithAdditionalData(kWDFImpressionResolveMeetingSpaceError,
                                                     WDFErrorDescription(failure), static_cast<int32_t>(failure.code()));
          }
          if (completion) completion(nullptr, std::move(failure));
          return;
        }
        EUK_LOG_INFO("VoskKit signpost end: %s", "ResolveSpaceWithRequest");
        if (self) {
          self->reportImpression(kWDFImpressionResolveMeetingSpaceSuccess);
          if (byCode) self->reportImpression(kWDFImpressionMeetingCodeResolveSuccess);
          self->storeAndPublish(space, /*resolved=*/true);
        }
        if (completion) completion(space, std::nullopt);
      });
}

void WDFSpaceCollectionImpl::resolveWithTolvanesChatGroupID(const std::string& groupID, bool isAudioCall,
                                                            SpaceCompletion completion) {
  EUK_LOG_INFO("Trying to resolve a meeting space with tolvanesChatGroupID: %@", groupID);
  v1::ResolveForTolvanesChatRequest request;
  request.set_tolvanes_chat_group_id(groupID);
  request.set_media_type(isAudioCall ? v1::MEETING_MEDIA_TYPE_AUDIO_ONLY : v1::MEETING_MEDIA_TYPE_AUDIO_VIDEO);
  reportImpression(kWDFImpressionResolveMeetingSpaceAttempted);
  EUK_LOG_INFO("VoskKit signpost begin: %s", "ResolveSpaceWithTolvanesChatGroupID");
  auto weakSelf = weakSpaceSelf();
  sendRequest<v1::MeetingSpace>(
      spaceCollectionPath("ResolveForTolvanesChat"), request, startSourceHeaders(),
      meetingInfo() ? meetingInfo()->retryPolicy : WDFRequestRetryPolicy::defaultRetryPolicy(),
      WDFVersionPolicy::kApplyNewer,
      [weakSelf, groupID, completion = std::move(completion)](std::optional<WDFRequestResult> result,
                                                             std::optional<Error> error) {
        auto space = resultData<v1::MeetingSpace>(result);
        auto self = weakSelf.lock();
        if (!space) {
          Error failure = error ? *error : WDFMakeGRPCError(13, "No answer.");
          if (self) {
            EUK_LOG_ERROR("Failed to resolve a meeting space with a tolvanes chat group id. %@",
                          WDFErrorDescription(failure));
            self->reportImpressionWithAdditionalData(kWDFImpressionResolveMeetingSpaceError,
                                                     WDFErrorDescription(failure), static_cast<int32_t>(failure.code()));
          }
          if (completion) completion(nullptr, std::move(failure));
          return;
        }
        EUK_LOG_INFO("VoskKit signpost end: %s", "ResolveSpaceWithTolvanesChatGroupID");
        if (self) {
          EUK_LOG_INFO("Meeting space was resolved with tolvanesChatGroupID: %@.", groupID);
          self->reportImpression(kWDFImpressionResolveMeetingSpaceSuccess);
          self->storeAndPublish(space, /*resolved=*/true);
        }
        if (completion) completion(space, std::nullopt);
      });
}

void WDFSpaceCollectionImpl::update(const v1::MeetingSpace& space, std::vector<std::string> updateMaskPaths,
                                    SpaceCompletion completion) {
  updateWithMask(space, std::move(updateMaskPaths), std::move(completion));
}

void WDFSpaceCollectionImpl::update(const v1::MeetingSpace& space, SpaceCompletion completion) {
  updateWithMask(space, std::nullopt, std::move(completion));
}

void WDFSpaceCollectionImpl::updateWithMask(const v1::MeetingSpace& space,
                                            std::optional<std::vector<std::string>> updateMaskPaths,
                                            SpaceCompletion completion) {
  EUK_LOG_INFO("Updating the meeting space %@.", space.meeting_space_id());
  v1::UpdateMeetingSpaceRequest request;
  *request.mutable_meeting_space() = space;
  if (updateMaskPaths) {
    auto* mask = request.mutable_update_mask();
    for (const std::string& path : *updateMaskPaths) mask->add_paths(path);
  }
  reportImpression(kWDFImpressionUpdateMeetingSpaceAttempted);
  EUK_LOG_INFO("VoskKit signpost begin: %s", "UpdateSpace");
  auto weakSelf = weakSpaceSelf();
  sendRequest<v1::MeetingSpace>(
      spaceCollectionPath("UpdateMeetingSpace"), request,
      meetingInfo() ? meetingInfo()->retryPolicy : WDFRequestRetryPolicy::defaultRetryPolicy(),
      WDFVersionPolicy::kApplyNewer,
      [weakSelf, completion = std::move(completion)](std::optional<WDFRequestResult> result, std::optional<Error> error) {
        auto answer = resultData<v1::MeetingSpace>(result);
        auto self = weakSelf.lock();
        if (!answer) {
          Error failure = error ? *error : WDFMakeGRPCError(13, "No answer.");
          if (self) {
            self->reportImpressionWithAdditionalData(kWDFImpressionUpdateMeetingSpaceError,
                                                     WDFErrorDescription(failure), static_cast<int32_t>(failure.code()));
            EUK_LOG_ERROR("Failed to update the meeting space. %@", WDFErrorDescription(failure));
          }
          if (completion) completion(nullptr, std::move(failure));
          return;
        }
        EUK_LOG_INFO("VoskKit signpost end: %s", "UpdateSpace");
        if (self) {
          self->reportImpression(kWDFImpressionUpdateMeetingSpaceSuccess);
          const auto& stored = self->resource_;
          if (stored && answer->meeting_space_id() == stored->meeting_space_id() &&
              !google::protobuf::util::MessageDifferencer::Equals(*answer, *stored) && result->versionApplied) {
            EUK_LOG_INFO("Meeting space was updated.");
            self->resource_ = answer;
            self->publishEvent(
                std::make_shared<const WDFCollectionResourcesModifiedEvent>(std::vector<WDFResourceRef>{answer}));
          }
        }
        if (completion) completion(answer, std::nullopt);
      });
}

Promise<Void> WDFSpaceCollectionImpl::endConference(const std::string& meetingSpaceID) {
  Promise<Void> promise;
  v1::EndConferenceRequest request;
  request.set_meeting_space_id(meetingSpaceID);
  if (!requestSender()) {
    promise.reject(WDFMakeGRPCError(12, "No request sender."));
    return promise;
  }
  WDFGRPCRequestOptions options;
  options.retryPolicy = meetingInfo() ? meetingInfo()->retryPolicy : WDFRequestRetryPolicy::defaultRetryPolicy();
  options.supportFerrowHeader = true;
  auto weakSelf = weakSpaceSelf();
  // Outside the pending requests: leaving must not cancel it, and its answer
  // carries no version of this collection.
  WDFSendRequest<v1::EndConferenceResponse>(
      *requestSender(), spaceCollectionPath("EndConference"), request, std::move(options),
      [weakSelf, promise](std::shared_ptr<const v1::EndConferenceResponse> response, std::optional<Error> error) {
        auto self = weakSelf.lock();
        if (!response) {
          Error failure = error ? *error : WDFMakeGRPCError(13, "No answer.");
          if (self) {
            EUK_LOG_ERROR("Ending meeting failed");
            self->reportImpressionWithAdditionalData(kWDFImpressionEndConferenceFailed, WDFErrorDescription(failure));
          }
          promise.reject(std::move(failure));
          return;
        }
        if (self) {
          EUK_LOG_INFO("Ending meeting succeeded");
          self->reportImpression(kWDFImpressionEndConferenceSucceeded);
        }
        promise.resolve();
      });
  reportImpression(kWDFImpressionEndConferenceAttempted);
  return promise;
}

std::shared_ptr<const WDFMeetingSpaceInfo> WDFSpaceCollectionImpl::meetingSpaceInfo() const {
  if (!resource_) return nullptr;
  std::shared_ptr<const WDFPhoneAccessInfo> phone;
  if (resource_->phone_access_size() > 0) {
    const auto& access = resource_->phone_access(0);
    phone = std::make_shared<const WDFPhoneAccessInfo>(access.phone_number(), access.pin());
  }
  return std::make_shared<const WDFMeetingSpaceInfo>(resource_->meeting_space_id(), resource_->meeting_code(),
                                                     resource_->meeting_url(), std::move(phone));
}

// ---- Pushes and syncs ----

int64_t WDFSpaceCollectionImpl::getVersionNumberForPushNotification(const v1::MeetingsPushNotification& push) const {
  return push.has_space_update() ? push.space_update().sync_metadata().version() : 0;
}

void WDFSpaceCollectionImpl::applyPushNotification(const v1::MeetingsPushNotification& push) {
  const auto& update = push.space_update();
  EUK_LOG_INFO("Applying space push notification with version %lld.",
               static_cast<long long>(update.sync_metadata().version()));
  if (update.modified_size() > 0) processMeetingSpace(update.modified(0));
}

void WDFSpaceCollectionImpl::prepareSyncRequest(v1::SyncMeetingSpaceCollectionsRequest& request,
                                                const v1::SyncMetadata* syncMetadata) {
  auto* sub = request.mutable_space_request();
  sub->Clear();
  if (syncMetadata) *sub->mutable_sync_metadata() = *syncMetadata;
}

const v1::SyncMetadata* WDFSpaceCollectionImpl::syncMetadataForSyncResponse(
    const v1::SyncMeetingSpaceCollectionsResponse& response) const {
  return response.space().has_full() ? &response.space().full().sync_metadata() : nullptr;
}

void WDFSpaceCollectionImpl::processSyncResponse(const v1::SyncMeetingSpaceCollectionsResponse& response) {
  EUK_LOG_INFO("Processing sync response.");
  processMeetingSpace(response.space().full().space());
}

void WDFSpaceCollectionImpl::processMeetingSpace(const v1::MeetingSpace& space) {
  if (!resource_ || space.meeting_space_id() != resource_->meeting_space_id() ||
      google::protobuf::util::MessageDifferencer::Equals(space, *resource_)) {
    return;
  }
  resource_ = std::make_shared<const v1::MeetingSpace>(space);
  publishEvent(std::make_shared<const WDFCollectionResourcesModifiedEvent>(std::vector<WDFResourceRef>{resource_}));
}
