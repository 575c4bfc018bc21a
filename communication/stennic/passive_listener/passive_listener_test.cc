#include "communication/stennic/passive_listener/passive_listener.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "communication/stennic/newapi/connection/fake_media_connection.h"
#include "platform/rtc/testing/LogCapture.h"
#include "platform/rtc/testing/ManualTaskQueue.h"

namespace stennic {
namespace {

using std::chrono::milliseconds;

// A media connection that records every latency it is given, and when.
class PassiveListenerTestConnection : public FakeMediaConnection {
 public:
  struct Applied {
    int64_t at_ms;
    double seconds;
  };

  PassiveListenerTestConnection(platform::rtc::ManualTaskQueue* queue, std::string id,
                                std::optional<double> reported = std::nullopt)
      : queue_(queue), latency_(reported) {
    set_signaling_connection_id(id);
  }
  ~PassiveListenerTestConnection() override = default;

  bool SetPlayoutLatency(double seconds) override {
    ++attempts;
    if (!accept) return false;
    latency_ = seconds;
    applied.push_back({NowMs(), seconds});
    return true;
  }
  std::optional<double> playout_latency() const override { return latency_; }

  int64_t NowMs() const {
    return std::chrono::duration_cast<milliseconds>(queue_->clock().now().time_since_epoch()).count();
  }

  bool accept = true;
  int attempts = 0;
  std::vector<Applied> applied;

 private:
  platform::rtc::ManualTaskQueue* queue_;
  std::optional<double> latency_;
};

class PassiveListenerTest : public ::testing::Test {
 public:  // the case tables drive the fixture
  PassiveListenerTest() {
    OnQueue([&] { listener_ = std::make_unique<PassiveListener>(); });
  }
  ~PassiveListenerTest() override {
    OnQueue([&] { listener_.reset(); });
  }

  // Runs |fn| on the listener's queue, as the signalling thread would.
  void OnQueue(std::function<void()> fn) {
    queue_.PostTask([fn = std::move(fn)] { fn(); });
    queue_.runUntilIdle();
  }
  void SetPassive(bool passive) {
    OnQueue([&] { listener_->SetPassive(passive); });
  }
  void SetSession(MediaConnectionInterface* connection) {
    OnQueue([&] { listener_->SetSession(connection); });
  }
  void Advance(int64_t ms) { queue_.advance(milliseconds(ms)); }
  int64_t NowMs() const { return conn_.NowMs(); }

