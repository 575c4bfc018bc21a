#include "orvandakit/Common/ScreenCaptureManager/ScreenCaptureManager.h"

#include <gtest/gtest.h>

#include "orvandakit/Common/ScreenCaptureManager/ScreenCaptureTestFakes.h"
#include "orvandakit/Common/ScreenCaptureManager/ScreenVideoCapture.h"
#include "orvandakit/Services/IPCManager/IPCTestSupport.h"
#include "platform/dispatch/MainRunLoop.h"

namespace {

using namespace screen_capture_test;
using platform::dispatch::MainRunLoop;
using screen_capture_deps::ScreenSharingDeviceMemoryClass;

class ScreenCaptureManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    meeting->video = camera;
    manager = makeManager();
  }
  void TearDown() override { MainRunLoop::runUntilIdle(); }

  std::shared_ptr<ScreenCaptureManager> makeManager() {
    return ScreenCaptureManager::make(meeting, muteState, impressions,
                                      {sharing, ipc, timers, [this] { return appIsActive; }});
  }

  // The state change as the service announces it, delivered on the main
  // queue like every bus event.
  void setState(ScreenSharingState state) {
    sharing->setScreenSharingState(state);
    MainRunLoop::runUntilIdle();
  }

  void startSharing() {
    setState(ScreenSharingState::starting);
    ASSERT_EQ(sharing->state, ScreenSharingState::active);
  }

  ScreenVideoCapture* screenCapture() const { return dynamic_cast<ScreenVideoCapture*>(meeting->video.get()); }

  Journal journal;
  ipc_test::TemporarySocketDirectory directory;
  ipc_test::LogLines logs;
  std::shared_ptr<RecordingMeeting> meeting = std::make_shared<RecordingMeeting>(&journal);
  std::shared_ptr<FakeCamera> camera = std::make_shared<FakeCamera>();
  std::shared_ptr<FakeMuteState> muteState = std::make_shared<FakeMuteState>(&journal);
  std::shared_ptr<RecordingImpressions> impressions = std::make_shared<RecordingImpressions>();
  std::shared_ptr<FakeScreenSharingService> sharing = std::make_shared<FakeScreenSharingService>();
  std::shared_ptr<TUOSharedIPCManager> ipc = std::make_shared<TUOSharedIPCManager>(directory.path());
  std::shared_ptr<FakeTimerService> timers = std::make_shared<FakeTimerService>();
  bool appIsActive = true;
  std::shared_ptr<ScreenCaptureManager> manager;
};

TEST_F(ScreenCaptureManagerTest, StartingSwapsInTheScreenOnceAndPresents) {
  ASSERT_TRUE(manager->screenSharingFrameReceiver()->ipcInitialized());
  startSharing();
  // The extension's own start message finds sharing already active.
  manager->frameReceiverDidStartSharing(*manager->screenSharingFrameReceiver());
  MainRunLoop::runUntilIdle();

  EXPECT_EQ(journal, (Journal{"setVideoCapture screen", "isSharingScreen true", "prepareAudioScreenshare",
                              "startPresenting"}));
  EXPECT_TRUE(camera->muted());
  ASSERT_TRUE(screenCapture());
  EXPECT_FALSE(screenCapture()->muted());
  EXPECT_TRUE(screenCapture()->isScreencast());
  EXPECT_EQ(manager->deviceVideoCapture(), camera);
  EXPECT_EQ(impressions->codes, (std::vector<int32_t>{5852, 5850}));
  EXPECT_TRUE(manager->screenSharingFrameReceiver()->isScreenSharingActive());
  EXPECT_TRUE(meeting->audio->screenshareAudioEnabled);
  ASSERT_EQ(timers->timers.size(), 2u);
  EXPECT_EQ(timers->timers[0]->interval, 2.0);
  EXPECT_EQ(timers->timers[1]->interval, 1.0);
  EXPECT_TRUE(timers->timers[0]->repeats && timers->timers[1]->repeats);
}

TEST_F(ScreenCaptureManagerTest, InTheBackgroundTheMuteStateChangesBeforeTheCapture) {
  appIsActive = false;
  sharing->memoryClass = ScreenSharingDeviceMemoryClass::low;
  manager = makeManager();
  startSharing();
  EXPECT_EQ(journal[0], "isSharingScreen true");
  EXPECT_EQ(journal[1], "setVideoCapture screen");
  EXPECT_EQ(impressions->codes, (std::vector<int32_t>{5852, 5849}));
}

TEST_F(ScreenCaptureManagerTest, EachEndCauseRestoresTheCameraAndLogsItsImpression) {
  struct Case {
    ScreenSharingEndCause cause;
    std::vector<int32_t> impressions;
  };
  const Case cases[] = {
      {ScreenSharingEndCause::userEnded, {5857}},
      {ScreenSharingEndCause::anotherParticipantBecamePresenter, {5860}},
      {ScreenSharingEndCause::extensionWasStoppedViaSystemMenus, {5858}},
      {ScreenSharingEndCause::unknown, {}},
      {ScreenSharingEndCause::noMeetingToShareScreenTo, {}},
      {ScreenSharingEndCause::screenSharingNotAllowed, {}},
  };
  for (const auto& c : cases) {
    startSharing();
    impressions->codes.clear();
    journal.clear();
    sharing->endScreenSharing(c.cause);
    MainRunLoop::runUntilIdle();
    EXPECT_EQ(impressions->codes, c.impressions) << static_cast<int>(c.cause);
    EXPECT_EQ(sharing->state, ScreenSharingState::inactive);
    EXPECT_EQ(meeting->video, camera);
    EXPECT_EQ(journal, (Journal{"setVideoCapture camera", "isSharingScreen false", "stopPresenting"}));
    EXPECT_TRUE(timers->timers[0]->valid == false && timers->timers[1]->valid == false);
    timers->timers.clear();
  }
}

