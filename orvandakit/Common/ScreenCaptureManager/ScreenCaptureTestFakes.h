#pragma once

// Recording fakes for the screen capture tests: the meeting and its
// captures, the screen-sharing service, mute state, timers and impressions.
// Every fake appends what it is asked to one shared journal, so tests can
// check the order of effects across objects.

#include <memory>
#include <string>
#include <vector>

#include "app/PubSub/PSObject.h"
#include "orvandakit/Common/ScreenCaptureManager/ScreenCaptureNeighbours.h"
#include "orvandakit/Services/ImpressionService/ImpressionService.h"
#include "orvandakit/Services/InCall/testing/InCallFakes.h"
#include "orvandakit/Services/TimerService/TimerService.h"

namespace screen_capture_test {

using Journal = std::vector<std::string>;

class FakeCamera : public BOJVideoCapture {
 public:
  bool muted() const override { return muted_; }
  void setMuted(bool muted) override { muted_ = muted; }

 private:
  bool muted_ = false;
};

// A video capture that takes frames (the screen capture's role in the
// receiver tests).
class FrameSinkCapture : public BOJVideoCapture, public screen_capture_deps::FrameInputVideoCapture {
 public:
  bool muted() const override { return false; }
  void setMuted(bool) override {}
  bool isRunning() const override { return running; }
  void provideImageBufferFrame(const PixelBufferRef& buffer) override { frames.push_back(buffer); }
  bool running = true;
  std::vector<PixelBufferRef> frames;
};

class FakeAudioCapture : public BOJAudioCapture, public screen_capture_deps::ScreenshareAudioInput, public PSObject {
 public:
  bool muted() const override { return false; }
  void setMuted(bool) override {}
  void setScreenshareAudioEnabled(bool enabled) override { screenshareAudioEnabled = enabled; }
  void provideScreenshareAudio(uint64_t numChannels, uint64_t numSamples, double sampleRate, double,
                               const std::vector<uint8_t>& data) override {
    chunks.push_back({numChannels, numSamples, sampleRate, data});
  }
  struct Chunk {
    uint64_t numChannels, numSamples;
    double sampleRate;
    std::vector<uint8_t> data;
  };
  bool screenshareAudioEnabled = false;
  std::vector<Chunk> chunks;
};

class FakePresentationHelper : public PresentationHelper {
 public:
  explicit FakePresentationHelper(Journal* journal) : journal_(journal) {}
  void startPresenting(Completion completion) override {
    journal_->push_back("startPresenting");
    startCompletion = std::move(completion);
  }
  void stopPresenting(Completion) override { journal_->push_back("stopPresenting"); }
  Completion startCompletion;

 private:
  Journal* journal_;
};

class RecordingMeeting : public in_call_testing::FakeMeeting {
 public:
  explicit RecordingMeeting(Journal* journal)
      : journal_(journal), presentationHelper(std::make_shared<FakePresentationHelper>(journal)) {}
  std::shared_ptr<BOJAudioCapture> audioCapture() const override { return audio; }
  std::shared_ptr<BOJVideoCapture> videoCapture() const override { return video; }
  void setVideoCapture(std::shared_ptr<BOJVideoCapture> capture) override {
    journal_->push_back(std::dynamic_pointer_cast<FakeCamera>(capture) ? "setVideoCapture camera"
                                                                       : "setVideoCapture screen");
    video = std::move(capture);
  }
  void prepareAudioScreenshare() override { journal_->push_back("prepareAudioScreenshare"); }
  std::shared_ptr<PresentationHelper> makePresentationHelper() override { return presentationHelper; }

  std::shared_ptr<BOJVideoCapture> video;
  std::shared_ptr<FakeAudioCapture> audio = std::make_shared<FakeAudioCapture>();
  std::shared_ptr<FakePresentationHelper> presentationHelper;

 private:
  Journal* journal_;
};

class FakeMuteState : public screen_capture_deps::ScreenSharingMuteState {
 public:
  explicit FakeMuteState(Journal* journal) : journal_(journal) {}
  void setIsSharingScreen(bool sharing) override {
    journal_->push_back(std::string("isSharingScreen ") + (sharing ? "true" : "false"));
  }

 private:
  Journal* journal_;
};

// Keeps the state and announces each change, as the real service does
// through the shared defaults.
class FakeScreenSharingService : public screen_capture_deps::ScreenSharingService, public PSObject {
 public:
  ScreenSharingState screenSharingState() const override { return state; }
  void setScreenSharingState(ScreenSharingState newState) override {
    const auto old = state;
    state = newState;
    publishEvent(std::make_shared<screen_capture_deps::ScreenSharingStateChangedEvent>(old, newState));
  }
  ScreenSharingEndCause screenSharingEndCause() const override { return cause; }
  void setScreenSharingEndCause(ScreenSharingEndCause newCause) override { cause = newCause; }
  std::string ipcPortName() const override { return "IPCBroadcastPortName"; }
  std::string appGroupName() const override { return "group.test"; }
  bool isExtensionHeartbeatRecent() const override { return heartbeatRecent; }
  double heartbeatCheckInterval() const override { return 2.0; }
  void setAudioTargetSampleRate(double rate) override { audioTargetSampleRate = rate; }
  screen_capture_deps::ScreenSharingDeviceMemoryClass deviceMemoryClass() const override { return memoryClass; }

  ScreenSharingState state = ScreenSharingState::inactive;
  ScreenSharingEndCause cause = ScreenSharingEndCause::unknown;
  bool heartbeatRecent = true;
  double audioTargetSampleRate = 0;
  screen_capture_deps::ScreenSharingDeviceMemoryClass memoryClass = screen_capture_deps::ScreenSharingDeviceMemoryClass::medium;
};

class FakeTimer : public TimerProtocol {
 public:
  FakeTimer(double interval, bool repeats, TimerService::Block block)
      : interval(interval), repeats(repeats), block_(std::move(block)) {}
  platform::dispatch::TimePoint fireDate() const override { return {}; }
  void setFireDate(platform::dispatch::TimePoint) override {}
  bool isValid() const override { return valid; }
  void invalidate() override { valid = false; }
  void fire() override {
    if (valid) block_(*this);
  }
  double interval;
  bool repeats;
  bool valid = true;

 private:
  TimerService::Block block_;
};

class FakeTimerService : public TimerService {
 public:
  std::shared_ptr<TimerProtocol> scheduledTimer(double interval, bool repeats, Block block) override {
    timers.push_back(std::make_shared<FakeTimer>(interval, repeats, std::move(block)));
    return timers.back();
  }
  std::shared_ptr<TimerProtocol> scheduledTimer(double interval, bool repeats, const platform::dispatch::RunLoopMode&,
                                                Block block) override {
    return scheduledTimer(interval, repeats, std::move(block));
  }
  std::vector<std::shared_ptr<FakeTimer>> timers;
};

class RecordingImpressions : public ImpressionReporter {
 public:
  void reportImpression(int32_t impression) override { codes.push_back(impression); }
  std::vector<int32_t> codes;
};

}  // namespace screen_capture_test
