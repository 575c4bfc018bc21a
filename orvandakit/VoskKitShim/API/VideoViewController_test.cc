#include "orvandakit/VoskKitShim/API/VideoViewController.h"

#include <gtest/gtest.h>

namespace {

// Plays while its mode is 2, like the call kit's controllers.
class PlayingController : public VideoViewController {
 public:
  explicit PlayingController(uint64_t mode) { setVideoRequestMode(mode); }
  std::string participantID() const override { return "p"; }
  uint64_t videoRequestMode() const override { return mode_; }
  void setVideoRequestMode(uint64_t mode) override {
    mode_ = mode;
    playing_ = mode == 2;
  }
  std::shared_ptr<BOJVideoDisplayInfo> videoDisplayInfo() const override { return nullptr; }
  void setVideoDisplayInfo(std::shared_ptr<BOJVideoDisplayInfo>) override {}
  bool allowsRenderingInBackground() const override { return false; }
  void setAllowsRenderingInBackground(bool) override {}
  bool isPlaying() const override { return playing_; }
  double aspectRatio() const override { return 0; }
  VideoAspectResolution aspectResolution() const override { return {}; }

 private:
  uint64_t mode_ = 0;
  bool playing_ = false;
};

TEST(VideoViewControllerTest, VideoRequestedIsModeTwoAndWritesThroughTheModeSetter) {
  struct Case {
    uint64_t mode;
    bool requested;      // read before writing
    bool write;          // value written
    uint64_t modeAfter;
  };
  const Case cases[] = {
      {0, false, true, 2}, {1, false, false, 0}, {1, false, true, 2},
      {2, true, false, 0}, {3, false, false, 0}, {2, true, true, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " write " << c.write);
    PlayingController controller(c.mode);
    EXPECT_EQ(controller.isVideoRequested(), c.requested);
    controller.setIsVideoRequested(c.write);
    EXPECT_EQ(controller.videoRequestMode(), c.modeAfter);
    EXPECT_EQ(controller.isPlaying(), c.write);
  }
}

}  // namespace
