#include "voskkit/Signaling/Collections/WDFContentCollectionMakers.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/dispatch/MainRunLoop.h"
#include "protos/wire/com/zintra/wolk/mediaengines/sdk/video_call_options.pb.h"
#include "protos/wire/zintra/rtc/meetings/v1/meeting_space_service.pb.h"
#include "voskkit/HelpersTesting/HelperTestSupport.h"
#include "voskkit/Signaling/Collections/WDFPollCollectionsImpl.h"
#include "voskkit/Signaling/Collections/WDFQuestionCollectionsImpl.h"
#include "voskkit/Signaling/testing/FakeSignaling.h"
#include "voskkit/Values/WDFMeetingInfo.h"

namespace {

namespace v1 = zintra::rtc::meetings::v1;

class ContentMakersDelegate : public WDFCollectionsSyncDelegate {
 public:
  bool shouldSyncBreakoutRooms() const override { return false; }
  bool shouldSyncPolls() const override { return polls; }
  bool shouldSyncQuestions() const override { return questions; }
  void handleCollectionSyncEncounteredFatalError(const Error&) override {}
  bool polls = false;
  bool questions = false;
};

// Made only when the options enable them; in the batch only while the
// meeting says to sync them.
TEST(ContentCollectionMakersTest, TheSetMakesThemPerOptionsAndSyncsThemPerMeeting) {
  struct Case {
    bool pollsEnabled, questionsEnabled;
    bool syncPolls, syncQuestions;
  } cases[] = {{false, false, true, true}, {true, false, true, true}, {true, true, false, true}, {true, true, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "polls " << c.pollsEnabled << "/" << c.syncPolls << ", questions "
                                    << c.questionsEnabled << "/" << c.syncQuestions);
    auto options = std::make_shared<com::zintra::wolk::mediaengines::sdk::VideoCallOptions>();
    options->set_enable_polls(c.pollsEnabled);
    options->set_enable_questions(c.questionsEnabled);
    WDFMeetingInfoBuilder builder(nullptr);
    builder.videoCallOptions = options;
    auto sender = std::make_shared<FakeGRPCRequestSender>();
    auto set = WDFCollectionsImpl::make(nullptr, sender, std::make_shared<RecordingImpressionReporter>(),
                                        builder.build(), std::make_shared<FakeStatefulHeaderManager>(),
                                        WDFWithContentCollectionMakers({}));
    auto delegate = std::make_shared<ContentMakersDelegate>();
    delegate->polls = c.syncPolls;
    delegate->questions = c.syncQuestions;
    set->setDelegate(delegate);
    EXPECT_EQ(std::dynamic_pointer_cast<WDFPollCollectionImpl>(set->pollCollection()) != nullptr, c.pollsEnabled);
    EXPECT_EQ(std::dynamic_pointer_cast<WDFPollSeriesMetadataCollectionImpl>(set->pollSeriesMetadataCollection()) !=
                  nullptr,
              c.pollsEnabled);
    EXPECT_EQ(std::dynamic_pointer_cast<WDFQuestionCollectionImpl>(set->questionCollection()) != nullptr,
              c.questionsEnabled);
    EXPECT_EQ(std::dynamic_pointer_cast<WDFQuestionSeriesMetadataCollectionImpl>(
                  set->questionSeriesMetadataCollection()) != nullptr,
              c.questionsEnabled);

    set->startSyncing();
    platform::dispatch::MainRunLoop::runUntilIdle();
    ASSERT_FALSE(sender->requests.empty());
    auto batch = sender->requestAs<v1::SyncMeetingSpaceCollectionsRequest>(sender->requests.size() - 1);
    EXPECT_EQ(batch.has_polls_request(), c.pollsEnabled && c.syncPolls);
    EXPECT_EQ(batch.has_poll_series_metadata_request(), c.pollsEnabled && c.syncPolls);
    EXPECT_EQ(batch.has_questions_request(), c.questionsEnabled && c.syncQuestions);
    EXPECT_EQ(batch.has_question_series_metadata_request(), c.questionsEnabled && c.syncQuestions);
    set->cleanUp();
  }
}

}  // namespace
