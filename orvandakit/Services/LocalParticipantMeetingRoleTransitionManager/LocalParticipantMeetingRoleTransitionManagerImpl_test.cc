#include "orvandakit/Services/LocalParticipantMeetingRoleTransitionManager/LocalParticipantMeetingRoleTransitionManagerImpl.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/Logging/EUKLogMessage.h"
#include "app/Logging/EUKLogMultiplexer.h"
#include "app/Logging/EUKLogTestSupport.h"
#include "orvandakit/Resources/Strings/testing/EnglishTableForTests.h"
#include "orvandakit/Services/ImpressionService/ImpressionService.h"
#include "orvandakit/Services/ParticipantsManager/ParticipantsManagerEvents.h"
#include "platform/dispatch/MainRunLoop.h"
#include "platform/ui/UiTestSupport.h"
#include "platform/ui/Window.h"
#include "protos/wire/zintra/rtc/meetings/v1/meeting_resources.pb.h"
#include "qem/Services/Snackbar/QEMSnackbarManager.h"
#include "voskkit/Signaling/WDFCollections.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
namespace v1 = zintra::rtc::meetings::v1;
using Device = v1::MeetingDevice;
using RequestState = Device::RoleChangeRequest::State;
using namespace role_transition_deps;

const std::string kBody =
    "The host wants you to be a contributor in this call. If you accept, you can use your mic and camera.";
const std::string kShowLog = "LocalParticipantMeetingRoleTransitionManager: show contributor transition dialog";
const std::string kUpdateLog = "LocalParticipantMeetingRoleTransitionManager: update contributor transition dialog";

struct Answer {
  bool approve;
  std::string requester;
  int32_t role;
  std::vector<int32_t> acks;
  Promise<Void> promise;
};

class FakeMeeting final : public RoleTransitionMeeting {
 public:
  std::shared_ptr<const Device> local;
  std::shared_ptr<PSObject> devices = std::make_shared<PSObject>();
  std::vector<Answer> answers;

  DeviceRecordRef localDevice() const override { return local; }
  std::shared_ptr<PSPublisher> deviceCollection() const override { return devices; }
  Promise<Void> respondToRoleChangeRequest(bool approve, const std::string& requester, int32_t role,
                                           const std::vector<int32_t>& acks) override {
    answers.push_back({approve, requester, role, acks, Promise<Void>()});
    return answers.back().promise;
  }
};

// Builds the dialogs as the alert service does: real headless alerts.
class HeadlessDialogs final : public ContributorDialogs {
 public:
  Dialog makeRequestDialog(const platform::ui::AttributedString& message, const platform::ui::AlertAction::Ptr& accept,
                           const platform::ui::AlertAction::Ptr& decline) override {
    auto alert = orvandakit::AlertController::make("request", message, false);
    alert->addActions({accept, decline});
    return alert;
  }
  Dialog makeDeclineConfirmationDialog(const platform::ui::AlertAction::Ptr& decline,
                                       const platform::ui::AlertAction::Ptr& cancel) override {
    auto alert = orvandakit::AlertController::make(std::nullopt, std::string("decline?"), false);
    alert->addActions({decline, cancel});
    return alert;
  }
};

class WindowPresenter final : public ModalPresenter {
 public:
  platform::ui::ViewController::Ptr root = std::make_shared<platform::ui::ViewController>();
  void presentModally(const Dialog& dialog, std::function<void()> didAppear) override {
    root->present(dialog, false, std::move(didAppear));
  }
};

class RecordingPictureInPicture final : public PictureInPicture {
 public:
  std::vector<bool> calls;
  void setReturnToCallButtonEnabled(bool enabled) override { calls.push_back(enabled); }
};

class Colors final : public DialogColors {
 public:
  platform::ui::Color primaryTextColor() const override { return platform::ui::Color::black(); }
  platform::ui::Color streamingIndicatorTextColor() const override { return platform::ui::Color::fromHex(0x1a73e8); }
};