TEST_F(ScreenCaptureManagerTest, AStaleHeartbeatEndsSharing) {
  startSharing();
  timers->timers[0]->fire();
  EXPECT_EQ(sharing->state, ScreenSharingState::active);
  sharing->heartbeatRecent = false;
  impressions->codes.clear();
  timers->timers[0]->fire();
  MainRunLoop::runUntilIdle();
  EXPECT_EQ(impressions->codes, (std::vector<int32_t>{5859}));
  EXPECT_EQ(sharing->cause, ScreenSharingEndCause::unknown);
  EXPECT_EQ(sharing->state, ScreenSharingState::inactive);
  EXPECT_EQ(meeting->video, camera);
}

TEST_F(ScreenCaptureManagerTest, AFailedPresenterUpdateEndsSharing) {
  startSharing();
  sharing->cause = ScreenSharingEndCause::userEnded;
  meeting->presentationHelper->startCompletion(false);
  MainRunLoop::runUntilIdle();
  EXPECT_EQ(logs.countContaining("Error updating meeting space presenter, ending presentation."), 1u);
  EXPECT_EQ(sharing->cause, ScreenSharingEndCause::unknown);
  EXPECT_EQ(sharing->state, ScreenSharingState::inactive);
}

TEST_F(ScreenCaptureManagerTest, StoppingReplacesTheLastPictureWithBlack) {
  startSharing();
  auto white = ScreenImage::constantColor({255, 255, 255, 255}, {0, 0, 8, 6});
  manager->provideFrame(white, platform::dispatch::clock().wallNow());
  auto* capture = screenCapture();
  ASSERT_TRUE(capture && capture->lastFrame());
  EXPECT_EQ(capture->lastFrame()->planeData(0)[0], 255);

  auto keep = meeting->video;
  sharing->endScreenSharing(ScreenSharingEndCause::userEnded);
  MainRunLoop::runUntilIdle();
  auto black = capture->lastFrame();
  ASSERT_TRUE(black);
  EXPECT_EQ(black->width(), 8u);
  EXPECT_EQ(black->height(), 6u);
  EXPECT_EQ(std::vector<uint8_t>(black->planeData(0), black->planeData(0) + 4), (std::vector<uint8_t>{0, 0, 0, 255}));
  EXPECT_TRUE(capture->muted());
  EXPECT_FALSE(manager->lastProvidedFrame());
}

TEST_F(ScreenCaptureManagerTest, FramesAreDroppedUnlessTheScreenIsTheCapture) {
  manager->provideFrame(ScreenImage::constantColor({1, 2, 3, 255}, {0, 0, 4, 4}),
                        platform::dispatch::clock().wallNow());
  EXPECT_FALSE(manager->lastProvidedFrame());
  startSharing();
  manager->provideFrame(ScreenImage::constantColor({1, 2, 3, 255}), platform::dispatch::clock().wallNow());
  EXPECT_FALSE(manager->lastProvidedFrame());
  // Without a picture there is no black frame to send on stop.
  sharing->endScreenSharing(ScreenSharingEndCause::userEnded);
  MainRunLoop::runUntilIdle();
  EXPECT_EQ(logs.countContaining("providing black frame"), 0u);
}

TEST_F(ScreenCaptureManagerTest, QuietOrIrrelevantStateChangesChangeNothing) {
  manager->handleScreenSharingStateChangedEvent({ScreenSharingState::active, ScreenSharingState::active});
  EXPECT_EQ(logs.countContaining("called without change"), 1u);
  setState(ScreenSharingState::inactive);  // from inactive: no event change
  sharing->state = ScreenSharingState::active;
  setState(ScreenSharingState::inactive);  // the camera is in use: nothing to stop
  EXPECT_TRUE(journal.empty());
  EXPECT_EQ(meeting->video, camera);
}

TEST_F(ScreenCaptureManagerTest, WithoutACameraNothingIsSwappedBack) {
  meeting->video.reset();
  startSharing();
  EXPECT_FALSE(manager->deviceVideoCapture());
  journal.clear();
  sharing->endScreenSharing(ScreenSharingEndCause::userEnded);
  MainRunLoop::runUntilIdle();
  for (const auto& entry : journal) EXPECT_EQ(entry, "stopPresenting");
  EXPECT_FALSE(journal.empty());
}

TEST_F(ScreenCaptureManagerTest, TheScreenAudioRateGoesToTheSharedDefaults) {
  manager->frameReceiverDidChangeSampleRate(*manager->screenSharingFrameReceiver(), 44100);
  EXPECT_EQ(sharing->audioTargetSampleRate, 44100.0);
}

}  // namespace
