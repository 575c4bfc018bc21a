#include "orvandakit/Services/KnockingRemoteDevicesManager/KnockingRemoteDevicesManagerImpl.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "orvandakit/Services/CallContextService/CallContextEvents.h"
#include "orvandakit/Services/CallsLocalNotificationManager/CallsLocalNotificationManager.h"
#include "platform/dispatch/MainRunLoop.h"
#include "protos/wire/zintra/rtc/meetings/v1/meeting_resources.pb.h"
#include "voskkit/Signaling/Collections/WDFKnockingHelperImpl.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Device = zintra::rtc::meetings::v1::MeetingDevice;
using Journal = std::vector<std::string>;

knocking_deps::DeviceRef device(const std::string& id, const std::string& name = "",
                                Device::JoinState state = Device::KNOCKING) {
  auto d = std::make_shared<Device>();
  d->set_meeting_device_id(id);
  d->set_display_name(name.empty() ? id : name);
  d->set_join_state(state);
  return d;
}

class FakeHelper final : public knocking_deps::KnockingHelper {
 public:
  explicit FakeHelper(std::shared_ptr<Journal> journal) : journal_(std::move(journal)) {}
  std::shared_ptr<PSObject> bus = std::make_shared<PSObject>();
  std::vector<knocking_deps::DeviceRef> initial;
  std::shared_ptr<PSPublisher> publisher() const override { return bus; }
  std::vector<knocking_deps::DeviceRef> knockingDevices() const override { return initial; }
  void admit(const std::string& id) override { journal_->push_back("admit " + id); }
  void reject(const std::string& id) override { journal_->push_back("reject " + id); }

 private:
  std::shared_ptr<Journal> journal_;
};

class FakeCall final : public knocking_deps::Call {
 public:
  std::optional<std::string> local = "me";
  std::optional<std::string> callTitle = "Standup";
  std::shared_ptr<PSObject> bus = std::make_shared<PSObject>();
  std::optional<std::string> localDeviceID() const override { return local; }
  std::optional<std::string> title() const override { return callTitle; }
  std::shared_ptr<PSPublisher> callLeftPublisher() const override { return bus; }
};

class FakeScreen final : public knocking_deps::PresentedScreen {
 public:
  bool dismissing = false;
  std::optional<bool> animated;
  std::function<void()> completion;
  bool isBeingDismissed() const override { return dismissing; }
  void dismiss(bool anim, std::function<void()> done) override {
    dismissing = true;
    animated = anim;
    completion = std::move(done);
  }
};

// Keeps what it presents until the test finishes a dismissal or closes it.
class FakeScreens final : public knocking_deps::Screens {
 public:
  explicit FakeScreens(std::shared_ptr<Journal> journal) : journal_(std::move(journal)) {}
  std::vector<std::shared_ptr<FakeScreen>> stack;
  std::weak_ptr<KnockingDialogDelegate> dialogDelegate;
  std::function<void()> onIgnore, onReturn;
  KnockingDialogContent lastContent;

  std::shared_ptr<knocking_deps::PresentedScreen> presentFullDialog(
      const KnockingDialogContent& content, std::weak_ptr<KnockingDialogDelegate> delegate) override {
    journal_->push_back("dialog " + content.displayName);
    lastContent = content;
    dialogDelegate = std::move(delegate);
    stack.push_back(std::make_shared<FakeScreen>());
    return stack.back();
  }
  std::shared_ptr<knocking_deps::PresentedScreen> presentKnockingAlert(std::function<void()> ignore,
                                                                       std::function<void()> ret) override {
    journal_->push_back("alert");
    onIgnore = std::move(ignore);
    onReturn = std::move(ret);
    stack.push_back(std::make_shared<FakeScreen>());
    return stack.back();
  }
  void closeTopViewController() override {
    journal_->push_back("close");
    if (!stack.empty()) stack.pop_back();
  }
  void dismissTopAlertWithoutAnimation(std::function<void()> completion) override {
    journal_->push_back("dismiss top");
    if (!stack.empty()) stack.pop_back();
    completion();
  }
  void presentCallScreen() override { journal_->push_back("call screen"); }
  void setReturnToCallButtonEnabled(bool enabled) override { journal_->push_back(enabled ? "button on" : "button off"); }
  void playMeetingRequestSound() override { journal_->push_back("sound"); }
  bool isOnTheGo() const override { return false; }
  void showSnackbar(const std::string& message, int64_t category) override {
    journal_->push_back("snackbar " + message + " #" + std::to_string(category));
  }
  void reportImpression(int32_t impression) override { journal_->push_back("impression " + std::to_string(impression)); }

