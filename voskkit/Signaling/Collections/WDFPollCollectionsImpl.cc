#include "voskkit/Signaling/Collections/WDFPollCollectionsImpl.h"

#include <google/protobuf/empty.pb.h>

#include "app/Logging/EUKLog.h"
#include "protos/wire/zintra/rtc/meetings/v1/meeting_space_service.pb.h"
#include "protos/wire/zintra/rtc/meetings/v1/poll_resources.pb.h"
#include "protos/wire/zintra/rtc/meetings/v1/poll_service.pb.h"
#include "protos/wire/zintra/rtc/meetings/v1/push_notifications.pb.h"
#include "voskkit/Meeting/WDFMeetingLeaveHandler.h"
#include "voskkit/Signaling/Collections/WDFContentWriteSupport.h"
#include "voskkit/Values/WDFMeetingInfo.h"

namespace {

namespace pollv1 = zintra::rtc::meetings::v1;

constexpr char kPollCreatePath[] = "/zintra.rtc.meetings.v1.MeetingPollService/CreatePoll";
constexpr char kPollDeletePath[] = "/zintra.rtc.meetings.v1.MeetingPollService/DeletePoll";
constexpr char kPollUpdatePath[] = "/zintra.rtc.meetings.v1.MeetingPollService/UpdatePoll";
constexpr char kPollSubmitAnswerPath[] = "/zintra.rtc.meetings.v1.MeetingPollService/SubmitPollAnswer";

WDFWriteImpressionCodes pollImpressionCodes(int32_t attempt) {
  return {attempt, attempt + 1, attempt + 2, attempt + 3};
}

std::string pollChoicesDescription(const std::vector<std::string>& choices) {
  std::string out = "(";
  for (size_t i = 0; i < choices.size(); ++i) out += (i ? ", " : "") + choices[i];
  return out + ")";
}

}  // namespace

// ---- Polls ----

WDFPollCollectionImpl::WDFPollCollectionImpl(Params params)
    : WDFCollectionImpl(params),
      retryPolicy_(params.meetingInfo ? params.meetingInfo->retryPolicy : WDFRequestRetryPolicy::defaultRetryPolicy()) {}

Promise<WDFPollRef> WDFPollCollectionImpl::createPollInSeries(const std::string& seriesName,
                                                              const std::string& questionText,
                                                              const std::vector<std::string>& choices) {
  EUK_LOG_INFO("Attempting to create a poll with questionText: %@ and choices: %@.", questionText,
               pollChoicesDescription(choices));
  pollv1::CreatePollRequest request;
  request.set_parent(seriesName);
  pollv1::Poll* poll = request.mutable_poll();
  poll->set_client_dedupe_id(clientDedupeID_++);
  poll->set_state(pollv1::Poll::DRAFT);
  poll->set_share_responses(pollv1::Poll::VISIBLE_TO_MODERATORS);
  auto* multipleChoice = poll->add_questions()->mutable_multiple_choice();
  multipleChoice->set_text(questionText);
  for (const std::string& choice : choices) multipleChoice->add_choices()->set_text(choice);

  Promise<WDFPollRef> promise;
  WDFSendContentWrite<pollv1::Poll>(
      *this, kPollCreatePath, request, retryPolicy_, WDFVersionPolicy::kSequential,
      {pollImpressionCodes(kWDFImpressionPollsCreateRequest)},
      std::function<void(WDFPollCollectionImpl*, std::optional<WDFRequestResult>, std::optional<Error>)>(
          [promise, seriesName](WDFPollCollectionImpl* alive, std::optional<WDFRequestResult> result,
                                std::optional<Error> error) {
            if (!result) {
              if (alive) EUK_LOG_ERROR("Failed to create poll in: %@. Error: %@", seriesName, WDFErrorDescription(*error));
              promise.reject(*error);
              return;
            }
            auto created = resultData<pollv1::Poll>(result);
            if (alive) {
              EUK_LOG_INFO("Succeeded to create poll for: %@", seriesName);
              alive->pollByName_[created->name()] = created;
            }
            promise.resolve(created);
          }));
  return promise;
}

