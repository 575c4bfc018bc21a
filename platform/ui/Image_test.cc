#include "platform/ui/Image.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/ui/Diagnostics.h"
#include "platform/ui/GraphicsContext.h"

namespace platform::ui {
namespace {

std::string pngOf(const Color& color, Size size, double scale = 1) {
  auto image = Image::filled(color, size, scale);
  EXPECT_TRUE(image);
  return image ? image->pngData().value_or("") : "";
}

// Rewrites the IHDR width and height (the chunk's checksum goes stale).
std::string withDeclaredSize(std::string png, uint32_t width, uint32_t height) {
  for (int i = 0; i < 4; ++i) {
    png[16 + i] = static_cast<char>(width >> (24 - 8 * i));
    png[20 + i] = static_cast<char>(height >> (24 - 8 * i));
  }
  return png;
}

class ImageTest : public ::testing::Test {
 protected:
  std::vector<std::string> warnings;
  ScopedWarningHandler handler{[this](const std::string& m) { warnings.push_back(m); }};
};

TEST_F(ImageTest, PngRoundTripKeepsPremultipliedPixels) {
  auto source = Image::filled(Color(1, 0, 0, 0.5), {3, 2}, 2);
  ASSERT_TRUE(source);
  EXPECT_EQ(source->pixels()->width, 6);
  EXPECT_EQ(source->pixels()->height, 4);
  EXPECT_EQ(source->size(), (Size{3, 2}));
  EXPECT_EQ(source->pixels()->at(0, 0), 0x80800000u);

  std::string error;
  auto decoded = Image::fromPngData(*source->pngData(), 2, &error);
  ASSERT_TRUE(decoded) << error;
  EXPECT_EQ(decoded->pixels()->pixels, source->pixels()->pixels);
  EXPECT_EQ(decoded->scale(), 2);
}

TEST_F(ImageTest, HostilePngsAreRefusedWithAReason) {
  const std::string good = pngOf(Color(0, 1, 0), {4, 4});
  std::string flipped = good;
  flipped[good.size() - 20] ^= 0x5a;  // inside the image data
  struct Case {
    const char* name;
    std::string bytes;
    const char* reason;
  } cases[] = {
      {"empty", "", "too short"},
      {"not a png", std::string(64, 'x'), "signature"},
      {"signature only", good.substr(0, 8), "too short"},
      {"truncated data", good.substr(0, 45), "malformed"},
      {"corrupted data", flipped, "malformed"},
      {"wider than allowed", withDeclaredSize(good, 8193, 4), "over 8192"},
      {"taller than allowed", withDeclaredSize(good, 4, 8193), "over 8192"},
      {"huge declared size", withDeclaredSize(good, 100000, 100000), "over 8192"},
      {"zero width", withDeclaredSize(good, 0, 4), "empty"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(Image::fromPngData(c.bytes, 1, &error)) << c.name;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
  }
  EXPECT_EQ(warnings.size(), std::size(cases));
}

TEST_F(ImageTest, ThePngSideLimitItselfIsAccepted) {
  auto image = Image::fromPngData(pngOf(Color::black(), {8192, 1}));
  ASSERT_TRUE(image);
  EXPECT_EQ(image->pixels()->width, 8192);
}

TEST_F(ImageTest, TintingFillsTheShapeAndLeavesNameOnlyImagesAlone) {
  // Without pixels there is no shape: the same image comes back.
  auto nameOnly = Image::named("no-such-asset");
  ASSERT_TRUE(nameOnly);
  EXPECT_FALSE(nameOnly->hasPixels());
  EXPECT_EQ(nameOnly->tinted(Color(0, 0, 1)), nameOnly);
  Image onStack("plain");
  EXPECT_EQ(onStack.tinted(Color(0, 0, 1))->name(), "plain");

  PixelBuffer buffer{2, 1, {0xff00ff00u, 0x80008000u}};  // opaque and half-covered green
  auto image = Image::fromPixels(buffer);
  auto blue = image->tinted(Color(0, 0, 1));
  ASSERT_TRUE(blue->hasPixels());
  EXPECT_EQ(blue->pixels()->at(0, 0), 0xff0000ffu);
  EXPECT_EQ(blue->pixels()->at(1, 0), 0x80000080u);
  EXPECT_EQ(image->pixels()->at(0, 0), 0xff00ff00u) << "the original is untouched";
}

TEST_F(ImageTest, VariantsKeepPixelsAndChangeOneProperty) {
  auto image = Image::filled(Color::black(), {2, 2});
  auto templated = image->withRenderingMode(ImageRenderingMode::AlwaysTemplate);
  auto flipped = templated->withHorizontallyFlippedOrientation();
  auto rtl = image->imageFlippedForRightToLeftLayoutDirection();
  auto resizable = image->resizableImage({1, -2, NAN, 1}, ImageResizingMode::Tile);
  EXPECT_EQ(templated->pixels(), image->pixels());
  EXPECT_EQ(flipped->renderingMode(), ImageRenderingMode::AlwaysTemplate);
  EXPECT_TRUE(flipped->isHorizontallyFlipped());
  EXPECT_FALSE(flipped->withHorizontallyFlippedOrientation()->isHorizontallyFlipped());
  EXPECT_TRUE(rtl->flipsForRightToLeftLayoutDirection());
  EXPECT_FALSE(image->flipsForRightToLeftLayoutDirection());
  EXPECT_EQ(resizable->capInsets(), (EdgeInsets{1, 0, 0, 1})) << "negative and NaN insets become 0";
  EXPECT_EQ(resizable->resizingMode(), ImageResizingMode::Tile);
  EXPECT_EQ(image->withTintColor(Color(1, 0, 0))->tintColor(), Color(1, 0, 0));
}

TEST_F(ImageTest, SurfacesOverTheLimitAreRefused) {
  EXPECT_FALSE(Image::filled(Color::black(), {16385, 1}));
  EXPECT_FALSE(Image::filled(Color::black(), {NAN, 1}));
  EXPECT_FALSE(ImageRenderer({8193, 10}, 2).image([](GraphicsContext&) { ADD_FAILURE() << "drew anyway"; }));
  EXPECT_EQ(warnings.size(), 3u);
  auto ok = ImageRenderer({2, 3}, 2).image([](GraphicsContext& c) { c.fillRect(Rect::make(0, 0, 1, 3), Color(1, 0, 0)); });
  ASSERT_TRUE(ok);
  EXPECT_EQ(ok->pixels()->width, 4);
  EXPECT_EQ(ok->pixels()->at(1, 5), 0xffff0000u);
  EXPECT_EQ(ok->pixels()->at(2, 0), 0u);
}

class ImageLookupTest : public ImageTest {
 protected:
  void SetUp() override {
    root = std::filesystem::temp_directory_path() / ("image-lookup-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "Resources" / "Icons.bundle");
    std::filesystem::create_directories(root / "Assets");
    write(root / "Resources" / "Icons.bundle" / "mic@2x.png", pngOf(Color(1, 0, 0), {4, 2}));
    write(root / "Resources" / "Icons.bundle" / "broken.png", "not a png");
    write(root / "Assets" / "logo.png", pngOf(Color(0, 0, 1), {3, 3}));
    Image::setResourceDirectories(root / "Resources", root / "Assets");
  }
  void TearDown() override {
    Image::setResourceDirectories(std::nullopt, std::nullopt);
    std::filesystem::remove_all(root);
  }
  static void write(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
  }
  std::filesystem::path root;
};

TEST_F(ImageLookupTest, BundleFilesLoadWithTheirScaleOrAnswerNone) {
  auto mic = Image::named("mic", "Icons");
  ASSERT_TRUE(mic);
  EXPECT_EQ(mic->name(), "mic");
  EXPECT_EQ(mic->scale(), 2);
  EXPECT_EQ(mic->size(), (Size{2, 1}));
  for (auto [name, bundle] : {std::pair{"missing", "Icons"}, {"mic", "Other"}, {"../Icons.bundle/mic@2x", "Icons"},
                              {"mic", "../Resources/Icons"}, {"broken", "Icons"}}) {
    EXPECT_FALSE(Image::named(name, std::string(bundle))) << name << " in " << bundle;
  }
}

TEST_F(ImageLookupTest, AssetsLoadAndUnknownNamesStayNames) {
  auto logo = Image::named("logo");
  ASSERT_TRUE(logo && logo->hasPixels());
  EXPECT_EQ(logo->pixels()->at(1, 1), 0xff0000ffu);
  auto unknown = Image::named("unknown");
  ASSERT_TRUE(unknown);
  EXPECT_FALSE(unknown->hasPixels());
  EXPECT_EQ(unknown->name(), "unknown");
  EXPECT_FALSE(Image::named(""));
}

}  // namespace
}  // namespace platform::ui
