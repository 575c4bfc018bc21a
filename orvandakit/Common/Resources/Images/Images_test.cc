#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "orvandakit/Common/Resources/Images/ImageLoader.h"
#include "orvandakit/Common/Resources/Images/Images.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Image.h"

namespace {

using platform::ui::Image;
using platform::ui::ImageRenderingMode;
using platform::ui::PixelBuffer;
using Treatment = Images::Treatment;

constexpr uint32_t kBlack = 0xFF000000;
constexpr uint32_t kWhite = 0xFFFFFFFF;

struct Entry {
  const Images::Ptr& (*read)();
  const char* asset;
  Treatment treatment;
};

const std::vector<Entry>& allEntries() {
  static const std::vector<Entry> entries{
#define ORV_IMAGE_ENTRY(entry, asset, treatment) {&Images::entry, asset, Treatment::treatment},
#include "orvandakit/Common/Resources/Images/ImageEntries.inc"
#undef ORV_IMAGE_ENTRY
  };
  return entries;
}

uint8_t alphaOf(uint32_t argb) { return static_cast<uint8_t>(argb >> 24); }

// A 12 x 12 icon whose left 6 x 6 top corner is opaque black: lopsided, so
// mirroring and shadows show.
Image::Ptr lopsidedIcon() {
  PixelBuffer buffer{12, 12, std::vector<uint32_t>(144, 0)};
  for (int y = 0; y < 6; ++y) {
    for (int x = 0; x < 6; ++x) buffer.pixels[y * 12 + x] = kBlack;
  }
  return Image::fromPixels(buffer, 1);
}

bool sameContent(const Image& a, const Image& b) {
  if (a.hasPixels() != b.hasPixels() || a.renderingMode() != b.renderingMode() ||
      a.flipsForRightToLeftLayoutDirection() != b.flipsForRightToLeftLayoutDirection() || a.name() != b.name()) {
    return false;
  }
  return !a.hasPixels() || a.pixels()->pixels == b.pixels()->pixels;
}

class ImagesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("images-test-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_ / "OrvandaKit" / "icons");
    Image::setResourceDirectories(std::nullopt, dir_);
  }
  void TearDown() override {
    Image::setResourceDirectories(std::nullopt, std::nullopt);
    std::filesystem::remove_all(dir_);
  }
  void writeAsset(const std::string& name, const Image::Ptr& image) {
    std::ofstream(dir_ / "OrvandaKit" / (name + ".png"), std::ios::binary) << *image->pngData();
  }
  std::filesystem::path dir_;
};

TEST_F(ImagesTest, LoaderFindsNestedAssetsAndRefusesNamesOutsideTheCatalogue) {
  writeAsset("icons/lopsided", lopsidedIcon());
  std::ofstream(dir_ / "outside.png", std::ios::binary) << *lopsidedIcon()->pngData();
  std::ofstream(dir_ / "OrvandaKit" / "broken.png") << "not a png";

  auto found = ImageLoader::image("icons/lopsided");
  ASSERT_TRUE(found);
  EXPECT_TRUE(found->hasPixels());
  EXPECT_EQ(found->name(), "icons/lopsided");

  for (const char* bad : {"", "missing", "../outside", "icons/../../outside", "/etc/passwd", "icons//lopsided",
                          "broken"}) {
    EXPECT_EQ(ImageLoader::image(bad), nullptr) << bad;
  }
}

TEST_F(ImagesTest, TreatmentsTable) {
  writeAsset("icons/lopsided", lopsidedIcon());
  struct Case {
    Treatment treatment;
    ImageRenderingMode mode;
    bool mirrored;
  };
  const Case cases[] = {
      {Treatment::Template, ImageRenderingMode::AlwaysTemplate, false},
      {Treatment::AsDrawn, ImageRenderingMode::Automatic, false},
      {Treatment::NeverTinted, ImageRenderingMode::AlwaysOriginal, false},
      {Treatment::TemplateMirrored, ImageRenderingMode::AlwaysTemplate, true},
      {Treatment::MirroredTemplate, ImageRenderingMode::AlwaysTemplate, true},
      {Treatment::WhiteWithShadow, ImageRenderingMode::Automatic, false},
      {Treatment::WhiteWithShadowMirrored, ImageRenderingMode::Automatic, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.treatment));
    auto image = Images::make("icons/lopsided", c.treatment);
    ASSERT_TRUE(image && image->hasPixels());
    EXPECT_EQ(image->renderingMode(), c.mode);
    EXPECT_EQ(image->flipsForRightToLeftLayoutDirection(), c.mirrored);
  }
  // Flip first or template first: the same image.
  EXPECT_TRUE(sameContent(*Images::make("icons/lopsided", Treatment::TemplateMirrored),
                          *Images::make("icons/lopsided", Treatment::MirroredTemplate)));
}

