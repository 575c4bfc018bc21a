#include <gtest/gtest.h>

#include <chrono>

#include "platform/dispatch/Clock.h"
#include "platform/dispatch/DispatchQueue.h"
#include "platform/dispatch/MainRunLoop.h"
#include "qem/Libraries/Async/Channel/QEMDispatchSourceTimer.h"

using namespace std::chrono_literals;
using platform::dispatch::DispatchQueue;
using platform::dispatch::MainRunLoop;
using platform::dispatch::ScopedManualClock;

namespace {

class QEMDispatchSourceTimerTest : public ::testing::Test {
 protected:
  void advance(platform::dispatch::Duration by) {
    clock_->advance(by);
    MainRunLoop::runUntilIdle();
  }
  ScopedManualClock clock_;
  int fired_ = 0;
};

TEST_F(QEMDispatchSourceTimerTest, OneShotFiresOnceAndRequestsWithinTheIntervalShareIt) {
  auto timer = QEMDispatchSourceTimer::initWithInterval(0.5, false, DispatchQueue::main(), [this] { ++fired_; });
  EXPECT_EQ(timer->state(), QEMDispatchSourceTimer::Stopped);
  timer->start();
  advance(300ms);
  timer->start();  // pending: does nothing
  advance(199ms);
  EXPECT_EQ(fired_, 0);
  advance(1ms);
  EXPECT_EQ(fired_, 1);
  EXPECT_EQ(timer->state(), QEMDispatchSourceTimer::Stopped);
  advance(5s);
  EXPECT_EQ(fired_, 1);

  // Started again, it fires once more after a full interval.
  timer->start();
  advance(499ms);
  EXPECT_EQ(fired_, 1);
  advance(1ms);
  EXPECT_EQ(fired_, 2);
}

TEST_F(QEMDispatchSourceTimerTest, OneShotRunsOnceEvenWhenTheClockJumpsSeveralIntervals) {
  auto timer = QEMDispatchSourceTimer::scheduledTimerWithInterval(0.5, false, DispatchQueue::main(), [this] { ++fired_; });
  advance(3s);
  EXPECT_EQ(fired_, 1);
}

TEST_F(QEMDispatchSourceTimerTest, RepeatingTimerFiresEveryIntervalUntilStopped) {
  auto timer = QEMDispatchSourceTimer::scheduledTimerWithInterval(1.0, true, DispatchQueue::main(), [this] { ++fired_; });
  EXPECT_TRUE(timer->isRunning());
  for (int i = 0; i < 3; ++i) advance(1s);
  EXPECT_EQ(fired_, 3);
  timer->stop();
  timer->stop();
  advance(5s);
  EXPECT_EQ(fired_, 3);
  timer->start();
  advance(1s);
  EXPECT_EQ(fired_, 4);
}

TEST_F(QEMDispatchSourceTimerTest, ToleranceDefaultsAndReleasedTimersNeverFire) {
  {
    auto timer = QEMDispatchSourceTimer::initWithInterval(1.0, true, nullptr, nullptr);
    EXPECT_DOUBLE_EQ(timer->tolerance(), 0.1);
    timer->setTolerance(0.25);
    EXPECT_DOUBLE_EQ(timer->tolerance(), 0.25);
  }
  {
    auto timer = QEMDispatchSourceTimer::scheduledTimerWithInterval(1.0, true, DispatchQueue::main(), [this] { ++fired_; });
  }
  advance(2s);
  EXPECT_EQ(fired_, 0);
}

}  // namespace