  // Ends the top screen's dismissal: the screen goes and its completion runs.
  void finishDismissal() {
    auto top = stack.back();
    stack.pop_back();
    if (top->completion) top->completion();
  }

 private:
  std::shared_ptr<Journal> journal_;
};

class FakeDelegate final : public KnockingRemoteDevicesManagerDelegate {
 public:
  bool fullDialog = true;
  int willAlert = 0;
  bool knockingRemoteDevicesManagerShouldShowFullDialog(KnockingRemoteDevicesManager&) override { return fullDialog; }
  void knockingRemoteDevicesManagerWillAlert() override { ++willAlert; }
};

class KnockingTest : public ::testing::Test {
 protected:
  KnockingTest() { platform::dispatch::MainRunLoop::markMainThread(); }
  void start(bool background = false) {
    KnockingRemoteDevicesManagerImpl::Dependencies d;
    d.knockingHelper = helper;
    d.call = call;
    d.screens = screens;
    d.localNotifications = std::make_shared<CallsLocalNotificationManagerImpl>(center);
    d.isAppInBackground = background;
    manager = KnockingRemoteDevicesManagerImpl::create(d);
    manager->setDelegate(delegate);
  }
  void started(const knocking_deps::DeviceRef& d) {
    helper->bus->publishEvent(std::make_shared<WDFRemoteDeviceKnockingStartedEvent>(d));
    platform::dispatch::MainRunLoop::runUntilIdle();
  }
  void stopped(const knocking_deps::DeviceRef& d) {
    helper->bus->publishEvent(std::make_shared<WDFRemoteDeviceKnockingStoppedEvent>(d));
    platform::dispatch::MainRunLoop::runUntilIdle();
  }
  Journal take() { return std::exchange(*journal, {}); }

  std::shared_ptr<Journal> journal = std::make_shared<Journal>();
  std::shared_ptr<FakeHelper> helper = std::make_shared<FakeHelper>(journal);
  std::shared_ptr<FakeCall> call = std::make_shared<FakeCall>();
  std::shared_ptr<FakeScreens> screens = std::make_shared<FakeScreens>(journal);
  std::shared_ptr<LocalNotificationCenter> center = std::make_shared<LocalNotificationCenter>();
  std::shared_ptr<FakeDelegate> delegate = std::make_shared<FakeDelegate>();
  std::shared_ptr<KnockingRemoteDevicesManagerImpl> manager;
};

TEST_F(KnockingTest, OneDialogAtATimeAndTheNextFollowsWhenTheFirstStops) {
  // At construction: devices without id are dropped; the own device is never announced.
  helper->initial = {device(""), device("me")};
  start();
  EXPECT_THAT(take(), IsEmpty());
  EXPECT_THAT(manager->knockingDeviceIDs(), ElementsAre("me"));

  stopped(device("me"));
  started(device("amy", "Amy"));
  started(device("ben", "Ben"));
  EXPECT_THAT(take(), ElementsAre("dialog Amy", "sound", "button off"));
  EXPECT_TRUE(manager->isShowingDialog());

  // A device that is not first leaves the list; the dialog stays.
  started(device("cy", "Cy"));
  stopped(device("cy"));
  EXPECT_THAT(take(), IsEmpty());

  stopped(device("amy"));
  EXPECT_THAT(take(), ElementsAre("button on"));
  EXPECT_EQ(screens->stack.back()->animated, true);
  EXPECT_FALSE(manager->isShowingDialog());
  screens->finishDismissal();
  EXPECT_THAT(take(), ElementsAre("dialog Ben", "sound", "button off"));
  EXPECT_THAT(manager->knockingDeviceIDs(), ElementsAre("ben"));
  // Told before every attempt, also those a shown dialog holds back.
  EXPECT_EQ(delegate->willAlert, 4);
}

