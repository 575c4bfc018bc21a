#include "voskkit/Signaling/Collections/WDFQuestionCollectionsImpl.h"

#include <google/protobuf/empty.pb.h>

#include "app/Logging/EUKLog.h"
#include "protos/wire/zintra/rtc/meetings/v1/meeting_space_service.pb.h"
#include "protos/wire/zintra/rtc/meetings/v1/push_notifications.pb.h"
#include "protos/wire/zintra/rtc/meetings/v1/question_resources.pb.h"
#include "protos/wire/zintra/rtc/meetings/v1/question_service.pb.h"
#include "voskkit/Meeting/WDFMeetingLeaveHandler.h"
#include "voskkit/Signaling/Collections/WDFContentWriteSupport.h"
#include "voskkit/Values/WDFMeetingInfo.h"

namespace {

namespace questionv1 = zintra::rtc::meetings::v1;

constexpr char kQuestionCreatePath[] = "/zintra.rtc.meetings.v1.MeetingQuestionService/CreateQuestion";
constexpr char kQuestionDeletePath[] = "/zintra.rtc.meetings.v1.MeetingQuestionService/DeleteQuestion";
constexpr char kQuestionVotePath[] = "/zintra.rtc.meetings.v1.MeetingQuestionService/CastQuestionVote";
constexpr char kQuestionSeriesUpdatePath[] =
    "/zintra.rtc.meetings.v1.MeetingQuestionService/UpdateQuestionSeriesMetadata";

WDFWriteImpressionCodes questionImpressionCodes(int32_t attempt) {
  return {attempt, attempt + 1, attempt + 2, attempt + 3};
}

WDFRequestRetryPolicy questionRetryPolicy(const WDFCollectionImpl::Params& params) {
  return params.meetingInfo ? params.meetingInfo->retryPolicy : WDFRequestRetryPolicy::defaultRetryPolicy();
}

using QuestionWriteDone = std::function<void(WDFQuestionCollectionImpl*, std::optional<WDFRequestResult>,
                                             std::optional<Error>)>;
using QuestionSeriesWriteDone = std::function<void(WDFQuestionSeriesMetadataCollectionImpl*,
                                                   std::optional<WDFRequestResult>, std::optional<Error>)>;

}  // namespace

// ---- Questions ----

WDFQuestionCollectionImpl::WDFQuestionCollectionImpl(Params params)
    : WDFCollectionImpl(params), retryPolicy_(questionRetryPolicy(params)) {}

Promise<WDFQuestionRef> WDFQuestionCollectionImpl::createQuestionInSeries(const std::string& seriesName,
                                                                          const std::string& text, bool isAnonymous) {
  EUK_LOG_INFO("Attempting to create a question in %@", seriesName);
  questionv1::CreateQuestionRequest request;
  request.set_parent(seriesName);
  questionv1::Question* question = request.mutable_question();
  question->set_text(text);
  question->set_is_anonymous(isAnonymous);
  question->set_client_dedupe_id(clientDedupeID_++);
  question->set_state(questionv1::Question::ACTIVE);
  std::vector<WDFWriteImpressionCodes> impressions{questionImpressionCodes(kWDFImpressionQuestionsCreateRequest)};
  if (isAnonymous) impressions.push_back(questionImpressionCodes(kWDFImpressionQuestionsAnonymousCreateRequest));

  Promise<WDFQuestionRef> promise;
  WDFSendContentWrite<questionv1::Question>(
      *this, kQuestionCreatePath, request, retryPolicy_, WDFVersionPolicy::kSequential, std::move(impressions),
      QuestionWriteDone([promise, seriesName](WDFQuestionCollectionImpl* alive, std::optional<WDFRequestResult> result,
                                              std::optional<Error> error) {
        if (!result) {
          if (alive) EUK_LOG_ERROR("Failed to create question in: %@. error: %@", seriesName, WDFErrorDescription(*error));
          promise.reject(*error);
          return;
        }
        auto created = resultData<questionv1::Question>(result);
        if (alive) {
          EUK_LOG_INFO("Request to post question succeeded");
          alive->resourcesDictionary_[created->name()] = created;
        }
        promise.resolve(created);
      }));
  return promise;
}

Promise<Void> WDFQuestionCollectionImpl::deleteQuestionWithID(const std::string& questionName) {
  EUK_LOG_INFO("Attempting to delete question with ID %@", questionName);
  questionv1::DeleteQuestionRequest request;
  request.set_name(questionName);
  Promise<Void> promise;
  WDFSendContentWrite<google::protobuf::Empty>(
      *this, kQuestionDeletePath, request, retryPolicy_, WDFVersionPolicy::kSequential,
      {questionImpressionCodes(kWDFImpressionQuestionsDeleteRequest)},
      QuestionWriteDone([promise, questionName](WDFQuestionCollectionImpl* alive,
                                                std::optional<WDFRequestResult> result, std::optional<Error> error) {
        if (!result) {
          if (alive) EUK_LOG_ERROR("Failed to delete question %@. error: %@", questionName, WDFErrorDescription(*error));
          promise.reject(*error);
          return;
        }
        if (alive) {
          EUK_LOG_INFO("Request to delete question succeeded");
          alive->resourcesDictionary_.erase(questionName);
        }
        promise.resolve();
      }));
  return promise;
}