Promise<WDFRequestResult> WDFPollCollectionImpl::deletePollWithName(const std::string& pollName) {
  EUK_LOG_INFO("Attempting to delete a poll with name: %@.", pollName);
  pollv1::DeletePollRequest request;
  request.set_name(pollName);
  Promise<WDFRequestResult> promise;
  WDFSendContentWrite<google::protobuf::Empty>(
      *this, kPollDeletePath, request, retryPolicy_, WDFVersionPolicy::kSequential,
      {pollImpressionCodes(kWDFImpressionPollsDeleteRequest)},
      std::function<void(WDFPollCollectionImpl*, std::optional<WDFRequestResult>, std::optional<Error>)>(
          [promise, pollName](WDFPollCollectionImpl* alive, std::optional<WDFRequestResult> result,
                              std::optional<Error> error) {
            if (!result) {
              if (alive) {
                EUK_LOG_ERROR("Failed to delete poll with name: %@. Error: %@", pollName, WDFErrorDescription(*error));
              }
              promise.reject(*error);
              return;
            }
            if (alive) {
              EUK_LOG_INFO("Succeeded to delete poll with name: %@", pollName);
              alive->pollByName_.erase(pollName);
            }
            promise.resolve(*result);
          }));
  return promise;
}

Promise<WDFPollRef> WDFPollCollectionImpl::updatePoll(const pollv1::Poll& poll) {
  EUK_LOG_INFO("Attempting to update a poll %@.", poll.ShortDebugString());
  pollv1::UpdatePollRequest request;
  *request.mutable_poll() = poll;
  Promise<WDFPollRef> promise;
  WDFSendContentWrite<pollv1::Poll>(
      *this, kPollUpdatePath, request, retryPolicy_, WDFVersionPolicy::kSequential,
      {pollImpressionCodes(kWDFImpressionPollsUpdateRequest)},
      std::function<void(WDFPollCollectionImpl*, std::optional<WDFRequestResult>, std::optional<Error>)>(
          [promise, description = poll.ShortDebugString()](WDFPollCollectionImpl* alive,
                                                           std::optional<WDFRequestResult> result,
                                                           std::optional<Error> error) {
            if (!result) {
              if (alive) EUK_LOG_ERROR("Failed to update poll %@. Error: %@", description, WDFErrorDescription(*error));
              promise.reject(*error);
              return;
            }
            auto updated = resultData<pollv1::Poll>(result);
            if (alive) {
              EUK_LOG_INFO("Succeeded to update poll");
              alive->pollByName_[updated->name()] = updated;
            }
            promise.resolve(updated);
          }));
  return promise;
}

Promise<Void> WDFPollCollectionImpl::submitAnswerForPollWithName(const std::string& pollName,
                                                                const std::string& choiceText) {
  pollv1::SubmitPollAnswerRequest request;
  request.set_poll(pollName);
  request.mutable_choice()->set_text(choiceText);
  Promise<Void> promise;
  WDFSendContentWrite<pollv1::SubmitPollAnswerResponse>(
      *this, kPollSubmitAnswerPath, request, retryPolicy_, WDFVersionPolicy::kIgnore,
      {pollImpressionCodes(kWDFImpressionPollsSubmitAnswerRequest)},
      std::function<void(WDFPollCollectionImpl*, std::optional<WDFRequestResult>, std::optional<Error>)>(
          [promise, pollName](WDFPollCollectionImpl* alive, std::optional<WDFRequestResult> result,
                              std::optional<Error> error) {
            if (!result) {
              if (alive) {
                EUK_LOG_ERROR("Failed to submit answer for poll with ID %@. error: %@", pollName,
                              WDFErrorDescription(*error));
              }
              promise.reject(*error);
              return;
            }
            if (alive) EUK_LOG_INFO("Submit answer succeeded");
            promise.resolve();
          }));
  return promise;
}

std::vector<WDFPollRef> WDFPollCollectionImpl::resources() const { return WDFContentTableValues(pollByName_); }

