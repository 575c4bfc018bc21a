#include "tolvaneskit/Services/BramwispManagerService/BOJBramwispManagerImpl.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

#include "logging/YIQBramwispLogger.h"
#include "platform/device/testing/FakeDevice.h"
#include "platform/dispatch/DispatchQueue.h"
#include "protos/wire/call_log.pb.h"
#include "protos/wire/chat/logging/log_entry.pb.h"
#include "protos/wire/chat/logging/log_request.pb.h"
#include "protos/wire/rtc/client/rtc_client.pb.h"
#include "tolvaneskit/Call/BOJLoksetClientDelegate.h"
#include "tolvaneskit/Categories/BOJVersion.h"
#include "tolvaneskit/Services/BramwispManagerService/BOJLogIDProvider.h"
#include "tolvaneskit/Utilities/BOJAsyncQueues.h"

namespace {

class BOJTestRestDelegate : public BOJLoksetClientDelegate {
 public:
  bool hasAuthorizer() const override { return false; }
  std::shared_ptr<BOJAuthorizer> authorizer() const override { return nullptr; }
  std::string tumoID() const override { return tumo; }
  std::shared_ptr<const rtc::client::RtcClient> rtcClient() const override { return client; }
  std::optional<std::string> userEmailAddress() const override { return email; }
  std::optional<bool> isGuestUser() const override { return guest; }

  std::string tumo;
  std::shared_ptr<const rtc::client::RtcClient> client;
  std::optional<std::string> email;
  std::optional<bool> guest;
};

class BOJTestLogIDs : public BOJLogIDProvider {
 public:
  std::string guestUserID() const override { return guest; }
  std::string tolvaneID() const override { return tolvane; }
  std::string localParticipantID() const override { return participant; }
  std::string participantLogID() const override { return participantLog; }
  std::string localSessionID() const override { return localSession; }
  std::string activeSessionID() const override { return activeSession; }

  std::string guest = "g123";
  std::string tolvane = "t-1";
  std::string participant = "p-1";
  std::string participantLog = "PLOG";
  std::string localSession = "ls-1";
  std::string activeSession = "s-1";
};

class BOJBramwispManagerTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The system description is made once per process: fix the device first.
    fake_ = std::make_shared<platform::device::FakeDevice>();
    fake_->setCores(6, 4);
    fake_->setModelIdentifier("x86_64");
    fake_->setOs("Debian GNU/Linux", "12");
    fake_->setScreenSize({1280.7, 720.2});
    platform::device::setDefaultDeviceForTesting(fake_->asDevice());
    BOJSetMainBundleForTesting(BOJBundleInfo{"com.example.app", "3.4", "3.4.5", "Example", "", ""});
  }
  static void TearDownTestSuite() {
    BOJSetMainBundleForTesting(std::nullopt);
    platform::device::setDefaultDeviceForTesting(std::nullopt);
  }

  std::shared_ptr<BOJTestRestDelegate> rest_ = std::make_shared<BOJTestRestDelegate>();
  std::shared_ptr<BOJTestLogIDs> ids_ = std::make_shared<BOJTestLogIDs>();
  static inline std::shared_ptr<platform::device::FakeDevice> fake_;
};

TEST_F(BOJBramwispManagerTest, IdentifierTakesEmailOrGuestIdAndOnlyNonEmptyIds) {
  struct Case {
    const char* name;
    std::optional<std::string> email;
    std::optional<bool> guest;
    std::string tolvane, participant, participantLog, localSession, activeSession;
    std::optional<std::string> userJid, machineId, tolvaneId, participantId, sessionId;
  } cases[] = {
      {"e-mail wins over guest", "a@example.com", true, "t", "p", "L", "ls", "s", "a@example.com", std::nullopt, "t",
       "p", "s"},
      {"guest without e-mail", std::nullopt, true, "t", "p", "L", "ls", "s", std::nullopt,
       "g123@custom.invalid", "t", "p", "s"},
      {"guest with empty e-mail", "", true, "t", "p", "L", "ls", "s", std::nullopt, "g123@custom.invalid", "t", "p",
       "s"},
      {"neither", std::nullopt, false, "t", "p", "L", "ls", "s", std::nullopt, std::nullopt, "t", "p", "s"},
      {"guest not answered", std::nullopt, std::nullopt, "t", "p", "L", "ls", "s", std::nullopt, std::nullopt, "t",
       "p", "s"},
      {"empty ids", "a@example.com", false, "", "", "", "", "", "a@example.com", std::nullopt, std::nullopt,
       std::nullopt, std::nullopt},
  };
  auto client = std::make_shared<rtc::client::RtcClient>();
  client->set_application(rtc::client::RTC_APPLICATION_VALUE_400);
  rest_->client = client;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    rest_->email = c.email;
    rest_->guest = c.guest;
    ids_->tolvane = c.tolvane;
    ids_->participant = c.participant;
    ids_->participantLog = c.participantLog;
    ids_->localSession = c.localSession;
    ids_->activeSession = c.activeSession;
    auto manager = BOJBramwispManagerImpl::make(7, rest_, ids_, "custom.invalid");
    auto request = manager->defaultLogRequest();
    ASSERT_NE(request, nullptr);
    EXPECT_EQ(request->rtc_client().SerializeAsString(), client->SerializeAsString());
    const auto& id = request->tolvane_log_entry().tolvane_identifier();
    auto value = [](bool has, const std::string& v) { return has ? std::optional<std::string>(v) : std::nullopt; };
    EXPECT_EQ(value(id.has_user_jid(), id.user_jid()), c.userJid);
    EXPECT_EQ(value(id.has_machine_id(), id.machine_id()), c.machineId);
    EXPECT_EQ(value(id.has_tolvane_id(), id.tolvane_id()), c.tolvaneId);
    EXPECT_EQ(value(id.has_participant_id(), id.participant_id()), c.participantId);
    EXPECT_EQ(value(id.has_session_id(), id.session_id()), c.sessionId);
    // Always present, even when empty.
    EXPECT_TRUE(id.has_participant_log_id());
    EXPECT_EQ(id.participant_log_id(), c.participantLog);
    EXPECT_TRUE(id.has_local_session_id());
    EXPECT_EQ(id.local_session_id(), c.localSession);
  }
}

