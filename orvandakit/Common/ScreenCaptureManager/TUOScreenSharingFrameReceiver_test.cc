#include "orvandakit/Common/ScreenCaptureManager/TUOScreenSharingFrameReceiver.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>

#include "orvandakit/Common/ScreenCaptureManager/ScreenCaptureTestFakes.h"
#include "orvandakit/Common/ScreenSharing/TUOPixelBufferSerialization.h"
#include "orvandakit/Common/ScreenSharing/TUOScreenAudioData.h"
#include "orvandakit/Services/IPCManager/IPCTestSupport.h"
#include "platform/dispatch/Clock.h"
#include "platform/dispatch/MainRunLoop.h"

namespace {

using namespace screen_capture_test;
using platform::dispatch::MainRunLoop;

std::vector<uint8_t> frame(double timestamp, uint32_t orientation = 1, uint32_t format = kPixelFormat420f) {
  auto buffer = PixelBuffer::create(format, 4, 2, {{4, 2, 4}, {2, 1, 4}});
  std::memset(buffer->planeData(0), 200, buffer->planeSize(0));
  std::memset(buffer->planeData(1), 128, buffer->planeSize(1));
  return *TUOPixelBufferSerialization::dataForBiplanarPixelBuffer(*buffer, orientation, timestamp);
}

class RecordingDelegate : public TUOScreenSharingFrameReceiverDelegate {
 public:
  void frameReceiverDidStartSharing(TUOScreenSharingFrameReceiver&) override { events.push_back("start"); }
  void frameReceiverDidEndSharing(TUOScreenSharingFrameReceiver&) override { events.push_back("end"); }
  void frameReceiverDidChangeSampleRate(TUOScreenSharingFrameReceiver&, uint64_t rate) override {
    events.push_back("rate " + std::to_string(rate));
  }
  std::vector<std::string> events;
};

class FrameReceiverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    receiver->setDelegate(delegate);
    receiver->setScreenSharingActive(true);
    receiver->screenSharingStarted(capture, audio);
  }
  void TearDown() override { MainRunLoop::runUntilIdle(); }

  void send(const char* name, const std::vector<uint8_t>& payload) {
    if (!sender) sender = TUOSharedIPCSender::connect(directory.path(), "group.test", "Port");
    ASSERT_TRUE(sender);
    ASSERT_TRUE(sender->send(name, payload));
  }

  ipc_test::TemporarySocketDirectory directory;
  ipc_test::LogLines logs;
  std::shared_ptr<TUOSharedIPCManager> ipc = std::make_shared<TUOSharedIPCManager>(directory.path());
  std::shared_ptr<TUOScreenSharingFrameReceiver> receiver =
      TUOScreenSharingFrameReceiver::initIPC("Port", "group.test", ipc);
  std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
  std::shared_ptr<FrameSinkCapture> capture = std::make_shared<FrameSinkCapture>();
  std::shared_ptr<FakeAudioCapture> audio = std::make_shared<FakeAudioCapture>();
  std::unique_ptr<TUOSharedIPCSender> sender;
};

TEST_F(FrameReceiverTest, HostileFramesOverTheSocketAreDroppedWithOneLogLineEach) {
  ASSERT_TRUE(receiver->ipcInitialized());
  auto good = frame(1.0);
  auto withU64 = [&](size_t offset, uint64_t value) {
    auto b = good;
    for (int i = 0; i < 8; ++i) b[offset + i] = static_cast<uint8_t>(value >> (8 * i));
    return b;
  };
  const std::vector<std::vector<uint8_t>> hostile = {
      {},
      std::vector<uint8_t>(good.begin(), good.begin() + 79),
      withU64(16, 1),                    // one plane
      withU64(40, 100000),               // side far over the cap
      withU64(24, uint64_t{1} << 63),    // row bytes that overflow
      withU64(72, uint64_t{1} << 40),    // plane length past the end
      std::vector<uint8_t>(4096, 0xEE),  // noise
  };
  for (const auto& payload : hostile) send(kIPCBroadcastVideoSampleMessageName, payload);
  send(kIPCBroadcastVideoSampleMessageName, good);
  ASSERT_TRUE(MainRunLoop::runUntil([&] { return capture->frames.size() == 1; }));
  EXPECT_EQ(logs.countContaining("Failed to deserialize data into pixel buffer."), hostile.size());
  size_t frameErrors = 0;
  for (const auto& line : logs.all()) frameErrors += line.find("TUOPixelBufferSerialization") != std::string::npos;
  EXPECT_EQ(frameErrors, 0u);
}

TEST_F(FrameReceiverTest, FramesAreConvertedFittedAndTurnedUpright) {
  struct Case {
    uint32_t orientation;
    uint32_t format;
    uint32_t expectedFormat;
    size_t width, height;
  };
  const Case cases[] = {
      {1, kPixelFormat420f, kPixelFormatBGRA, 1280, 640},
      {6, kPixelFormat420f, kPixelFormatBGRA, 640, 1280},
      {8, kPixelFormat420f, kPixelFormatBGRA, 640, 1280},
      {3, kPixelFormat420f, kPixelFormatBGRA, 1280, 640},
      // Video range cannot be converted: the decoded frame goes on as it is.
      {1, kPixelFormat420v, kPixelFormat420v, 4, 2},
  };
  double t = 1;
  for (const auto& c : cases) {
    receiver->receivedVideoSampleData(frame(t++, c.orientation, c.format));
    ASSERT_FALSE(capture->frames.empty());
    const auto& out = capture->frames.back();
    EXPECT_EQ(out->pixelFormat(), c.expectedFormat) << c.orientation;
    EXPECT_EQ(out->width(), c.width) << c.orientation;
    EXPECT_EQ(out->height(), c.height) << c.orientation;
  }
  EXPECT_EQ(capture->frames.size(), std::size(cases));
}

