#include "voskkit/Signaling/Collections/WDFQuestionCollectionsImpl.h"

#include <gtest/gtest.h>

#include <google/protobuf/empty.pb.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/dispatch/MainRunLoop.h"
#include "protos/wire/zintra/rtc/meetings/v1/meeting_space_service.pb.h"
#include "protos/wire/zintra/rtc/meetings/v1/push_notifications.pb.h"
#include "protos/wire/zintra/rtc/meetings/v1/question_resources.pb.h"
#include "protos/wire/zintra/rtc/meetings/v1/question_service.pb.h"
#include "voskkit/HelpersTesting/HelperTestSupport.h"
#include "voskkit/Signaling/WDFGRPCErrors.h"
#include "voskkit/Signaling/testing/FakeSignaling.h"
#include "voskkit/Values/WDFMeetingInfo.h"

namespace {

namespace v1 = zintra::rtc::meetings::v1;
using platform::dispatch::MainRunLoop;

class QuestionEventRecorder : public PSObject {
 public:
  std::vector<std::string> events;  // "<Added|Modified|Deleted>:<names>"
};

v1::Question questionTestQuestion(const std::string& name, int upVotes = 0) {
  v1::Question question;
  question.set_name(name);
  question.set_text("why " + name);
  question.mutable_voting_summary()->set_up_vote_count(upVotes);
  return question;
}

std::string questionTestStored(const std::vector<WDFQuestionRef>& questions) {
  std::vector<std::string> names;
  for (const auto& q : questions) names.push_back(q->name() + std::string(q->voting_summary().up_vote_count(), '+'));
  std::sort(names.begin(), names.end());
  std::string out;
  for (const auto& n : names) out += (out.empty() ? "" : ",") + n;
  return out;
}

class QuestionCollectionsTest : public ::testing::Test {
 protected:
  template <class C>
  std::shared_ptr<C> make() {
    WDFMeetingInfoBuilder builder(nullptr);
    builder.retryPolicy = WDFRequestRetryPolicy::noRetryPolicy();
    WDFCollectionImpl::Params params;
    params.impressionReporter = reporter;
    params.meetingInfo = builder.build();
    params.requestSender = sender;
    auto collection = std::make_shared<C>(std::move(params));
    collection->willStartSyncingWithMeetingSpaceID("space-1");
    collection->template addSubscriber<WDFCollectionResourcesEvent>(
        recorder, [](const std::shared_ptr<QuestionEventRecorder>& r,
                     const std::shared_ptr<const WDFCollectionResourcesEvent>& e) {
          std::string kind = e->eventClass().name;
          kind = kind.substr(22, kind.size() - 22 - 5);  // between "WDFCollectionResources" and "Event"
          std::vector<std::string> names;
          for (const auto& resource : e->resources()) {
            names.push_back(resource->GetReflection()->GetString(*resource,
                                                                 resource->GetDescriptor()->FindFieldByName("name")));
          }
          std::sort(names.begin(), names.end());
          std::string text = kind + ":";
          for (size_t i = 0; i < names.size(); ++i) text += (i ? "," : "") + names[i];
          r->events.push_back(text);
        });
    return collection;
  }
  static v1::SyncMeetingSpaceCollectionsResponse questionList(std::vector<v1::Question> questions, int64_t version) {
    v1::SyncMeetingSpaceCollectionsResponse response;
    auto* full = response.mutable_questions()->mutable_full();
    full->mutable_sync_metadata()->set_version(version);
    for (const auto& q : questions) *full->add_questions() = q;
    return response;
  }
  std::shared_ptr<WDFQuestionCollectionImpl> seededQuestions() {
    auto collection = make<WDFQuestionCollectionImpl>();
    EXPECT_TRUE(collection->handleSyncResponse(questionList({questionTestQuestion("b"), questionTestQuestion("c")}, 1)));
    MainRunLoop::runUntilIdle();
    recorder->events.clear();
    reporter->entries.clear();
    return collection;
  }