  platform::rtc::ManualTaskQueue queue_;
  platform::rtc::LogCapture log_{rtc::LS_WARNING};
  PassiveListenerTestConnection conn_{&queue_, "session-A"};
  std::unique_ptr<PassiveListener> listener_;
};

// A full walk each way: 19 steps, the first after the switch delay, then one
// per interval, 0.05 s apart, the last one clamped to the bound.
TEST_F(PassiveListenerTest, WalksToEachBoundInNineteenSteps) {
  SetSession(&conn_);
  Advance(5000);  // the sync step finds the active bound reached
  ASSERT_EQ(conn_.applied.size(), 1u);
  EXPECT_DOUBLE_EQ(conn_.applied[0].seconds, 0.08);

  const struct {
    const char* name;
    bool passive;
    int64_t first_ms, interval_ms, last_ms;
    double start, end;
    const char* enabled_line;
    const char* finish_line;
  } walks[] = {
      {"to passive", true, 1100, 500, 10100, 0.08, 1.0, "Passive listener mode is enabled.",
       "Finish transition to passive listener mode."},
      {"back to active", false, 400, 300, 5800, 1.0, 0.08, "Active listener mode is enabled.",
       "Finish transition to active listener mode."},
  };
  for (const auto& w : walks) {
    SCOPED_TRACE(w.name);
    conn_.applied.clear();
    log_.Clear();
    const int64_t start_ms = NowMs();
    SetPassive(w.passive);
    Advance(20'000);

    ASSERT_EQ(conn_.applied.size(), 19u);
    const double step = w.passive ? 0.05 : -0.05;
    for (size_t i = 0; i < 19; ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(conn_.applied[i].at_ms - start_ms, w.first_ms + static_cast<int64_t>(i) * w.interval_ms);
      const double want = i == 18 ? w.end : w.start + step * static_cast<double>(i + 1);
      EXPECT_NEAR(conn_.applied[i].seconds, want, 1e-9);
    }
    EXPECT_EQ(conn_.applied.back().at_ms - start_ms, w.last_ms);
    EXPECT_DOUBLE_EQ(conn_.applied.back().seconds, w.end);
    EXPECT_DOUBLE_EQ(listener_->current_latency_seconds(), w.end);
    EXPECT_EQ(log_.Count(w.enabled_line), 1);
    EXPECT_EQ(log_.Count(w.finish_line), 1);
    EXPECT_EQ(queue_.clock().pendingTimers(), 0u) << "the walk rests at its bound";
  }
}

// A switch cancels the walk under way; the new one starts from where the
// old one stopped.
TEST_F(PassiveListenerTest, SwitchesCancelTheWalkUnderWay) {
  const struct {
    const char* name;
    std::function<void(PassiveListenerTest&)> run;
    std::vector<double> want;
  } cases[] = {
      {"mute and unmute within the passive delay never raises the latency",
       [](PassiveListenerTest& t) {
         t.SetPassive(true);
         t.Advance(1000);
         t.SetPassive(false);
         t.Advance(10'000);
       },
       {0.08}},
      {"a second mute schedules no second walk",
       [](PassiveListenerTest& t) {
         t.SetPassive(true);
         t.Advance(600);
         t.SetPassive(true);
         t.Advance(1000);  // steps due 1100 and 1600 after the first mute
       },
       {0.13, 0.18}},
      {"unmuting mid-walk turns back from the current latency",
       [](PassiveListenerTest& t) {
         t.SetPassive(true);
         t.Advance(1100 + 500);  // 0.13, 0.18
         t.SetPassive(false);
         t.Advance(10'000);
       },
       {0.13, 0.18, 0.13, 0.08}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OnQueue([&] { listener_ = std::make_unique<PassiveListener>(); });
    PassiveListenerTestConnection conn(&queue_, "s");
    SetSession(&conn);
    Advance(5000);
    conn.applied.clear();
    c.run(*this);
    ASSERT_EQ(conn.applied.size(), c.want.size());
    for (size_t i = 0; i < c.want.size(); ++i) EXPECT_NEAR(conn.applied[i].seconds, c.want[i], 1e-9) << i;
    OnQueue([&] { listener_->SetSession(nullptr); });
  }
}

// A new connection waits the sync delay, then goes on from the latency it
// reports (or the active latency when it reports none); the old connection
// hears nothing more.
TEST_F(PassiveListenerTest, NewConnectionContinuesFromItsLatency) {
  const struct {
    const char* name;
    std::optional<double> reported;
    double want_first;
  } cases[] = {
      {"reports a latency", 0.5, 0.55},
      {"reports none", std::nullopt, 0.13},
      {"reports nonsense", std::nan(""), 0.13},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OnQueue([&] { listener_ = std::make_unique<PassiveListener>(); });
    PassiveListenerTestConnection old_conn(&queue_, "old");
    SetSession(&old_conn);
    SetPassive(true);
    Advance(1100);
    ASSERT_EQ(old_conn.applied.size(), 1u);

    PassiveListenerTestConnection new_conn(&queue_, "new", c.reported);
    log_.Clear();
    SetSession(&new_conn);
    EXPECT_TRUE(log_.Contains("Synced with session: new"));
    const int64_t synced_ms = NowMs();
    Advance(4999);
    EXPECT_TRUE(new_conn.applied.empty());
    Advance(1);
    ASSERT_EQ(new_conn.applied.size(), 1u);
    EXPECT_EQ(new_conn.applied[0].at_ms - synced_ms, 5000);
    EXPECT_NEAR(new_conn.applied[0].seconds, c.want_first, 1e-9);
    Advance(500);
    EXPECT_EQ(new_conn.applied.size(), 2u) << "the walk goes on towards passive";
    EXPECT_EQ(old_conn.applied.size(), 1u);
    OnQueue([&] { listener_->SetSession(nullptr); });
  }
}

// A refusing connection, or none, keeps the latency and retries each step.
TEST_F(PassiveListenerTest, RefusalsRetryAtTheStepInterval) {
  conn_.accept = false;
  SetSession(&conn_);
  SetPassive(true);
  Advance(1100 + 3 * 500);
  EXPECT_EQ(conn_.attempts, 4);
  EXPECT_DOUBLE_EQ(listener_->current_latency_seconds(), 0.08);

  conn_.accept = true;
  Advance(500);
  ASSERT_EQ(conn_.applied.size(), 1u);
  EXPECT_NEAR(conn_.applied[0].seconds, 0.13, 1e-9);

  SetSession(nullptr);
  SetPassive(false);
  Advance(3000);
  EXPECT_GT(queue_.clock().pendingTimers(), 0u) << "without a connection the walk keeps trying";
  EXPECT_NEAR(listener_->current_latency_seconds(), 0.13, 1e-9);
}

TEST_F(PassiveListenerTest, FollowsTheLocalMuteSignalAndStopsWhenDestroyed) {
  sigslot::signal2<MediaSourceInterface*, bool> mute_signal;
  OnQueue([&] { mute_signal.connect(listener_.get(), &PassiveListener::OnLocalAudioMuteStateChanged); });
  SetSession(&conn_);
  OnQueue([&] { mute_signal(nullptr, true); });
  EXPECT_TRUE(listener_->passive());
  Advance(1100);
  EXPECT_EQ(conn_.applied.size(), 1u);

  OnQueue([&] { listener_.reset(); });
  Advance(10'000);
  EXPECT_EQ(conn_.applied.size(), 1u);
}

TEST(PassiveListenerDeathTest, RefusesABadConfiguration) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const struct {
    const char* name;
    std::function<void(PassiveListener::Config&)> spoil;
  } cases[] = {
      {"negative step", [](auto& c) { c.latency_delta_step_seconds = -0.01; }},
      {"no passive latency", [](auto& c) { c.passive_mode_latency_seconds = 0.0; }},
      {"negative active latency", [](auto& c) { c.active_mode_latency_seconds = -0.1; }},
      {"passive latency of ten seconds", [](auto& c) { c.passive_mode_latency_seconds = 10.0; }},
      {"active not below passive", [](auto& c) { c.active_mode_latency_seconds = 1.0; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PassiveListener::Config config;
    c.spoil(config);
    EXPECT_DEATH(
        {
          platform::rtc::ManualTaskQueue queue;
          queue.PostTask([&] { PassiveListener listener(config); });
          queue.runUntilIdle();
        },
        "Check failed");
  }
}

}  // namespace
}  // namespace stennic