class Flags final : public Experiments {
 public:
  bool ackFallback = false;
  bool isAckFallbackEnabled() const override { return ackFallback; }
};

class FakeStreamings final : public UnrecognizedStreamings {
 public:
  bool hasCallContext = true;
  int observeCalls = 0;
  std::function<void()> onValue;
  std::shared_ptr<void> observe(std::function<void()> callback) override {
    ++observeCalls;
    if (!hasCallContext) return nullptr;
    onValue = std::move(callback);
    return std::make_shared<int>(0);
  }
};

class RecordingSnackbars final : public QEMSnackbarManager {
 public:
  std::vector<std::string> shown;
  void registerDelegate(std::shared_ptr<QEMSnackbarManagerDelegate>) override {}
  void unregisterDelegate(const std::shared_ptr<QEMSnackbarManagerDelegate>&) override {}
  std::shared_ptr<QEMSnackbar> showSnackbar(const std::string& message, int64_t category,
                                            std::optional<QEMSnackbarAction>) override {
    shown.push_back(std::to_string(category) + " " + message);
    return nullptr;
  }
};

class RecordingImpressions final : public ImpressionReporter {
 public:
  std::vector<int32_t> codes;
  void reportImpression(int32_t code) override { codes.push_back(code); }
};

std::shared_ptr<Device> viewerWithRequest(const std::string& requester = "host",
                                          std::vector<std::pair<int, int>> acks = {}) {
  auto d = std::make_shared<Device>();
  d->set_meeting_device_id("me");
  d->set_joined(true);
  d->set_meeting_role(v1::VIEWER);
  auto* request = d->mutable_role_change_request();
  request->set_requester_meeting_device_id(requester);
  request->set_requested_meeting_role(v1::CONTRIBUTOR);
  request->set_state(Device::RoleChangeRequest::PENDING);
  for (auto [type, state] : acks) {
    auto* requirement = d->add_ack_requirements();
    requirement->set_ack_operation_type(static_cast<v1::AckOperationType>(type));
    requirement->set_ack_state(static_cast<v1::AckState>(state));
  }
  return d;
}

class RoleTransitionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::ui::testing::finishTransitions();
    window->setRootViewController(presenter->root);
    window->makeKeyAndVisible();
    EUKLogMultiplexer::sharedInstance()->addSyncLogger(logs_);
  }
  void TearDown() override {
    EUKLogMultiplexer::sharedInstance()->removeSyncLogger(logs_);
    if (presenter->root->presentedViewController()) presenter->root->dismiss(false);
    settle();
  }

  void start() {
    Dependencies deps;
    deps.meeting = meeting;
    deps.participantsManager = participants;
    deps.dialogs = std::make_shared<HeadlessDialogs>();
    deps.presenter = presenter;
    deps.pictureInPicture = pip;
    deps.snackbars = snackbars;
    deps.impressions = impressions;
    deps.colors = std::make_shared<Colors>();
    deps.experiments = flags;
    deps.unrecognizedStreamings = streamings;
    manager = std::make_shared<LocalParticipantMeetingRoleTransitionManagerImpl>(std::move(deps));
    manager->startObservingRoleChanges();
    settle();
  }
  static void settle() {
    platform::ui::testing::finishTransitions();
    platform::dispatch::MainRunLoop::runUntilIdle();
    platform::ui::testing::finishTransitions();
  }
  std::shared_ptr<orvandakit::AlertController> dialog() const {
    return std::dynamic_pointer_cast<orvandakit::AlertController>(presenter->root->presentedViewController());
  }
  void tap(const std::string& title) {
    auto d = dialog();
    ASSERT_TRUE(d) << "no dialog to tap " << title;
    ASSERT_TRUE(d->tapActionWithTitle(title));
    settle();
  }
  void modify(std::vector<std::shared_ptr<const Device>> records) {
    std::vector<WDFResourceRef> resources(records.begin(), records.end());
    meeting->devices->publishEvent(std::make_shared<WDFCollectionResourcesModifiedEvent>(resources));
    settle();
  }
  size_t logCount(const std::string& text) const {
    size_t n = 0;
    for (const auto& m : logs_->messages()) {
      if (m->formattedString() && *m->formattedString() == text) ++n;
    }
    return n;
  }

  platform::ui::Window::Ptr window = platform::ui::Window::create();
  std::shared_ptr<FakeMeeting> meeting = std::make_shared<FakeMeeting>();
  std::shared_ptr<PSObject> participants = std::make_shared<PSObject>();
  std::shared_ptr<WindowPresenter> presenter = std::make_shared<WindowPresenter>();
  std::shared_ptr<RecordingPictureInPicture> pip = std::make_shared<RecordingPictureInPicture>();
  std::shared_ptr<RecordingSnackbars> snackbars = std::make_shared<RecordingSnackbars>();
  std::shared_ptr<RecordingImpressions> impressions = std::make_shared<RecordingImpressions>();
  std::shared_ptr<Flags> flags = std::make_shared<Flags>();
  std::shared_ptr<FakeStreamings> streamings = std::make_shared<FakeStreamings>();
  std::shared_ptr<LocalParticipantMeetingRoleTransitionManagerImpl> manager;

 private:
  std::shared_ptr<RecordingSyncLogger> logs_ = std::make_shared<RecordingSyncLogger>();
};