Promise<Void> WDFQuestionCollectionImpl::upvoteQuestionWithID(const std::string& questionName) {
  EUK_LOG_INFO("Attempting to upvote question with ID %@", questionName);
  return castVote(questionv1::UP, questionName);
}

Promise<Void> WDFQuestionCollectionImpl::removeUpvoteForQuestionWithID(const std::string& questionName) {
  EUK_LOG_INFO("Attempting to remove upvote for question with ID %@", questionName);
  return castVote(questionv1::NEUTRAL, questionName);
}

Promise<Void> WDFQuestionCollectionImpl::castVote(questionv1::QuestionVoteType voteType,
                                                  const std::string& questionName) {
  questionv1::CastQuestionVoteRequest request;
  request.set_question(questionName);
  request.set_vote_type(voteType);
  Promise<Void> promise;
  WDFSendContentWrite<questionv1::CastQuestionVoteResponse>(
      *this, kQuestionVotePath, request, retryPolicy_, WDFVersionPolicy::kIgnore,
      {questionImpressionCodes(kWDFImpressionQuestionsCastVoteRequest)},
      QuestionWriteDone([promise, questionName](WDFQuestionCollectionImpl* alive,
                                                std::optional<WDFRequestResult> result, std::optional<Error> error) {
        if (!result) {
          if (alive) EUK_LOG_ERROR("Failed to vote on question %@. error: %@", questionName, WDFErrorDescription(*error));
          promise.reject(*error);
          return;
        }
        if (alive) EUK_LOG_INFO("Vote on question succeeded");
        promise.resolve();
      }));
  return promise;
}

std::vector<WDFQuestionRef> WDFQuestionCollectionImpl::resources() const {
  return WDFContentTableValues(resourcesDictionary_);
}

void WDFQuestionCollectionImpl::applyPushNotification(const questionv1::MeetingsPushNotification& push) {
  const auto& update = push.questions_update();
  EUK_LOG_INFO("Applying questions push with version %lld.", static_cast<long long>(update.sync_metadata().version()));
  std::map<std::string, WDFQuestionRef> added, modified;
  std::vector<WDFQuestionRef> deleted;
  // A question deleted twice in one push is announced once.
  WDFSortContentPush(resourcesDictionary_, update.modified(), update.deleted(), true, added, modified, deleted);
  WDFApplyContentChanges(*this, resourcesDictionary_, WDFContentTableValues(added), WDFContentTableValues(modified),
                         deleted);
}

void WDFQuestionCollectionImpl::prepareSyncRequest(questionv1::SyncMeetingSpaceCollectionsRequest& request,
                                                   const questionv1::SyncMetadata* syncMetadata) {
  auto* sub = request.mutable_questions_request();
  sub->Clear();
  if (syncMetadata) *sub->mutable_sync_metadata() = *syncMetadata;
}

void WDFQuestionCollectionImpl::processSyncResponse(const questionv1::SyncMeetingSpaceCollectionsResponse& response) {
  EUK_LOG_INFO("Processing sync response.");
  std::vector<WDFQuestionRef> added, modified, deleted;
  WDFReconcileContent(resourcesDictionary_, response.questions().full().questions(), true, added, modified, deleted);
  WDFApplyContentChanges(*this, resourcesDictionary_, added, modified, deleted);
}

int64_t WDFQuestionCollectionImpl::getVersionNumberForPushNotification(
    const questionv1::MeetingsPushNotification& push) const {
  return push.has_questions_update() ? push.questions_update().sync_metadata().version() : 0;
}

const questionv1::SyncMetadata* WDFQuestionCollectionImpl::syncMetadataForSyncResponse(
    const questionv1::SyncMeetingSpaceCollectionsResponse& response) const {
  return response.questions().has_full() ? &response.questions().full().sync_metadata() : nullptr;
}

// ---- Question series ----

WDFQuestionSeriesMetadataCollectionImpl::WDFQuestionSeriesMetadataCollectionImpl(Params params)
    : WDFCollectionImpl(params), retryPolicy_(questionRetryPolicy(params)) {}