TEST_F(ImagesTest, MirroredEntriesDrawFlippedOnlyInRightToLeftLayouts) {
  writeAsset("icons/lopsided", lopsidedIcon());
  auto drawn = [](const Image::Ptr& image, bool rightToLeft) {
    return platform::ui::ImageRenderer({12, 12}, 1).image([&](platform::ui::GraphicsContext& context) {
      context.setRightToLeft(rightToLeft);
      context.drawImage(*image, platform::ui::Rect::make(0, 0, 12, 12), platform::ui::Color::black());
    });
  };
  auto mirrored = Images::make("icons/lopsided", Treatment::TemplateMirrored);
  auto plain = Images::make("icons/lopsided", Treatment::Template);
  struct Case {
    Image::Ptr image;
    bool rightToLeft;
    bool inkOnRight;
  };
  const Case cases[] = {{mirrored, false, false}, {mirrored, true, true}, {plain, true, false}};
  for (const auto& c : cases) {
    auto out = drawn(c.image, c.rightToLeft);
    ASSERT_TRUE(out && out->hasPixels());
    EXPECT_EQ(alphaOf(out->pixels()->at(10, 2)) > 0, c.inkOnRight) << c.rightToLeft;
    EXPECT_EQ(alphaOf(out->pixels()->at(1, 2)) > 0, !c.inkOnRight) << c.rightToLeft;
  }
}

TEST_F(ImagesTest, WhiteWithShadowPaintsTheShapeWhiteWithAShadowBelow) {
  writeAsset("icons/lopsided", lopsidedIcon());
  auto image = Images::make("icons/lopsided", Treatment::WhiteWithShadow);
  ASSERT_TRUE(image && image->hasPixels());
  const auto& px = *image->pixels();
  ASSERT_EQ(px.width, 12);
  EXPECT_EQ(px.at(2, 2), kWhite);
  // The shadow falls one point down, below the shape's bottom edge.
  EXPECT_GT(alphaOf(px.at(2, 6)), 0);
  EXPECT_NE(px.at(2, 6), kWhite);
  EXPECT_EQ(alphaOf(px.at(10, 10)), 0);
}

TEST_F(ImagesTest, MissingAssetsGiveTheSharedPlaceholderTreatedAsTheRowSays) {
  const auto& placeholder = Images::placeholder();
  ASSERT_TRUE(placeholder);
  EXPECT_FALSE(placeholder->hasPixels());
  EXPECT_EQ(&Images::placeholder(), &placeholder);

  // The shadowed rows have nothing to redraw and hand back the placeholder.
  EXPECT_EQ(Images::make("no/such", Treatment::AsDrawn), placeholder);
  EXPECT_EQ(Images::make("no/such", Treatment::WhiteWithShadow), placeholder);
  for (auto treatment : {Treatment::Template, Treatment::TemplateMirrored, Treatment::WhiteWithShadowMirrored}) {
    auto image = Images::make("no/such", treatment);
    ASSERT_TRUE(image);
    EXPECT_FALSE(image->hasPixels());
  }
  EXPECT_EQ(Images::make("no/such", Treatment::Template)->renderingMode(), ImageRenderingMode::AlwaysTemplate);
}

// Reads the real entries, which are made once per process: with an empty
// catalogue every entry is a treated placeholder.
TEST_F(ImagesTest, EntriesAreMadeOnceAndDoubleEntriesDiffer) {
  const auto& entries = allEntries();
  EXPECT_EQ(entries.size(), 158u);
  for (const auto& e : entries) {
    const auto& first = e.read();
    ASSERT_TRUE(first) << e.asset;
    EXPECT_EQ(first.get(), e.read().get()) << e.asset;
  }
  EXPECT_NE(Images::schedule24pt(), Images::schedule24ptTemplate());
  EXPECT_TRUE(sameContent(*Images::schedule24pt(), *Images::schedule24ptTemplate()));
  EXPECT_NE(Images::radioButtonChecked24pt(), Images::radioButtonChecked24ptTemplate());
  EXPECT_TRUE(sameContent(*Images::radioButtonChecked24pt(), *Images::radioButtonChecked24ptTemplate()));
  EXPECT_FALSE(Images::feedback24pt()->flipsForRightToLeftLayoutDirection());
  EXPECT_TRUE(Images::feedback24ptMirrored()->flipsForRightToLeftLayoutDirection());
  EXPECT_EQ(Images::icArrowDownIos()->renderingMode(), ImageRenderingMode::AlwaysTemplate);
  EXPECT_EQ(Images::icArrowDownIosWhiteShadowMirrored()->renderingMode(), ImageRenderingMode::Automatic);
  EXPECT_TRUE(Images::icArrowDownIosWhiteShadowMirrored()->flipsForRightToLeftLayoutDirection());
  EXPECT_EQ(Images::volumeUp24pt()->flipsForRightToLeftLayoutDirection(), false);
  EXPECT_TRUE(Images::volumeUp24ptWhiteShadowMirrored()->flipsForRightToLeftLayoutDirection());

  // No symbols in an empty catalogue: the chevron is absent, leaving
  // picture-in-picture falls back to the (missing) full-screen asset.
  EXPECT_EQ(Images::chevronForward(), nullptr);
  ASSERT_TRUE(Images::pipExit());
  EXPECT_FALSE(Images::pipExit()->hasPixels());
}

TEST(ImageCatalogueTest, EveryEntryAndSymbolHasBuiltArtwork) {
  Image::setResourceDirectories(std::nullopt, std::filesystem::path(ORVANDA_BUILT_ASSETS_DIR));
  for (const auto& e : allEntries()) {
    auto image = ImageLoader::image(e.asset);
    EXPECT_TRUE(image && image->hasPixels()) << e.asset;
  }
  for (const char* symbol : {"chevron.forward", "pip.exit"}) EXPECT_TRUE(ImageLoader::systemSymbol(symbol)) << symbol;
  Image::setResourceDirectories(std::nullopt, std::nullopt);
}

}  // namespace
