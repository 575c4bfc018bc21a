#include <gtest/gtest.h>

#include <algorithm>

#include "orvandakit/Services/CallContextService/Implementation/CallContextImpl.h"
#include "orvandakit/Services/CallContextService/Implementation/CallContextTestSupport.h"
#include "orvandakit/Services/ParticipantsManager/ParticipantImpl.h"
#include "orvandakit/Services/ParticipantsManager/ParticipantsManagerEvents.h"
#include "tolvaneskit/Call/BOJTolvaneCallEvents.h"
#include "voskkit/Values/WDFMeetingEvents.h"

namespace {

using namespace call_context_test;
using call_context_deps::Presenter;
using platform::dispatch::MainRunLoop;
using State = ScreenSharingState;
using Cause = ScreenSharingEndCause;

bool contains(const std::vector<int32_t>& codes, int32_t code) {
  return std::find(codes.begin(), codes.end(), code) != codes.end();
}

// The manager's event as it announces |presenter|; nobody presented before.
std::shared_ptr<PresentingParticipantChangedEvent> presenterChanged(Presenter presenter) {
  if (presenter == Presenter::none) return std::make_shared<PresentingParticipantChangedEvent>(nullptr, nullptr);
  ParticipantImpl::Arguments arguments;
  arguments.id = "presenter";
  arguments.isLocal = presenter == Presenter::localParticipant;
  return std::make_shared<PresentingParticipantChangedEvent>(nullptr, std::make_shared<ParticipantImpl>(arguments));
}

class ScreenSharingTest : public testing::Test {
 protected:
  void TearDown() override { MainRunLoop::runUntilIdle(); }

