#include "communication/stennic/composite_renderer/composite_renderer.h"

#include <api/video/i420_buffer.h>
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "platform/rtc/testing/LogCapture.h"

namespace stennic {
namespace {

// A frame whose packets name |csrcs| (first packet first).
webrtc::VideoFrame CompositeTestFrame(std::vector<std::vector<uint32_t>> csrcs) {
  webrtc::RtpPacketInfos::vector_type infos;
  for (auto& list : csrcs) infos.emplace_back(1234, std::move(list), 0, webrtc::Timestamp::Millis(0));
  return webrtc::VideoFrame::Builder()
      .set_video_frame_buffer(webrtc::I420Buffer::Create(2, 2))
      .set_packet_infos(webrtc::RtpPacketInfos(std::move(infos)))
      .build();
}

class CountingRenderer : public rtc::VideoSinkInterface<webrtc::VideoFrame> {
 public:
  void OnFrame(const webrtc::VideoFrame&) override {
    ++frames;
    if (cleared) ++frames_after_clear;
  }
  std::atomic<int> frames{0};
  std::atomic<int> frames_after_clear{0};
  std::atomic<bool> cleared{false};
};

TEST(CompositeRendererTest, FramesReachTheRendererOfTheirFirstCsrc) {
  CompositeRenderer composite;
  CountingRenderer a, b, zero;
  platform::rtc::LogCapture log;
  EXPECT_TRUE(composite.SetRenderer("12345", &a));
  EXPECT_TRUE(composite.SetRenderer("12345", &a));
  EXPECT_EQ(log.Count("Set renderer for participant_id: 12345"), 1) << "the same renderer again changes nothing";
  composite.SetRenderer("12345", &b);
  const std::vector<std::string> lines = log.lines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_NE(lines[1].find("Cleared renderer for participant_id: 12345"), std::string::npos);
  EXPECT_NE(lines[2].find("Set renderer for participant_id: 12345"), std::string::npos);
  composite.SetRenderer("0", &zero);

  composite.OnFrame(CompositeTestFrame({{12345, 7}}));
  composite.OnFrame(CompositeTestFrame({{12345}, {0}}));
  composite.OnFrame(CompositeTestFrame({{0, 12345}}));
  // Dropped: no packet information, no CSRC in the first packet, nobody registered.
  composite.OnFrame(CompositeTestFrame({}));
  composite.OnFrame(CompositeTestFrame({{}, {12345}}));
  composite.OnFrame(CompositeTestFrame({{777}}));
  EXPECT_EQ(a.frames, 0);
  EXPECT_EQ(b.frames, 2);
  EXPECT_EQ(zero.frames, 1);

  log.Clear();
  composite.SetRenderer("54321", nullptr);
  EXPECT_TRUE(log.lines().empty()) << "clearing an unknown id logs nothing";
  composite.SetRenderer("12345", nullptr);
  EXPECT_TRUE(log.Contains("Cleared renderer for participant_id: 12345"));
  EXPECT_FALSE(log.Contains("Set renderer"));
  composite.OnFrame(CompositeTestFrame({{12345}}));
  EXPECT_EQ(b.frames, 2);
}

// Frames arrive on the decode thread while the viewer adds and clears
// renderers on its own: the map must not be torn, and a cleared renderer gets
// no frame once SetRenderer has returned (its owner may then delete it).
TEST(CompositeRendererTest, RenderersChangeWhileTheDecodeThreadDeliversFrames) {
  CompositeRenderer composite;
  constexpr uint32_t kParticipants = 8;
  constexpr int kRounds = 400;
  std::vector<std::unique_ptr<CountingRenderer>> renderers;
  std::atomic<bool> stop{false};
  std::thread decode([&] {
    std::vector<webrtc::VideoFrame> frames;
    for (uint32_t id = 0; id < kParticipants; ++id) frames.push_back(CompositeTestFrame({{id}}));
    while (!stop) {
      for (const webrtc::VideoFrame& frame : frames) composite.OnFrame(frame);
    }
  });
  std::vector<CountingRenderer*> current(kParticipants, nullptr);
  for (int round = 0; round < kRounds; ++round) {
    for (uint32_t id = 0; id < kParticipants; ++id) {
      renderers.push_back(std::make_unique<CountingRenderer>());
      composite.SetRenderer(std::to_string(id), renderers.back().get());
      if (current[id]) current[id]->cleared = true;  // replaced
      current[id] = renderers.back().get();
    }
    for (uint32_t id = 0; id < kParticipants; id += 2) {
      composite.SetRenderer(std::to_string(id), nullptr);
      current[id]->cleared = true;
      current[id] = nullptr;
    }
  }
  stop = true;
  decode.join();
  int delivered = 0;
  for (const auto& renderer : renderers) {
    EXPECT_EQ(renderer->frames_after_clear, 0);
    delivered += renderer->frames;
  }
  EXPECT_GT(delivered, 0);
}

}  // namespace
}  // namespace stennic