TEST_F(KnockingTest, ARepeatedStartIsListedOnceAndAStopRemovesTheDevice) {
  start();
  started(device("amy", "Amy"));
  started(device("ben", "Ben"));
  started(device("amy", "Amy"));
  started(device("ben", "Ben"));
  EXPECT_THAT(manager->knockingDeviceIDs(), ElementsAre("amy", "ben"));
  take();

  stopped(device("ben"));
  stopped(device("amy"));
  screens->finishDismissal();
  EXPECT_THAT(manager->knockingDeviceIDs(), IsEmpty());
  // No dialog comes back for a device that stopped knocking.
  EXPECT_THAT(take(), ElementsAre("button on"));
  started(device(""));
  stopped(device(""));
  EXPECT_THAT(take(), IsEmpty());
}

TEST_F(KnockingTest, AdmitAndDenyGoToTheHelperAndTheDeviceStaysUntilItStops) {
  start();
  started(device("amy", "Amy"));
  take();
  screens->dialogDelegate.lock()->knockingDialogAdmitDevice();
  EXPECT_THAT(take(), ElementsAre("admit amy", "button on", "close"));
  EXPECT_THAT(manager->knockingDeviceIDs(), ElementsAre("amy"));
  stopped(device("amy", "Amy", Device::JOINED));
  EXPECT_THAT(take(), IsEmpty());

  started(device("ben", "Ben"));
  take();
  manager->knockingDialogDenyDevice();
  stopped(device("ben", "{0} %@ Ben", Device::DENIED));
  EXPECT_THAT(take(), ElementsAre("reject ben", "button on", "close",
                                  "snackbar {0} %@ Ben was not allowed to join this call #4"));
}

TEST_F(KnockingTest, ElsewhereInTheAppTheShortAlertShowsAndReturnsToTheCall) {
  delegate->fullDialog = false;
  start();
  started(device("amy", "Amy"));
  started(device("ben", "Ben"));
  EXPECT_THAT(take(), ElementsAre("alert", "sound", "button off"));
  screens->onReturn();
  EXPECT_THAT(take(), ElementsAre("dismiss top", "button on", "call screen"));
  EXPECT_FALSE(manager->isShowingDialog());

  // A new alert; it closes when nobody knocks any more.
  manager->showDialogIfNeeded();
  take();
  stopped(device("amy"));
  stopped(device("ben"));
  EXPECT_THAT(take(), ElementsAre("button on"));
  EXPECT_EQ(screens->stack.back()->animated, true);
}

TEST_F(KnockingTest, InTheBackgroundOneNotificationUntilTheForeground) {
  center->setAuthorized(true);
  start(/*background=*/true);
  started(device("amy", "Amy"));
  started(device("ben", "Ben"));
  // The dialog waits for the user's return, without a second sound.
  EXPECT_THAT(take(), ElementsAre("impression 7092", "sound", "dialog Amy", "button off"));
  ASSERT_EQ(center->delivered().size(), 1u);
  EXPECT_EQ(center->delivered()[0].identifier, "Standup");
  EXPECT_EQ(center->delivered()[0].body, "Someone wants to join. Tap to return to the meeting.");

  manager->applicationWillEnterForeground();
  manager->applicationDidEnterBackground();
  stopped(device("amy"));
  screens->finishDismissal();
  // Back in the background after a foreground: one more notification is allowed.
  started(device("cy", "Cy"));
  EXPECT_EQ(center->delivered().size(), 1u);

  call->bus->publishEvent(std::make_shared<CallLeftEvent>(nullptr));
  platform::dispatch::MainRunLoop::runUntilIdle();
  EXPECT_THAT(center->delivered(), IsEmpty());
}