TEST_F(FrameReceiverTest, FramesNeedARunningCaptureAndAreOrderedByCaptureTime) {
  receiver->receivedVideoSampleData(frame(5.0));
  receiver->receivedVideoSampleData(frame(4.0));
  EXPECT_EQ(capture->frames.size(), 1u);
  EXPECT_EQ(logs.countContaining("Frame received out of order. Dropping frame."), 1u);
  receiver->receivedVideoSampleData(frame(5.0));
  EXPECT_EQ(capture->frames.size(), 2u);

  capture->running = false;
  receiver->receivedVideoSampleData(frame(6.0));
  EXPECT_EQ(logs.countContaining("Invalid video capture or not running."), 1u);
  receiver->cleanUpVideoCapture();
  receiver->receivedVideoSampleData(frame(7.0));
  EXPECT_EQ(capture->frames.size(), 2u);
}

TEST_F(FrameReceiverTest, InactiveSharingKeepsTheFrameWithoutProvidingIt) {
  receiver->setScreenSharingActive(false);
  receiver->receivedVideoSampleData(frame(2.0, 6));
  EXPECT_TRUE(capture->frames.empty());
  EXPECT_EQ(logs.countContaining("Screen sharing inactive, dropping frame."), 1u);
  auto last = receiver->lastPixelBuffer();
  ASSERT_TRUE(last);
  EXPECT_EQ(last->timestamp, 2.0);
  EXPECT_EQ(last->orientation, 6u);
  EXPECT_EQ(last->pixelBuffer->width(), 640u);
}

// The extension's capture times and the app's media time are different
// clocks: re-providing the last frame must not move the order check, or
// every later frame would be dropped and the share would freeze.
TEST_F(FrameReceiverTest, RepeatsTheLastFrameAfterHalfASecondWithoutMovingTheOrder) {
  platform::dispatch::ScopedManualClock clock;
  clock->advance(std::chrono::seconds(100));
  receiver->receivedVideoSampleData(frame(0.001));
  ASSERT_EQ(capture->frames.size(), 1u);

  clock->advance(std::chrono::milliseconds(500));
  receiver->provideLastFrameAgainIfNeeded();
  EXPECT_EQ(capture->frames.size(), 1u);

  clock->advance(std::chrono::milliseconds(1));
  receiver->provideLastFrameAgainIfNeeded();
  ASSERT_EQ(capture->frames.size(), 2u);
  EXPECT_EQ(capture->frames[1], capture->frames[0]);
  EXPECT_EQ(logs.countContaining("Providing last frame again."), 1u);
  receiver->provideLastFrameAgainIfNeeded();
  EXPECT_EQ(capture->frames.size(), 2u);

  receiver->receivedVideoSampleData(frame(0.002));
  EXPECT_EQ(capture->frames.size(), 3u);
  EXPECT_EQ(logs.countContaining("out of order"), 0u);
}

TEST_F(FrameReceiverTest, MessagesDriveTheDelegateAndTheScreenAudio) {
  ASSERT_TRUE(audio->screenshareAudioEnabled);
  send(kIPCBroadcastStartedMessageName, {});
  ASSERT_TRUE(MainRunLoop::runUntil([&] { return !delegate->events.empty(); }));
  EXPECT_EQ(logs.countContaining("SharedIPCManager.addSubscriber sharingStarted."), 1u);

  std::unique_ptr<Error> error;
  send(kIPCBroadcastAudioSampleMessageName,
       TUOScreenAudioData({1, 0, 2, 0, 3, 0}, 1, 48000, 9.0).serializedDataWithError(&error));
  send(kIPCBroadcastAudioSampleMessageName, {1, 2, 3});
  ASSERT_TRUE(MainRunLoop::runUntil([&] { return audio->chunks.size() == 1 &&
                                                 logs.countContaining("Failed creating screen audio data") == 1; }));
  EXPECT_EQ(audio->chunks[0].numSamples, 3u);
  EXPECT_EQ(audio->chunks[0].sampleRate, 48000.0);

  auto rate = BOJAudioCaptureScreenshareSampleRateChangedEvent::eventWithAudioCapture<
      BOJAudioCaptureScreenshareSampleRateChangedEvent>(audio);
  rate->setSampleRate(44100);
  audio->publishEvent(rate);
  MainRunLoop::runUntilIdle();

  send(kIPCBroadcastFinishedMessageName, {});
  ASSERT_TRUE(MainRunLoop::runUntil([&] { return delegate->events.size() == 3; }));
  EXPECT_EQ(delegate->events, (std::vector<std::string>{"start", "rate 44100", "end"}));
  EXPECT_FALSE(audio->screenshareAudioEnabled);
  EXPECT_FALSE(receiver->videoCapture());
}

TEST(FrameReceiverSetUpTest, AFailedSubscriptionLeavesTheReceiverUninitialised) {
  ipc_test::TemporarySocketDirectory directory;
  ipc_test::LogLines logs;
  auto ipc = std::make_shared<TUOSharedIPCManager>(directory.path());
  auto receiver = TUOScreenSharingFrameReceiver::initIPC("not/plain", "group.test", ipc);
  ASSERT_TRUE(receiver);
  EXPECT_FALSE(receiver->ipcInitialized());
  EXPECT_EQ(logs.countContaining("SharedIPCManager.addSubscriber failed: error:"), 1u);
}

}  // namespace