void WDFPollCollectionImpl::applyPushNotification(const pollv1::MeetingsPushNotification& push) {
  if (!push.has_polls_update()) {
    EUK_LOG_ERROR("Received invalid poll push notification");
    return;
  }
  const auto& update = push.polls_update();
  EUK_LOG_INFO("Applying polls push with version %lld.", static_cast<long long>(update.sync_metadata().version()));
  std::map<std::string, WDFPollRef> added, modified;
  std::vector<WDFPollRef> deleted;
  // Every deletion of a stored name counts, even a repeated one.
  WDFSortContentPush(pollByName_, update.modified(), update.deleted(), false, added, modified, deleted);
  WDFApplyContentChanges(*this, pollByName_, WDFContentTableValues(added), WDFContentTableValues(modified), deleted);
}

void WDFPollCollectionImpl::prepareSyncRequest(pollv1::SyncMeetingSpaceCollectionsRequest& request,
                                               const pollv1::SyncMetadata* syncMetadata) {
  auto* sub = request.mutable_polls_request();
  sub->Clear();
  if (syncMetadata) *sub->mutable_sync_metadata() = *syncMetadata;
}

void WDFPollCollectionImpl::processSyncResponse(const pollv1::SyncMeetingSpaceCollectionsResponse& response) {
  EUK_LOG_INFO("Processing sync response.");
  std::vector<WDFPollRef> added, modified, deleted;
  WDFReconcileContent(pollByName_, response.polls().full().polls(), true, added, modified, deleted);
  WDFApplyContentChanges(*this, pollByName_, added, modified, deleted);
}

int64_t WDFPollCollectionImpl::getVersionNumberForPushNotification(const pollv1::MeetingsPushNotification& push) const {
  return push.has_polls_update() ? push.polls_update().sync_metadata().version() : 0;
}

const pollv1::SyncMetadata* WDFPollCollectionImpl::syncMetadataForSyncResponse(
    const pollv1::SyncMeetingSpaceCollectionsResponse& response) const {
  return response.polls().has_full() ? &response.polls().full().sync_metadata() : nullptr;
}

// ---- Poll series ----

WDFPollSeriesMetadataCollectionImpl::WDFPollSeriesMetadataCollectionImpl(Params params)
    : WDFCollectionImpl(std::move(params)) {}

void WDFPollSeriesMetadataCollectionImpl::applyPushNotification(const pollv1::MeetingsPushNotification& push) {
  const auto& update = push.poll_series_update();
  EUK_LOG_INFO("Applying poll series push with version %lld.",
               static_cast<long long>(update.sync_metadata().version()));
  std::vector<WDFPollSeriesMetadataRef> added, modified;
  // No comparison, and a series listed twice is announced twice.
  for (const pollv1::PollSeriesMetadata& series : update.modified()) {
    (resources_.count(series.name()) ? modified : added)
        .push_back(std::make_shared<const pollv1::PollSeriesMetadata>(series));
  }
  WDFApplyContentChanges(*this, resources_, added, modified, {});
}

void WDFPollSeriesMetadataCollectionImpl::prepareSyncRequest(pollv1::SyncMeetingSpaceCollectionsRequest& request,
                                                             const pollv1::SyncMetadata* syncMetadata) {
  auto* sub = request.mutable_poll_series_metadata_request();
  sub->Clear();
  if (syncMetadata) *sub->mutable_sync_metadata() = *syncMetadata;
}

void WDFPollSeriesMetadataCollectionImpl::processSyncResponse(
    const pollv1::SyncMeetingSpaceCollectionsResponse& response) {
  EUK_LOG_INFO("Processing sync response.");
  std::vector<WDFPollSeriesMetadataRef> added, modified, deleted;
  WDFReconcileContent(resources_, response.poll_series_metadata().full().poll_series_metadata(), false, added, modified,
                      deleted);
  WDFApplyContentChanges(*this, resources_, added, modified, deleted);
}

int64_t WDFPollSeriesMetadataCollectionImpl::getVersionNumberForPushNotification(
    const pollv1::MeetingsPushNotification& push) const {
  return push.has_poll_series_update() ? push.poll_series_update().sync_metadata().version() : 0;
}

const pollv1::SyncMetadata* WDFPollSeriesMetadataCollectionImpl::syncMetadataForSyncResponse(
    const pollv1::SyncMeetingSpaceCollectionsResponse& response) const {
  return response.poll_series_metadata().has_full() ? &response.poll_series_metadata().full().sync_metadata()
                                                    : nullptr;
}