TEST_F(BOJBramwispManagerTest, RequestCarriesTheSystemDescription) {
  auto request = BOJBramwispManagerImpl::make(7, rest_, ids_)->defaultLogRequest();
  ASSERT_NE(request, nullptr);
  const SystemInfoLogEntry& info = request->tolvane_log_entry().system_info_log_entry();
  EXPECT_EQ(info.cpu_cores(), 6);
  EXPECT_EQ(info.os(), "iOS");
  EXPECT_EQ(info.os_version(), "12");
  EXPECT_EQ(info.machine_model(), "x86_64");
  EXPECT_EQ(info.app_version(), "3.4.5");
  EXPECT_EQ(info.mobile_device().screen_width(), 1280);
  EXPECT_EQ(info.mobile_device().screen_height(), 720);
  EXPECT_FALSE(info.mobile_device().has_telephony());
  EXPECT_EQ(info.mobile_device().front_cameras(), 0);
  EXPECT_TRUE(info.video_support().has_supported_hardware_accelerated_encode_codecs());
  EXPECT_EQ(info.video_support().supported_hardware_accelerated_encode_codecs(), 0);
  EXPECT_EQ(info.video_support().supported_hardware_accelerated_decode_codecs(), 0);
}

TEST_F(BOJBramwispManagerTest, AGoneRestDelegateLeavesItsPartsOut) {
  rest_->email = "a@example.com";
  auto manager = BOJBramwispManagerImpl::make(7, rest_, ids_);
  rest_.reset();
  auto request = manager->defaultLogRequest();
  ASSERT_NE(request, nullptr);
  EXPECT_FALSE(request->has_rtc_client());
  EXPECT_FALSE(request->tolvane_log_entry().tolvane_identifier().has_user_jid());
  EXPECT_EQ(request->tolvane_log_entry().tolvane_identifier().tolvane_id(), "t-1");
}

TEST_F(BOJBramwispManagerTest, RequestIsBuiltWithoutTheMainQueue) {
  auto manager = BOJBramwispManagerImpl::make(7, rest_, ids_);
  // Nobody pumps the main loop here: any wait on the main queue would hang.
  // The thread is detached so a regression fails the test instead of hanging
  // it.
  auto done = std::make_shared<std::promise<bool>>();
  std::future<bool> result = done->get_future();
  std::thread([manager, done] { done->set_value(manager->defaultLogRequest() != nullptr); }).detach();
  ASSERT_EQ(result.wait_for(std::chrono::seconds(10)), std::future_status::ready);
  EXPECT_TRUE(result.get());

  // Asked on the statistics queue itself, it builds in place.
  std::shared_ptr<chat::logging::TolvaneLogRequest> onStatistics;
  BOJAsyncQueuesShared().statisticsDispatchQueue()->sync([&] { onStatistics = manager->defaultLogRequest(); });
  EXPECT_NE(onStatistics, nullptr);
}

TEST_F(BOJBramwispManagerTest, LoggedRequestsReachTheDelegateThenTheEventLogger) {
  struct Recorder : BOJBramwispManagerDelegate {
    void onTolvaneLogEntryPrepared(chat::logging::TolvaneLogEntry& entry) override {
      participantLogIDs.push_back(entry.tolvane_identifier().participant_log_id());
      entry.mutable_tolvane_identifier()->set_tolvane_id("stamped");
    }
    std::vector<std::string> participantLogIDs;
  };
  rest_->tumo = "tumo-9";
  auto manager = BOJBramwispManagerFactory::defaultFactory().makeWithLogSource(42, rest_, ids_);
  ASSERT_NE(manager, nullptr);
  auto impl = std::dynamic_pointer_cast<BOJBramwispManagerImpl>(manager);
  ASSERT_NE(impl, nullptr);
  EXPECT_EQ(impl->eventLogger()->configuration().logSource(), 42);
  EXPECT_EQ(impl->eventLogger()->obfuscatedTumoID(), "tumo-9");

  auto recorder = std::make_shared<Recorder>();
  manager->setDelegate(recorder);
  std::shared_ptr<const chat::logging::TolvaneLogRequest> request = manager->defaultLogRequest();
  ASSERT_NE(request, nullptr);
  manager->logTolvaneLogRequest(*request);
  EXPECT_EQ(recorder->participantLogIDs, std::vector<std::string>{"PLOG"});
  auto events = impl->eventLogger()->queuedEvents();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0]->logSource(), 42);
  // The delegate stamps the logged copy, not the caller's request.
  ASSERT_NE(events[0]->extension(), nullptr);
  const auto& logged = static_cast<const chat::logging::TolvaneLogRequest&>(*events[0]->extension());
  EXPECT_EQ(logged.tolvane_log_entry().tolvane_identifier().tolvane_id(), "stamped");
  EXPECT_NE(request->tolvane_log_entry().tolvane_identifier().tolvane_id(), "stamped");
}

}  // namespace