  std::shared_ptr<FakeGRPCRequestSender> sender = std::make_shared<FakeGRPCRequestSender>();
  std::shared_ptr<RecordingImpressionReporter> reporter = std::make_shared<RecordingImpressionReporter>();
  std::shared_ptr<QuestionEventRecorder> recorder = std::make_shared<QuestionEventRecorder>();
};

TEST_F(QuestionCollectionsTest, SyncAndPushReconcileStoredQuestions) {
  struct Case {
    const char* name;
    bool sync;
    std::vector<v1::Question> listed;
    std::vector<std::string> deleted;
    std::vector<std::string> events;
    std::string stored;  // "+" per up-vote
  } cases[] = {
      {"sync adds, modifies and deletes",
       true,
       {questionTestQuestion("a"), questionTestQuestion("b", 2)},
       {},
       {"Added:a", "Modified:b", "Deleted:c"},
       "a,b++"},
      {"sync of the stored questions", true, {questionTestQuestion("c"), questionTestQuestion("b")}, {}, {}, "b,c"},
      {"push of new votes", false, {questionTestQuestion("c", 1)}, {}, {"Modified:c"}, "b,c+"},
      {"push of an unchanged question", false, {questionTestQuestion("c")}, {}, {"Modified:c"}, "b,c"},
      {"push deleting a stored question twice", false, {}, {"b", "b"}, {"Deleted:b"}, "c"},
      {"push modifying and deleting", false, {questionTestQuestion("b", 3)}, {"b"}, {"Deleted:b"}, "c"},
      {"push adding twice and deleting an unknown one",
       false,
       {questionTestQuestion("a"), questionTestQuestion("a", 1)},
       {"x"},
       {"Added:a"},
       "a+,b,c"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto collection = seededQuestions();
    if (c.sync) {
      ASSERT_TRUE(collection->handleSyncResponse(questionList(c.listed, 2)));
    } else {
      v1::MeetingsPushNotification push;
      auto* update = push.mutable_questions_update();
      update->mutable_sync_metadata()->set_version(2);
      for (const auto& q : c.listed) *update->add_modified() = q;
      for (const auto& d : c.deleted) update->add_deleted(d);
      collection->handlePushNotification(push);
    }
    MainRunLoop::runUntilIdle();
    EXPECT_EQ(collection->version(), 2);
    EXPECT_EQ(recorder->events, c.events);
    EXPECT_EQ(questionTestStored(collection->resources()), c.stored);
  }
}

TEST_F(QuestionCollectionsTest, AskingCountsAnonymousQuestionsTwiceAndStoresTheAnswer) {
  struct Case {
    const char* name;
    bool anonymous;
    std::optional<int> failure;
    std::vector<int32_t> beforeAnswer;
    std::vector<int32_t> afterAnswer;
  } cases[] = {
      {"named", false, std::nullopt, {7294}, {7294, 7295}},
      {"anonymous", true, std::nullopt, {7294, 8659}, {7294, 8659, 7295, 8660}},
      {"anonymous, server error", true, 14, {7294, 8659}, {7294, 8659, 7296, 8661}},
      {"anonymous, refused", true, 3, {7294, 8659}, {7294, 8659, 7297, 8662}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sender->requests.clear();
    auto collection = seededQuestions();
    WDFQuestionRef asked;
    std::optional<Error> rejected;
    auto main = platform::dispatch::DispatchQueue::main();
    auto promise = collection->createQuestionInSeries("space-1/questionSeries/1", "why?", c.anonymous);
    promise.then(main, [&asked](const WDFQuestionRef& q) { asked = q; });
    promise.catchError(main, [&rejected](const Error& e) { rejected = e; });
    collection->createQuestionInSeries("space-1/questionSeries/1", "again?");
    EXPECT_EQ(reporter->types().size(), c.beforeAnswer.size() + 1);
    reporter->entries.resize(c.beforeAnswer.size());
    EXPECT_EQ(reporter->types(), c.beforeAnswer);

    ASSERT_EQ(sender->requests.size(), 2u);
    auto request = sender->requestAs<v1::CreateQuestionRequest>(0);
    EXPECT_EQ(request.parent(), "space-1/questionSeries/1");
    EXPECT_EQ(request.question().text(), "why?");
    EXPECT_EQ(request.question().is_anonymous(), c.anonymous);
    EXPECT_EQ(request.question().state(), v1::Question::ACTIVE);
    EXPECT_EQ(request.question().client_dedupe_id(), 1);
    EXPECT_EQ(sender->requestAs<v1::CreateQuestionRequest>(1).question().client_dedupe_id(), 2);
    EXPECT_FALSE(sender->requestAs<v1::CreateQuestionRequest>(1).question().is_anonymous());

    if (c.failure) {
      sender->fail(0, WDFMakeGRPCError(*c.failure, "No."));
    } else {
      sender->succeed(0, questionTestQuestion("space-1/questions/7"));
    }
    MainRunLoop::runUntilIdle();
    EXPECT_EQ(reporter->types(), c.afterAnswer);
    EXPECT_EQ(asked != nullptr, !c.failure);
    EXPECT_EQ(rejected.has_value(), c.failure.has_value());
    EXPECT_EQ(questionTestStored(collection->resources()), c.failure ? "b,c" : "b,c,space-1/questions/7");
    EXPECT_TRUE(recorder->events.empty());
  }
}

TEST_F(QuestionCollectionsTest, VotesAndDeletesSendTheirRequests) {
  auto collection = seededQuestions();
  collection->upvoteQuestionWithID("b");
  collection->removeUpvoteForQuestionWithID("b");
  collection->deleteQuestionWithID("c");
  ASSERT_EQ(sender->requests.size(), 3u);
  EXPECT_EQ(sender->requests[0]->methodPath, "/zintra.rtc.meetings.v1.MeetingQuestionService/CastQuestionVote");
  EXPECT_EQ(sender->requestAs<v1::CastQuestionVoteRequest>(0).question(), "b");
  EXPECT_EQ(sender->requestAs<v1::CastQuestionVoteRequest>(0).vote_type(), v1::UP);
  EXPECT_EQ(sender->requestAs<v1::CastQuestionVoteRequest>(1).vote_type(), v1::NEUTRAL);
  EXPECT_EQ(sender->requests[2]->methodPath, "/zintra.rtc.meetings.v1.MeetingQuestionService/DeleteQuestion");
  EXPECT_EQ(sender->requestAs<v1::DeleteQuestionRequest>(2).name(), "c");

  // A vote's answer carries no version and changes nothing stored.
  sender->requests[0]->responseHeadersValue = {{"etag", "9"}};
  sender->succeed(0, v1::CastQuestionVoteResponse());
  sender->fail(1, WDFMakeGRPCError(13, "Broken."));
  sender->requests[2]->responseHeadersValue = {{"etag", "2"}};
  sender->succeed(2, google::protobuf::Empty());
  MainRunLoop::runUntilIdle();
  EXPECT_EQ(reporter->types(), (std::vector<int32_t>{7302, 7302, 7298, 7303, 7304, 7299}));
  EXPECT_EQ(collection->version(), 2);
  EXPECT_EQ(questionTestStored(collection->resources()), "b");

  // The server's own deletion of it publishes nothing.
  ASSERT_TRUE(collection->handleSyncResponse(questionList({questionTestQuestion("b")}, 3)));
  MainRunLoop::runUntilIdle();
  EXPECT_TRUE(recorder->events.empty());
}

TEST_F(QuestionCollectionsTest, SeriesSwitchesSendOneMaskedField) {
  struct Case {
    const char* name;
    bool accepting;  // else the anonymity switch
    bool on;
    std::string path;
    v1::QuestionSeriesMetadata::AcceptingQuestionsState state;
    std::vector<int32_t> impressions;
  } cases[] = {
      {"accepting on", true, true, "accepting_questions_state", v1::QuestionSeriesMetadata::ACCEPTING, {7474, 7475}},
      {"accepting off", true, false, "accepting_questions_state",
       v1::QuestionSeriesMetadata::QUESTIONS_DISABLED_BY_MODERATOR, {7474, 7475}},
      {"anonymous on", false, true, "allow_anonymous", v1::QuestionSeriesMetadata::ACCEPTING_QUESTIONS_STATE_UNSPECIFIED,
       {8663, 8664}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sender->requests.clear();
    reporter->entries.clear();
    auto series = make<WDFQuestionSeriesMetadataCollectionImpl>();
    WDFQuestionSeriesMetadataRef updated;
    auto promise = c.accepting ? series->setAcceptingQuestions(c.on, "space-1/questionSeries/1")
                               : series->setAllowAnonymousQuestions(c.on, "space-1/questionSeries/1");
    promise.then(platform::dispatch::DispatchQueue::main(),
                 [&updated](const WDFQuestionSeriesMetadataRef& m) { updated = m; });
    ASSERT_EQ(sender->requests.size(), 1u);
    auto request = sender->requestAs<v1::UpdateQuestionSeriesMetadataRequest>(0);
    EXPECT_EQ(request.question_series_metadata().name(), "space-1/questionSeries/1");
    EXPECT_EQ(request.question_series_metadata().accepting_questions_state(), c.state);
    EXPECT_EQ(request.question_series_metadata().allow_anonymous(), !c.accepting && c.on);
    ASSERT_EQ(request.update_mask().paths_size(), 1);
    EXPECT_EQ(request.update_mask().paths(0), c.path);
    sender->succeed(0, request.question_series_metadata());
    MainRunLoop::runUntilIdle();
    ASSERT_TRUE(updated);
    EXPECT_EQ(series->resources().count("space-1/questionSeries/1"), 1u);
    EXPECT_EQ(reporter->types(), c.impressions);
  }
}

TEST_F(QuestionCollectionsTest, SeriesPushesListEachNameOnceAndNeverRemove) {
  auto series = make<WDFQuestionSeriesMetadataCollectionImpl>();
  v1::QuestionSeriesMetadata s1, s2;
  s1.set_name("s1");
  s2.set_name("s2");
  v1::SyncMeetingSpaceCollectionsResponse first;
  first.mutable_question_series_metadata()->mutable_full()->mutable_sync_metadata()->set_version(1);
  *first.mutable_question_series_metadata()->mutable_full()->add_question_series_metadata() = s1;
  ASSERT_TRUE(series->handleSyncResponse(first));

  v1::MeetingsPushNotification push;
  auto* update = push.mutable_question_series_update();
  update->mutable_sync_metadata()->set_version(2);
  *update->add_modified() = s1;
  *update->add_modified() = s2;
  s1.set_allow_anonymous(true);
  *update->add_modified() = s1;
  series->handlePushNotification(push);

  v1::SyncMeetingSpaceCollectionsResponse later;
  later.mutable_question_series_metadata()->mutable_full()->mutable_sync_metadata()->set_version(3);
  *later.mutable_question_series_metadata()->mutable_full()->add_question_series_metadata() = s2;
  ASSERT_TRUE(series->handleSyncResponse(later));
  MainRunLoop::runUntilIdle();

  EXPECT_EQ(recorder->events, (std::vector<std::string>{"Added:s1", "Added:s2", "Modified:s1"}));
  ASSERT_EQ(series->resources().size(), 2u);
  EXPECT_TRUE(series->resources().at("s1")->allow_anonymous()) << "the later entry of a name wins";
}

}  // namespace