TEST_F(KnockingTest, WithoutAuthorisationTheDialogIsPresentedAtOnceWithSound) {
  call->callTitle = std::nullopt;
  start(/*background=*/true);
  auto suspicious = device("amy", "Amy");
  std::const_pointer_cast<Device>(suspicious)->set_knock_warning_reason(Device::KNOCK_WARNING_REASON_SUSPICIOUS_USER);
  started(suspicious);
  EXPECT_THAT(take(), ElementsAre("impression 7386", "dialog Amy", "sound", "button off"));
  EXPECT_EQ(screens->lastContent.warningState, KnockingWarningState::suspiciousUserWarning);
  // The failure re-arms the notification.
  center->setAuthorized(true);
  stopped(device("amy"));
  screens->finishDismissal();
  started(device("ben", "Ben"));
  EXPECT_THAT(center->delivered().size(), 1u);
  EXPECT_EQ(center->delivered()[0].identifier, "YourMeeting");
}

TEST(KnockingDialogModelTest, WarningStatesDecideBannerEmailAndIds) {
  const struct {
    bool anonymous;
    bool suspicious;
    KnockingWarningState state;
    bool showsEmail;
    int64_t rootID;
    std::optional<std::string> bannerTitle;
  } cases[] = {
      {false, false, KnockingWarningState::noKnockingWarning, true, 128477, std::nullopt},
      {false, true, KnockingWarningState::suspiciousUserWarning, true, 128480, "Suspicious user"},
      {true, false, KnockingWarningState::anonymousUserWarning, false, 152311, "Be sure you know who this is"},
      {true, true, KnockingWarningState::suspiciousAnonymousUserWarning, false, 152314, "Suspicious user"},
  };
  for (const auto& c : cases) {
    Device d;
    d.set_anonymous(c.anonymous);
    if (c.suspicious) d.set_knock_warning_reason(Device::KNOCK_WARNING_REASON_SUSPICIOUS_USER);
    const auto content = KnockingDialogContentForDevice(d, false);
    EXPECT_EQ(content.warningState, c.state);
    EXPECT_EQ(content.showsEmail(), c.showsEmail);
    EXPECT_EQ(content.visualElements().root, c.rootID);
    EXPECT_EQ(content.bannerTitle(), c.bannerTitle);
    EXPECT_EQ(content.emailText(), "(Unverified)");
  }
}

TEST(KnockingDialogModelTest, NamesAvatarsButtonsAndHeight) {
  Device phone;
  phone.mutable_display_name_info()->set_display_name_type(Device::DisplayNameInfo::PHONE_NUMBER);
  phone.set_display_name("Anonymous");
  phone.set_avatar_url("http://example.invalid/a.png");
  auto content = KnockingDialogContentForDevice(phone, true);
  EXPECT_EQ(content.displayName, "Unverified caller");
  EXPECT_EQ(content.avatarURL, std::nullopt);
  EXPECT_TRUE(content.isOnTheGo);
  Device named;
  named.set_display_name("Amy");
  named.set_avatar_url("https://example.invalid/a.png");
  EXPECT_EQ(KnockingDialogContentForDevice(named, false).avatarURL, "https://example.invalid/a.png");

  EXPECT_TRUE(KnockingDialogButtonsFitSideBySide(100, 139.9));
  EXPECT_FALSE(KnockingDialogButtonsFitSideBySide(100, 140));
  EXPECT_EQ(KnockingDialogPreferredHeight(KnockingWarningState::noKnockingWarning, 400), 218);
  EXPECT_EQ(KnockingDialogPreferredHeight(KnockingWarningState::anonymousUserWarning, 400), 400);
  EXPECT_EQ(KnockingDialogPreferredHeight(KnockingWarningState::anonymousUserWarning, 900), 568);
}

}  // namespace
