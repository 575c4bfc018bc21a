#include "voskkit/CallSettings/WDFCallSettingsHelper.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/Async/PromiseTestSupport.h"
#include "protos/wire/zintra/rtc/meetings/v1/meeting_resources.pb.h"
#include "voskkit/Meeting/WDFImpressionReporter.h"
#include "voskkit/Signaling/WDFGRPCErrors.h"
#include "voskkit/Signaling/testing/FakeSignaling.h"

namespace {

namespace v1 = zintra::rtc::meetings::v1;
using Handler = WDFCallSettingsHelper::CompletionHandler;

class RecordingImpressionReporter : public WDFImpressionReporter {
 public:
  void reportImpressionWithFields(int32_t type, const WDFImpressionFields&) override { types.push_back(type); }
  std::vector<int32_t> types;
};

struct CallSettingsFixture {
  CallSettingsFixture() {
    space = std::make_shared<FakeSpaceCollection>();
    auto current = std::make_shared<v1::MeetingSpace>();
    current->set_meeting_space_id("space-1");
    space->space = current;
    reporter = std::make_shared<RecordingImpressionReporter>();
    helper = std::make_shared<WDFCallSettingsHelper>(space, reporter);
  }
  v1::MeetingSpace sent(size_t i) const {
    v1::MeetingSpace update;
    update.ParseFromString(space->requests.at(i).argument);
    return update;
  }
  // The server's answer: the space with the call settings it now has.
  static WDFMeetingSpaceRef answer(const v1::MeetingSpace& update) { return std::make_shared<v1::MeetingSpace>(update); }

