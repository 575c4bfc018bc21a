#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/PubSub/PSObject.h"
#include "platform/dispatch/MainRunLoop.h"
#include "tolvaneskit/Analytics/Capture/BOJAudioCaptureEvents.h"
#include "tolvaneskit/Analytics/Capture/BOJWeakKeyTable.h"

namespace {

class StubAudioCapture : public BOJAudioCapture {
 public:
  bool muted() const override { return false; }
  void setMuted(bool) override {}
};

TEST(BOJAudioCaptureEventsTest, EventsNameTheirCaptureWeaklyAndReachSuperclassSubscribers) {
  auto capture = std::make_shared<StubAudioCapture>();
  auto state = BOJAudioCaptureEvent::eventWithAudioCapture<BOJAudioCaptureStateChangedEvent>(capture);
  state->setRunning(true);
  auto rate = BOJAudioCaptureEvent::eventWithAudioCapture<BOJAudioCaptureScreenshareSampleRateChangedEvent>(capture);
  rate->setSampleRate(48000);

  PSObject publisher;
  auto subscriber = std::make_shared<PSObject>();
  std::vector<std::string> seen;
  publisher.addSubscriber<BOJAudioCaptureEvent>(subscriber, [&](PSObject&, const BOJAudioCaptureEvent& e) {
    seen.push_back(e.eventClass().name);
  });
  publisher.publishEvent(state);
  publisher.publishEvent(rate);
  platform::dispatch::MainRunLoop::runUntilIdle();
  EXPECT_EQ(seen, (std::vector<std::string>{"BOJAudioCaptureStateChangedEvent",
                                            "BOJAudioCaptureScreenshareSampleRateChangedEvent"}));
  EXPECT_TRUE(state->isRunning());
  EXPECT_EQ(rate->sampleRate(), 48000u);
  EXPECT_EQ(state->audioCapture(), capture);

  capture.reset();
  EXPECT_EQ(state->audioCapture(), nullptr);
}

TEST(BOJWeakKeyTableTest, EmptyCountsOnlyLiveKeys) {
  BOJWeakKeyTable<int, std::string> table;
  EXPECT_TRUE(table.isEmpty());
  auto key = std::make_shared<int>(1);
  table.setObject("observer", key);
  EXPECT_FALSE(table.isEmpty());
  EXPECT_EQ(table.objectForKey(key), "observer");
  table.removeObjectForKey(key);
  EXPECT_TRUE(table.isEmpty());

  auto gone = std::make_shared<int>(2);
  table.setObject("observer", gone);
  gone.reset();
  EXPECT_TRUE(table.isEmpty());
}

}  // namespace