Promise<WDFQuestionSeriesMetadataRef> WDFQuestionSeriesMetadataCollectionImpl::setAcceptingQuestions(
    bool accepting, const std::string& seriesName) {
  EUK_LOG_INFO("Attempting to update series %@, isAcceptingQuestions: %@", seriesName,
               std::string(accepting ? "YES" : "NO"));
  questionv1::QuestionSeriesMetadata metadata;
  metadata.set_name(seriesName);
  metadata.set_accepting_questions_state(accepting ? questionv1::QuestionSeriesMetadata::ACCEPTING
                                                   : questionv1::QuestionSeriesMetadata::QUESTIONS_DISABLED_BY_MODERATOR);
  return updateSeries(metadata, "accepting_questions_state", kWDFImpressionQuestionsToggleAcceptingRequest);
}

Promise<WDFQuestionSeriesMetadataRef> WDFQuestionSeriesMetadataCollectionImpl::setAllowAnonymousQuestions(
    bool allow, const std::string& seriesName) {
  EUK_LOG_INFO("Attempting to update series %@, allowAnonymous: %@", seriesName, std::string(allow ? "YES" : "NO"));
  questionv1::QuestionSeriesMetadata metadata;
  metadata.set_name(seriesName);
  metadata.set_allow_anonymous(allow);
  return updateSeries(metadata, "allow_anonymous", kWDFImpressionQuestionsToggleAnonymousRequest);
}

Promise<WDFQuestionSeriesMetadataRef> WDFQuestionSeriesMetadataCollectionImpl::updateSeries(
    const questionv1::QuestionSeriesMetadata& metadata, const std::string& maskPath, int32_t impression) {
  questionv1::UpdateQuestionSeriesMetadataRequest request;
  *request.mutable_question_series_metadata() = metadata;
  request.mutable_update_mask()->add_paths(maskPath);
  Promise<WDFQuestionSeriesMetadataRef> promise;
  WDFSendContentWrite<questionv1::QuestionSeriesMetadata>(
      *this, kQuestionSeriesUpdatePath, request, retryPolicy_, WDFVersionPolicy::kSequential,
      {questionImpressionCodes(impression)},
      QuestionSeriesWriteDone([promise](WDFQuestionSeriesMetadataCollectionImpl* alive,
                                        std::optional<WDFRequestResult> result, std::optional<Error> error) {
        if (!result) {
          if (alive) EUK_LOG_ERROR("Failed to update questions series. error: %@", WDFErrorDescription(*error));
          promise.reject(*error);
          return;
        }
        auto updated = resultData<questionv1::QuestionSeriesMetadata>(result);
        if (alive) {
          EUK_LOG_INFO("Request to update questions series succeeded");
          alive->resources_[updated->name()] = updated;
        }
        promise.resolve(updated);
      }));
  return promise;
}

void WDFQuestionSeriesMetadataCollectionImpl::applyPushNotification(const questionv1::MeetingsPushNotification& push) {
  const auto& update = push.question_series_update();
  EUK_LOG_INFO("Applying question series push with version %lld.",
               static_cast<long long>(update.sync_metadata().version()));
  std::map<std::string, WDFQuestionSeriesMetadataRef> added, modified;
  std::vector<WDFQuestionSeriesMetadataRef> none;
  WDFSortContentPush(resources_, update.modified(), std::vector<std::string>{}, true, added, modified, none);
  WDFApplyContentChanges(*this, resources_, WDFContentTableValues(added), WDFContentTableValues(modified), none);
}

void WDFQuestionSeriesMetadataCollectionImpl::prepareSyncRequest(
    questionv1::SyncMeetingSpaceCollectionsRequest& request, const questionv1::SyncMetadata* syncMetadata) {
  auto* sub = request.mutable_question_series_metadata_request();
  sub->Clear();
  if (syncMetadata) *sub->mutable_sync_metadata() = *syncMetadata;
}

void WDFQuestionSeriesMetadataCollectionImpl::processSyncResponse(
    const questionv1::SyncMeetingSpaceCollectionsResponse& response) {
  EUK_LOG_INFO("Processing sync response.");
  std::vector<WDFQuestionSeriesMetadataRef> added, modified, deleted;
  WDFReconcileContent(resources_, response.question_series_metadata().full().question_series_metadata(), false, added,
                      modified, deleted);
  WDFApplyContentChanges(*this, resources_, added, modified, deleted);
}

int64_t WDFQuestionSeriesMetadataCollectionImpl::getVersionNumberForPushNotification(
    const questionv1::MeetingsPushNotification& push) const {
  return push.has_question_series_update() ? push.question_series_update().sync_metadata().version() : 0;
}

const questionv1::SyncMetadata* WDFQuestionSeriesMetadataCollectionImpl::syncMetadataForSyncResponse(
    const questionv1::SyncMeetingSpaceCollectionsResponse& response) const {
  return response.question_series_metadata().has_full() ? &response.question_series_metadata().full().sync_metadata()
                                                        : nullptr;
}