  static void joinCall(ContextHarness& h) {
    h.context->join();
    h.meeting->setDevice(FEKMeetingDevice::JOINED);
    h.publish(std::make_shared<WDFMeetingJoinedEvent>(nullptr));
  }
  static void leaveCall(ContextHarness& h) {
    h.context->leave(27);
    h.publish(std::make_shared<WDFMeetingLeftEvent>(27, 3.0));
  }
  static void changePrivileges(ContextHarness& h, PrivilegeSet changed) {
    h.privileges->publishEvent(std::make_shared<PrivilegesChangedEvent>(std::move(changed)));
    MainRunLoop::runUntilIdle();
  }
};

TEST_F(ScreenSharingTest, JoiningHandsTheCallToTheSharingManager) {
  ContextHarness h;
  h.privileges->present = true;
  h.screenSharing->cause = Cause::userEnded;
  h.make();
  joinCall(h);

  EXPECT_EQ(h.screenSharing->uuid, std::optional<MeetingUUID>(h.callID->uuid()));
  EXPECT_TRUE(h.screenSharing->enabled);
  EXPECT_EQ(h.screenSharing->cause, Cause::unknown);
  // Each call gets a port of its own, named by a fresh UUID.
  EXPECT_TRUE(MeetingUUID::fromString(h.screenSharing->portName).has_value()) << h.screenSharing->portName;
  // A device that turns into a companion may no longer share.
  h.callState->setParticipationMode(ParticipationMode::companion);
  MainRunLoop::runUntilIdle();
  EXPECT_EQ(h.screenSharing->enabledWrites, std::vector<bool>{false});

  ContextHarness companion;
  companion.privileges->present = true;
  companion.callState->setParticipationMode(ParticipationMode::companion);
  companion.make();
  joinCall(companion);
  EXPECT_FALSE(companion.screenSharing->enabled);
}

TEST_F(ScreenSharingTest, LeavingReportsSharingEndedOnlyForThisCallsActiveShare) {
  struct Case {
    const char* name;
    enum { thisCall, otherCall, noCall } sharedCall;
    State state;
    bool expectWasSharing;
    int expectResets;
  };
  const Case cases[] = {
      {"this call, active", Case::thisCall, State::active, true, 1},
      {"this call, starting", Case::thisCall, State::starting, false, 1},
      {"another call, active", Case::otherCall, State::active, false, 0},
      {"no call, active", Case::noCall, State::active, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ContextHarness h;
    h.make();
    joinCall(h);
    if (c.sharedCall == Case::otherCall) h.screenSharing->uuid = *MeetingUUID::fromString("11111111-2222-4333-8444-555555555555");
    if (c.sharedCall == Case::noCall) h.screenSharing->uuid.reset();
    h.screenSharing->state = c.state;
    h.context->startScreenCaptureManager();
    ASSERT_NE(h.context->screenCaptureManager(), nullptr);
    leaveCall(h);

    ASSERT_EQ(h.listener->left.size(), 1u);
    EXPECT_EQ(h.listener->left[0]->wasScreenSharing(), c.expectWasSharing);
    EXPECT_EQ(contains(h.impressions->codes, 5856), c.expectWasSharing);
    EXPECT_EQ(h.screenSharing->resets, c.expectResets);
    EXPECT_EQ(h.context->screenCaptureManager(), nullptr);
  }
}

TEST_F(ScreenSharingTest, TheCaptureManagerFollowsTheSharingStateAndIsReplacedOnRestart) {
  ContextHarness h;
  h.make();
  joinCall(h);
  h.context->startScreenCaptureManager();
  std::weak_ptr<ScreenCaptureManager> first = h.context->screenCaptureManager();
  ASSERT_FALSE(first.expired());

  h.context->startScreenCaptureManager();
  EXPECT_TRUE(first.expired());
  ASSERT_NE(h.context->screenCaptureManager(), nullptr);

  // The manager made by the context reacts to the shared state with the
  // context's meeting and impression reporter.
  h.screenSharing->setScreenSharingState(State::starting);
  EXPECT_TRUE(contains(h.impressions->codes, 5852));
  EXPECT_EQ(h.meeting->presentation->calls, std::vector<std::string>{"start"});
}

TEST_F(ScreenSharingTest, SharedAudioTurnsTheCloudDenoiserOffWhileItHasThePrivilege) {
  struct Case {
    const char* name;
    bool denoiserPrivilege;
    bool audioAllowed;
    State state;
    std::vector<bool> expectCloudDenoiserWrites;
  };
  const Case cases[] = {
      {"audio shared while starting", true, true, State::starting, {false}},
      {"audio shared while active", true, true, State::active, {false}},
      {"video only", true, false, State::active, {}},
      {"without the privilege", false, true, State::active, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ContextHarness h;
    h.privileges->cloudDenoiser = c.denoiserPrivilege;
    h.screenSharing->audioAllowed = c.audioAllowed;
    h.make();
    h.meeting->cloudDenoiser.clear();
    h.screenSharing->setScreenSharingState(c.state);
    EXPECT_EQ(h.meeting->cloudDenoiser, c.expectCloudDenoiserWrites);
  }

  // Ending the share gives the denoiser back to the user's choice.
  ContextHarness h;
  h.screenSharing->audioAllowed = true;
  h.make();
  h.context->setCloudDenoiserEnabled(true);
  h.screenSharing->setScreenSharingState(State::active);
  h.screenSharing->setScreenSharingState(State::ending);
  EXPECT_EQ(h.meeting->cloudDenoiser, (std::vector<bool>{true, false, true}));
}

TEST_F(ScreenSharingTest, PrivilegeChangesDecideWhoMayShareAndShareAudio) {
  struct Case {
    const char* name;
    PrivilegeSet changed;
    bool canPresent;
    bool canSendAudio;
    bool audioScreenshareFlag;
    std::vector<bool> expectEnabledWrites;
    std::vector<bool> expectAudioWrites;
  };
  const Case cases[] = {
      {"may present", {Privilege::canPresent}, true, true, true, {true}, {}},
      {"may no longer present", {Privilege::canPresent}, false, true, true, {false}, {}},
      {"audio with the flag", {Privilege::canSendAudio}, true, true, true, {}, {true}},
      {"audio without the flag", {Privilege::canSendAudio}, true, true, false, {}, {false}},
      {"audio without the privilege", {Privilege::canSendAudio}, true, false, true, {}, {false}},
      {"an unrelated privilege", {Privilege::canUseCloudDenoiser}, true, true, true, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ContextHarness h;
    h.privileges->present = c.canPresent;
    h.privileges->audio = c.canSendAudio;
    h.deps.flags.isAudioScreenshareEnabled = c.audioScreenshareFlag;
    h.make();
    changePrivileges(h, c.changed);
    EXPECT_EQ(h.screenSharing->enabledWrites, c.expectEnabledWrites);
    EXPECT_EQ(h.screenSharing->audioWrites, c.expectAudioWrites);
  }
}

TEST_F(ScreenSharingTest, PresenterChangesEndTheLocalShareOrStopAStrayPresentation) {
  struct Case {
    const char* name;
    bool canPresent;
    State state;
    Presenter presenter;
    // Ending writes the cause, then the ending state (which the capture
    // manager answers by stopping the capture).
    std::optional<Cause> expectEndedWith;
    bool expectCaptureStopped;
  };
  const Case cases[] = {
      {"remote presenter ends an active share", true, State::active, Presenter::remoteParticipant,
       Cause::anotherParticipantBecamePresenter, true},
      {"no presenter ends an active share", true, State::active, Presenter::none, Cause::unknown, true},
      {"no presenter while starting", true, State::starting, Presenter::none, std::nullopt, false},
      {"local presenter without a share", true, State::inactive, Presenter::localParticipant, std::nullopt, true},
      {"local presenter while active", true, State::active, Presenter::localParticipant, std::nullopt, false},
      {"without the privilege", false, State::active, Presenter::remoteParticipant, std::nullopt, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ContextHarness h;
    h.privileges->present = c.canPresent;
    h.make();
    joinCall(h);
    h.context->startScreenCaptureManager();
    h.screenSharing->state = c.state;
    h.screenSharing->cause = Cause::userEnded;
    h.participants->publishEvent(presenterChanged(c.presenter));
    MainRunLoop::runUntilIdle();
    const auto& writes = h.screenSharing->stateWrites;
    const bool ended = std::find(writes.begin(), writes.end(), State::ending) != writes.end();
    EXPECT_EQ(ended, c.expectEndedWith.has_value());
    EXPECT_EQ(h.screenSharing->cause, c.expectEndedWith.value_or(Cause::userEnded));
    const bool stopped = std::count(h.meeting->presentation->calls.begin(), h.meeting->presentation->calls.end(),
                                    std::string("stop")) > 0;
    EXPECT_EQ(stopped, c.expectCaptureStopped);
  }
}

TEST_F(ScreenSharingTest, PresenterChangesBeforeJoiningAreNotHeard) {
  ContextHarness h;
  h.privileges->present = true;
  h.screenSharing->state = State::active;
  h.make();
  h.participants->publishEvent(presenterChanged(Presenter::none));
  MainRunLoop::runUntilIdle();
  EXPECT_EQ(h.screenSharing->state, State::active);
}

}  // namespace
