#include "tolvaneskit/Utilities/BOJKitUtilities.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(BOJKitUtilitiesTest, DecodeBase64SkipsForeignCharactersAndRefusesBrokenText) {
  struct Case {
    std::string text;
    std::optional<std::string> bytes;
  } cases[] = {
      {"aGVsbG8=", "hello"},
      {"aGVs\nbG8=", "hello"},
      {" aG Vs*bG8 ", "hello"},
      {"", ""},
      {"aGVsbG8", "hello"},
      {"a", std::nullopt},
      {"aGVsbG8=aGVs", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto decoded = BOJDecodeBase64Data(c.text);
    ASSERT_EQ(decoded.has_value(), c.bytes.has_value());
    if (decoded) {
      EXPECT_EQ(std::string(decoded->begin(), decoded->end()), *c.bytes);
    }
  }
}

TEST(BOJKitUtilitiesTest, CaptureFormatIsTheClosestSupportedOneUpTo720p) {
  using F = BOJCaptureFormat;
  struct Case {
    const char* name;
    std::vector<F> formats;
    int32_t width, height;
    bool multiCam;
    std::optional<size_t> index;
  } cases[] = {
      {"only 1080p", {{1920, 1080}}, 1280, 720, false, std::nullopt},
      {"none", {}, 640, 480, false, std::nullopt},
      {"exact", {{1920, 1080}, {640, 480}, {1280, 720}}, 1280, 720, false, 2},
      {"nearest", {{352, 288}, {640, 480}, {1280, 720}}, 600, 450, false, 1},
      {"tie keeps the first", {{640, 360}, {640, 360}}, 640, 360, false, 0},
      {"multi-cam skips unsupported", {{640, 480, false}, {1280, 720, true}}, 640, 480, true, 1},
      {"multi-cam off ignores the flag", {{640, 480, false}, {1280, 720, true}}, 640, 480, false, 0},
      {"zero width", {{640, 480}}, 0, 480, false, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(BOJCaptureFormatIndexForSize(c.formats, c.width, c.height, c.multiCam), c.index);
  }
}

}  // namespace
