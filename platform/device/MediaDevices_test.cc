#include "platform/device/MediaDevices.h"

#include <gtest/gtest.h>

#include <fstream>

namespace platform::device {
namespace {

class MediaDevicesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = std::filesystem::temp_directory_path() /
            ("orvanda-media-devices-" + std::to_string(reinterpret_cast<uintptr_t>(this)));
    std::filesystem::create_directories(root_);
  }
  void TearDown() override { std::filesystem::remove_all(root_); }
  void write(const std::string& relative, const std::string& text) {
    std::filesystem::create_directories((root_ / relative).parent_path());
    std::ofstream(root_ / relative) << text;
  }
  std::filesystem::path root_;
};

TEST_F(MediaDevicesTest, PcmLinesSplitIntoInputsAndOutputsAndBadLinesAreSkipped) {
  write("proc/asound/pcm",
        "00-00: ALC887 Analog : ALC887 Analog : playback 1 : capture 1\n"
        "00-03: HDMI 0 : HDMI 0 : playback 1\n"
        "garbage line\n"
        "xx-01: Bad : Bad : capture 1\n"
        "01-00: Mic \"Pro\" : USB : capture 1\n");
  const AudioDevices devices = ListAudioDevices(root_);
  ASSERT_EQ(devices.inputs.size(), 2u);
  EXPECT_EQ(devices.inputs[0].id, "hw:0,0");
  EXPECT_EQ(devices.inputs[1].id, "hw:1,0");
  EXPECT_EQ(devices.inputs[1].name, "Mic \"Pro\"");
  ASSERT_EQ(devices.outputs.size(), 2u);
  EXPECT_EQ(devices.outputs[1].name, "HDMI 0");
}

TEST_F(MediaDevicesTest, VideoNodesWithNamesAndUsbIds) {
  write("sys/class/video4linux/video2/name", "Second cam\n");
  write("sys/class/video4linux/video0/name", "Integrated Camera\n");
  write("sys/class/video4linux/video0/device/placeholder", "");
  write("sys/class/video4linux/video0/idVendor", "04f2\n");
  write("sys/class/video4linux/video0/idProduct", "b6d9\n");
  write("sys/class/video4linux/v4l-subdev0/name", "not a capture node\n");
  const auto devices = ListVideoDevices(root_);
  ASSERT_EQ(devices.size(), 2u);
  EXPECT_EQ(devices[0].id, "/dev/video0");
  EXPECT_EQ(devices[0].name, "Integrated Camera");
  EXPECT_EQ(devices[0].modelID, "04f2:b6d9");
  EXPECT_EQ(devices[1].modelID, "");
  EXPECT_TRUE(devices[1].isConnected);
}

TEST_F(MediaDevicesTest, MissingSourcesGiveNoDevices) {
  EXPECT_TRUE(ListAudioDevices(root_).inputs.empty());
  EXPECT_TRUE(ListVideoDevices(root_).empty());
}

}  // namespace
}  // namespace platform::device