TEST_F(RoleTransitionTest, OnlyAJoinedViewerWithAPendingContributorRequestIsAsked) {
  struct Case {
    const char* name;
    bool joined;
    v1::MeetingRole role;
    v1::MeetingRole requested;
    RequestState state;
    bool hasRequest;
    bool expectDialog;
  };
  const Case cases[] = {
      {"pending contributor request", true, v1::VIEWER, v1::CONTRIBUTOR, Device::RoleChangeRequest::PENDING, true, true},
      {"not joined", false, v1::VIEWER, v1::CONTRIBUTOR, Device::RoleChangeRequest::PENDING, true, false},
      {"already a contributor", true, v1::CONTRIBUTOR, v1::CONTRIBUTOR, Device::RoleChangeRequest::PENDING, true, false},
      {"host requested", true, v1::VIEWER, v1::HOST, Device::RoleChangeRequest::PENDING, true, false},
      {"co-host requested", true, v1::VIEWER, v1::CO_HOST, Device::RoleChangeRequest::PENDING, true, false},
      {"approved", true, v1::VIEWER, v1::CONTRIBUTOR, Device::RoleChangeRequest::APPROVED, true, false},
      {"declined", true, v1::VIEWER, v1::CONTRIBUTOR, Device::RoleChangeRequest::DECLINED, true, false},
      {"no request", true, v1::VIEWER, v1::CONTRIBUTOR, Device::RoleChangeRequest::PENDING, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto d = viewerWithRequest();
    d->set_joined(c.joined);
    d->set_meeting_role(c.role);
    d->mutable_role_change_request()->set_requested_meeting_role(c.requested);
    d->mutable_role_change_request()->set_state(c.state);
    if (!c.hasRequest) d->clear_role_change_request();
    meeting->local = d;
    start();
    auto shown = dialog();
    EXPECT_EQ(shown != nullptr, c.expectDialog);
    if (shown) {
      EXPECT_EQ(shown->attributedMessage().string(), kBody);
      presenter->root->dismiss(false);
      settle();
    }
  }
  meeting->local = nullptr;
  start();
  EXPECT_FALSE(dialog());
}

// The dialog's message follows the record; Accept answers what it shows.
TEST_F(RoleTransitionTest, AcceptAnswersTheStillPendingRequestWithItsCurrentAcknowledgements) {
  meeting->local = viewerWithRequest("host-1", {{v1::ACK_OPERATION_RECORDING, v1::ACK_STATE_REQUESTED}});
  start();
  auto shown = dialog();
  ASSERT_TRUE(shown);
  const std::string firstMessage = shown->attributedMessage().string();
  EXPECT_NE(firstMessage, kBody);  // carries the recording notice
  EXPECT_EQ(firstMessage.rfind(kBody + "\n\n", 0), 0u);

  // Nothing new in the record: the message stays and nothing is logged.
  modify({meeting->local});
  EXPECT_EQ(logCount(kUpdateLog), 0u);

  // The host re-asks; recording was acknowledged, transcription now waits.
  meeting->local = viewerWithRequest("host-2", {{v1::ACK_OPERATION_RECORDING, v1::ACK_STATE_ACKED},
                                                {v1::ACK_OPERATION_TRANSCRIPTION, v1::ACK_STATE_REQUESTED}});
  modify({meeting->local});
  EXPECT_EQ(logCount(kUpdateLog), 1u);
  EXPECT_NE(shown->attributedMessage().string(), firstMessage);
  EXPECT_EQ(logCount(kShowLog), 1u);

  tap("Accept");
  ASSERT_EQ(meeting->answers.size(), 1u);
  EXPECT_TRUE(meeting->answers[0].approve);
  EXPECT_EQ(meeting->answers[0].requester, "host-2");
  EXPECT_EQ(meeting->answers[0].role, v1::CONTRIBUTOR);
  EXPECT_THAT(meeting->answers[0].acks, ElementsAre(v1::ACK_OPERATION_TRANSCRIPTION));
  EXPECT_THAT(impressions->codes, ElementsAre(9518));
  meeting->answers[0].promise.resolve();
  settle();
  EXPECT_THAT(impressions->codes, ElementsAre(9518, 9519));
  EXPECT_THAT(snackbars->shown, IsEmpty());
}

TEST_F(RoleTransitionTest, AcceptOfARequestThatEndedSendsNothing) {
  meeting->local = viewerWithRequest();
  start();
  auto ended = viewerWithRequest();
  ended->mutable_role_change_request()->set_state(Device::RoleChangeRequest::DECLINED);
  meeting->local = ended;
  tap("Accept");
  EXPECT_THAT(meeting->answers, IsEmpty());
  EXPECT_THAT(impressions->codes, IsEmpty());
}

TEST_F(RoleTransitionTest, DeclineAsksForConfirmationAndCancelReturnsToTheRequest) {
  meeting->local = viewerWithRequest("host-1");
  start();
  tap("Decline");
  auto confirmation = dialog();
  ASSERT_TRUE(confirmation);
  EXPECT_EQ(confirmation->title(), "");
  // While only the confirmation is up, checks leave it alone.
  manager->recheckMeetingRoleChange();
  modify({meeting->local});
  EXPECT_EQ(dialog(), confirmation);

  tap("Cancel");
  ASSERT_TRUE(dialog());
  EXPECT_EQ(dialog()->attributedMessage().string(), kBody);
  EXPECT_EQ(logCount(kShowLog), 1u);  // Cancel shows it again without the log line

  tap("Decline");
  tap("Decline");
  ASSERT_EQ(meeting->answers.size(), 1u);
  EXPECT_FALSE(meeting->answers[0].approve);
  EXPECT_EQ(meeting->answers[0].requester, "host-1");
  EXPECT_EQ(meeting->answers[0].role, v1::CONTRIBUTOR);
  EXPECT_THAT(meeting->answers[0].acks, IsEmpty());
  meeting->answers[0].promise.resolve();
  settle();
  EXPECT_THAT(impressions->codes, ElementsAre(9521, 9522));
  EXPECT_THAT(snackbars->shown, ElementsAre("4 You declined the request to become a contributor"));
  EXPECT_FALSE(dialog());
}

TEST_F(RoleTransitionTest, FailedAnswersAreReportedAndNotRetried) {
  struct Case {
    const char* name;
    std::vector<std::string> taps;
    std::vector<int32_t> impressions;
    std::string snackbar;
  };
  const Case cases[] = {
      {"accept", {"Accept"}, {9518, 9520}, "4 Could not accept the invitation"},
      {"decline", {"Decline", "Decline"}, {9521, 9523}, "4 Could not decline the invitation"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    meeting->answers.clear();
    impressions->codes.clear();
    snackbars->shown.clear();
    meeting->local = viewerWithRequest();
    start();
    for (const auto& title : c.taps) tap(title);
    ASSERT_EQ(meeting->answers.size(), 1u);
    meeting->answers[0].promise.reject(Error("Meeting", 7));
    settle();
    EXPECT_EQ(impressions->codes, c.impressions);
    EXPECT_THAT(snackbars->shown, ElementsAre(c.snackbar));
    EXPECT_FALSE(dialog());
    EXPECT_EQ(meeting->answers.size(), 1u);
  }
}

TEST_F(RoleTransitionTest, OnlyTheJoinedLocalRecordTriggersACheck) {
  start();
  meeting->local = viewerWithRequest();
  auto other = viewerWithRequest();
  other->set_meeting_device_id("other");
  modify({other});
  EXPECT_FALSE(dialog());

  auto notJoined = viewerWithRequest();
  notJoined->set_joined(false);
  modify({notJoined});  // the local record as modified has not joined
  EXPECT_FALSE(dialog());

  modify({other, meeting->local});
  EXPECT_TRUE(dialog());
}

TEST_F(RoleTransitionTest, BecomingAViewerShowsANotice) {
  start();
  participants->publishEvent(std::make_shared<LocalParticipantPassiveViewerRoleChangedEvent>(false));
  EXPECT_THAT(snackbars->shown, IsEmpty());
  participants->publishEvent(std::make_shared<LocalParticipantPassiveViewerRoleChangedEvent>(true));
  EXPECT_THAT(snackbars->shown, ElementsAre("4 You're now a viewer"));
  EXPECT_THAT(impressions->codes, ElementsAre(9607));
}

TEST_F(RoleTransitionTest, UnrecognizedStreamingsAreFollowedOnlyWithTheFallback) {
  start();
  EXPECT_EQ(streamings->observeCalls, 0);

  flags->ackFallback = true;
  streamings->hasCallContext = false;
  start();
  EXPECT_EQ(streamings->observeCalls, 1);
  EXPECT_FALSE(streamings->onValue);

  streamings->hasCallContext = true;
  start();
  ASSERT_TRUE(streamings->onValue);
  meeting->local = viewerWithRequest();
  streamings->onValue();
  settle();
  EXPECT_TRUE(dialog());
}

TEST_F(RoleTransitionTest, TheFloatingWindowCannotReturnToTheCallWhileADialogIsUp) {
  meeting->local = viewerWithRequest();
  start();
  EXPECT_THAT(pip->calls, ElementsAre(false));
  tap("Decline");  // request closes, confirmation appears
  EXPECT_THAT(pip->calls, ElementsAre(false, true, false));
  tap("Cancel");
  EXPECT_THAT(pip->calls, ElementsAre(false, true, false, true, false));
}

TEST_F(RoleTransitionTest, AReleasedServiceHearsNothing) {
  start();
  std::weak_ptr<LocalParticipantMeetingRoleTransitionManagerImpl> weak = manager;
  manager.reset();
  EXPECT_TRUE(weak.expired());
  meeting->local = viewerWithRequest();
  modify({meeting->local});
  participants->publishEvent(std::make_shared<LocalParticipantPassiveViewerRoleChangedEvent>(true));
  EXPECT_FALSE(dialog());
  EXPECT_THAT(snackbars->shown, IsEmpty());
}

}  // namespace