  std::shared_ptr<FakeSpaceCollection> space;
  std::shared_ptr<RecordingImpressionReporter> reporter;
  std::shared_ptr<WDFCallSettingsHelper> helper;
};

struct LockCase {
  const char* field;
  bool persistable;
  // on success, on failure, off success, off failure
  std::vector<int32_t> impressions;
  std::function<void(WDFCallSettingsHelper&, bool on, bool persist, Handler)> set;
};

std::vector<LockCase> LockCases() {
  auto hostManagement = [](WDFCallSettingsHelper& h, bool on, bool persist, Handler done) {
    Promise<Void> p = h.setHostManagementOn(on, persist);
    p.then(platform::dispatch::DispatchQueue::main(), [done](Void) { done(std::nullopt); })
        .catchError(platform::dispatch::DispatchQueue::main(), [done](const Error& e) { done(e); });
  };
  return {
      {"access_lock", true, {7332, 7333, 7341, 7342},
       [](auto& h, bool on, bool p, Handler d) { h.setAccessLockOn(on, p, d); }},
      {"allow_joining_before_host", true, {9700, 9701, 9702, 9703},
       [](auto& h, bool on, bool p, Handler d) { h.setJoinBeforeHostLockOn(on, p, d); }},
      {"chat_lock", true, {7336, 7337, 7345, 7346},
       [](auto& h, bool on, bool p, Handler d) { h.setChatLockOn(on, p, d); }},
      {"present_lock", true, {7334, 7335, 7343, 7344},
       [](auto& h, bool on, bool p, Handler d) { h.setPresentLockOn(on, p, d); }},
      {"audio_lock", false, {8192, 8193, 8196, 8197},
       [](auto& h, bool on, bool, Handler d) { h.setAudioLockOn(on, d); }},
      {"video_lock", false, {8194, 8195, 8198, 8199},
       [](auto& h, bool on, bool, Handler d) { h.setVideoLockOn(on, d); }},
      {"reactions_lock", true, {8990, 8991, 8992, 8993},
       [](auto& h, bool on, bool p, Handler d) { h.setReactionsLockOn(on, p, d); }},
      {"moderation_enabled", true, {7929, 7930, 7931, 7932}, hostManagement},
  };
}

TEST(WDFCallSettingsHelperTest, EachLockSendsItsMaskAndReportsItsImpression) {
  for (const LockCase& c : LockCases()) {
    for (bool on : {true, false}) {
      for (bool persist : {false, true}) {
        if (persist && !c.persistable) continue;
        for (bool succeed : {true, false}) {
          SCOPED_TRACE(std::string(c.field) + (on ? " on" : " off") + (persist ? " persisted" : "") +
                       (succeed ? " success" : " failure"));
          CallSettingsFixture f;
          std::vector<std::optional<Error>> results;
          c.set(*f.helper, on, persist, [&](std::optional<Error> e) { results.push_back(std::move(e)); });
          ASSERT_EQ(f.space->requests.size(), 1u);
          const bool persisted = persist && c.persistable;
          std::vector<std::string> mask = {"call_info.settings." + std::string(c.field)};
          if (persisted) mask.insert(mask.begin(), "settings." + std::string(c.field));
          EXPECT_EQ(f.space->requests[0].maskPaths, mask);

          v1::MeetingSpace update = f.sent(0);
          EXPECT_EQ(update.meeting_space_id(), "space-1");
          const auto* field = v1::MeetingSpace_CallInfo_CallSettings::descriptor()->FindFieldByName(c.field);
          ASSERT_NE(field, nullptr);
          EXPECT_EQ(update.call_info().settings().GetReflection()->GetBool(update.call_info().settings(), field), on);
          // Only the persisted change fills the stored settings; the audio and
          // video locks send an empty message.
          EXPECT_EQ(update.has_settings(), persisted || !c.persistable);
          EXPECT_EQ(update.settings().ByteSizeLong() != 0, persisted);

          if (succeed) {
            f.space->succeed(0, CallSettingsFixture::answer(update));
          } else {
            f.space->fail(0, WDFMakeGRPCError(9, "precondition"));
          }
          platform::dispatch::MainRunLoop::runUntil([&] { return !results.empty(); });
          ASSERT_EQ(results.size(), 1u);
          EXPECT_EQ(results[0].has_value(), !succeed);
          if (!succeed) EXPECT_EQ(results[0]->code(), 9);
          EXPECT_EQ(f.reporter->types, std::vector<int32_t>{c.impressions[(on ? 0 : 2) + (succeed ? 0 : 1)]});
        }
      }
    }
  }
}

TEST(WDFCallSettingsHelperTest, AccessTypeReportsTheOpenerLevelsInOrder) {
  struct Case {
    int32_t type;
    std::vector<int32_t> onSuccess, onFailure;
  };
  const std::vector<Case> cases = {
      {1, {10074, 10076, 10078}, {10075, 10077, 10079}},
      {2, {10076, 10078}, {10077, 10079}},
      {3, {10078}, {10079}},
      {4, {}, {}},
      {0, {}, {}},
      {57, {}, {}},  // a value this client does not know
  };
  for (const Case& c : cases) {
    for (bool succeed : {true, false}) {
      SCOPED_TRACE(std::to_string(c.type) + (succeed ? " success" : " failure"));
      CallSettingsFixture f;
      int handled = 0;
      f.helper->setAccessType(c.type, true, [&](std::optional<Error> e) {
        EXPECT_EQ(e.has_value(), !succeed);
        ++handled;
      });
      ASSERT_EQ(f.space->requests.size(), 1u);
      EXPECT_EQ(f.space->requests[0].maskPaths,
                (std::vector<std::string>{"settings.access_type", "call_info.settings.access_type"}));
      EXPECT_EQ(static_cast<int32_t>(f.sent(0).call_info().settings().access_type()), c.type);
      if (succeed) {
        f.space->succeed(0, CallSettingsFixture::answer(f.sent(0)));
      } else {
        f.space->fail(0, WDFMakeGRPCError(13, "internal"));
      }
      platform::dispatch::MainRunLoop::runUntil([&] { return handled > 0; });
      EXPECT_EQ(handled, 1);
      EXPECT_EQ(f.reporter->types, succeed ? c.onSuccess : c.onFailure);
    }
  }
}

TEST(WDFCallSettingsHelperTest, WithoutASpaceIDNothingIsSentAndEveryOperationFailsAtOnce) {
  for (bool hasSpace : {false, true}) {
    CallSettingsFixture f;
    if (hasSpace) {
      f.space->space = std::make_shared<v1::MeetingSpace>();  // no id yet
    } else {
      f.space->space = nullptr;
    }
    std::vector<LockCase> cases = LockCases();
    cases.push_back({"access_type", true, {}, [](auto& h, bool, bool p, Handler d) { h.setAccessType(1, p, d); }});
    for (const LockCase& c : cases) {
      SCOPED_TRACE(c.field);
      std::optional<Error> error;
      c.set(*f.helper, true, true, [&](std::optional<Error> e) { error = std::move(e); });
      platform::dispatch::MainRunLoop::runUntil([&] { return error.has_value(); });
      ASSERT_TRUE(error);
      EXPECT_EQ(error->domain(), "Meeting space ID missing.");
      EXPECT_EQ(error->code(), -1);
    }
    EXPECT_TRUE(f.space->requests.empty());
    EXPECT_TRUE(f.reporter->types.empty());
    // A null handler is allowed.
    f.helper->setChatLockOn(true, false, nullptr);
  }
}

TEST(WDFCallSettingsHelperTest, AnswerAfterTheHelperIsGoneStillReachesTheHandlerWithoutAnImpression) {
  CallSettingsFixture f;
  bool handled = false;
  f.helper->setChatLockOn(false, true, [&](std::optional<Error> e) { handled = !e; });
  f.helper.reset();
  f.space->succeed(0, CallSettingsFixture::answer(f.sent(0)));
  EXPECT_TRUE(handled);
  EXPECT_TRUE(f.reporter->types.empty());
}

}  // namespace
