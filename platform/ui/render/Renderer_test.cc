#include "platform/ui/render/Renderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "platform/ui/Diagnostics.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/render/RenderTestSupport.h"

namespace platform::ui::render {
namespace {

using namespace testing;

struct Probe {
  int x, y;
  uint32_t argb;
};

struct DrawCase {
  const char* name;
  double scale;
  std::function<View::Ptr()> build;
  std::vector<Probe> probes;
};

View::Ptr box(Rect frame, std::optional<Color> color) {
  auto view = View::create(frame);
  view->setBackgroundColor(color);
  return view;
}

View::Ptr withLayer(Rect frame, const Layer::Ptr& layer) {
  auto view = View::create(frame);
  view->layer().addSublayer(layer);
  return view;
}

// Left pixel red, right pixel blue.
Image::Ptr redBlue() { return Image::fromPixels(PixelBuffer{2, 1, {kRed, kBlue}}); }

// 3x3 pixels: black ring, white centre.
Image::Ptr ring() {
  PixelBuffer b{3, 3, std::vector<uint32_t>(9, kBlack)};
  b.pixels[4] = kWhite;
  return Image::fromPixels(b);
}

class ContentView : public View {
 public:
  ContentView(Rect frame, Image::Ptr image, std::optional<Color> tint = std::nullopt)
      : View(frame), image_(std::move(image)), tint_(tint) {}
  void draw(GraphicsContext& context) const override { context.drawImage(*image_, bounds(), tint_); }

 private:
  Image::Ptr image_;
  std::optional<Color> tint_;
};

const Color kRedColor(1, 0, 0), kGreenColor(0, 1, 0), kBlueColor(0, 0, 1), kWhiteColor(1, 1, 1);

std::vector<DrawCase> drawCases() {
  return {
      {"a red view at 2x fills every pixel", 2, [] { return box(Rect::make(0, 0, 10, 10), kRedColor); },
       {{0, 0, kRed}, {19, 19, kRed}, {10, 3, kRed}}},
      {"subviews sit at their frames",
       2,
       [] {
         auto root = box(Rect::make(0, 0, 10, 10), kWhiteColor);
         root->addSubview(box(Rect::make(5, 5, 5, 5), kBlueColor));
         return root;
       },
       {{9, 9, kWhite}, {10, 10, kBlue}, {19, 19, kBlue}}},
      {"alpha blends and hidden views vanish",
       1,
       [] {
         auto root = box(Rect::make(0, 0, 10, 10), std::nullopt);
         auto half = box(Rect::make(0, 0, 5, 10), kRedColor);
         half->setAlpha(0.5);
         auto hidden = box(Rect::make(5, 0, 5, 10), kRedColor);
         hidden->setHidden(true);
         root->addSubview(half);
         root->addSubview(hidden);
         return root;
       },
       {{2, 5, 0x80800000}, {7, 5, kClear}}},
      {"corner radius cuts the masked corners only",
       2,
       [] {
         auto v = box(Rect::make(0, 0, 10, 10), kRedColor);
         v->layer().cornerRadius = 5;
         v->layer().maskedCorners = MinXMinYCorner;
         return v;
       },
       {{0, 0, kClear}, {10, 10, kRed}, {19, 19, kRed}, {19, 0, kRed}}},
      {"clipping to bounds cuts subviews",
       1,
       [] {
         auto root = box(Rect::make(0, 0, 10, 10), std::nullopt);
         auto clipping = box(Rect::make(0, 0, 5, 5), std::nullopt);
         clipping->setClipsToBounds(true);
         clipping->addSubview(box(Rect::make(0, 0, 10, 10), kGreenColor));
         auto open = box(Rect::make(5, 0, 5, 5), std::nullopt);
         open->addSubview(box(Rect::make(0, 0, 5, 10), kGreenColor));
         root->addSubview(clipping);
         root->addSubview(open);
         return root;
       },
       {{2, 2, kGreen}, {2, 7, kClear}, {7, 7, kGreen}}},
      {"the border lies inside the bounds",
       2,
       [] {
         auto v = box(Rect::make(0, 0, 10, 10), kWhiteColor);
         v->layer().borderWidth = 1;
         v->layer().borderColor = kBlueColor;
         return v;
       },
       {{0, 0, kBlue}, {1, 1, kBlue}, {2, 2, kWhite}, {19, 10, kBlue}}},
      {"a transform turns about the centre",
       1,
       [] {
         auto root = box(Rect::make(0, 0, 20, 20), std::nullopt);
         auto v = box(Rect::make(5, 5, 10, 10), kRedColor);
         v->layer().transform = AffineTransform::scale(0.5, 0.5);
         root->addSubview(v);
         return root;
       },
       {{6, 6, kClear}, {8, 8, kRed}, {11, 11, kRed}, {13, 13, kClear}}},
      {"a mask shows only where it covers",
       1,
       [] {
         auto v = box(Rect::make(0, 0, 10, 10), kRedColor);
         auto mask = Layer::create();
         mask->setFrame(Rect::make(0, 0, 5, 10));
         mask->backgroundColor = Color::black();
         v->layer().mask = mask;
         return v;
       },
       {{2, 5, kRed}, {7, 5, kClear}}},
      {"shape layers fill their path",
       2,
       [] {
         auto shape = ShapeLayer::create();
         shape->path = Path::rect(Rect::make(2, 2, 4, 4));
         shape->fillColor = kRedColor;
         return withLayer(Rect::make(0, 0, 10, 10), shape);
       },
       {{3, 3, kClear}, {4, 4, kRed}, {11, 11, kRed}, {12, 12, kClear}}},
      {"a stroke end draws part of the path",
       1,
       [] {
         auto shape = ShapeLayer::create();
         Path line;
         line.moveTo({0, 5});
         line.lineTo({10, 5});
         shape->path = line;
         shape->fillColor.reset();
         shape->strokeColor = kBlueColor;
         shape->lineWidth = 2;
         shape->strokeEnd = 0.5;
         return withLayer(Rect::make(0, 0, 10, 10), shape);
       },
       {{2, 4, kBlue}, {2, 5, kBlue}, {8, 5, kClear}}},
      {"an axial gradient runs from start to end point",
       1,
       [] {
         auto gradient = GradientLayer::create();
         gradient->setFrame(Rect::make(0, 0, 10, 10));
         gradient->colors = {kRedColor, kBlueColor};
         gradient->startPoint = {0, 0.5};
         gradient->endPoint = {1, 0.5};
         return withLayer(Rect::make(0, 0, 10, 10), gradient);
       },
       {{0, 5, 0xfff2000d}, {9, 5, 0xff0d00f2}}},
      {"layer contents fill the bounds",
       1,
       [] {
         auto v = box(Rect::make(0, 0, 10, 4), std::nullopt);
         v->layer().contents = redBlue();
         return v;
       },
       {{1, 1, kRed}, {8, 1, kBlue}}},
      {"a flipped image mirrors",
       1,
       [] {
         return std::make_shared<ContentView>(Rect::make(0, 0, 10, 4), redBlue()->withHorizontallyFlippedOrientation());
       },
       {{1, 1, kBlue}, {8, 1, kRed}}},
      {"template images take the tint, tinted images their own colour",
       1,
       [] {
         auto root = box(Rect::make(0, 0, 10, 4), std::nullopt);
         root->addSubview(std::make_shared<ContentView>(
             Rect::make(0, 0, 5, 4), redBlue()->withRenderingMode(ImageRenderingMode::AlwaysTemplate), kGreenColor));
         root->addSubview(std::make_shared<ContentView>(Rect::make(5, 0, 5, 4), redBlue()->withTintColor(kWhiteColor),
                                                        kGreenColor));
         return root;
       },
       {{1, 1, kGreen}, {4, 1, kGreen}, {6, 1, kWhite}, {9, 1, kWhite}}},
      {"cap insets keep the corners and stretch the middle",
       1,
       [] {
         return std::make_shared<ContentView>(Rect::make(0, 0, 10, 10), ring()->resizableImage({1, 1, 1, 1}));
       },
       {{0, 0, kBlack}, {9, 9, kBlack}, {0, 5, kBlack}, {1, 1, kWhite}, {5, 5, kWhite}, {8, 8, kWhite}}},
      {"images flip for right-to-left views only when asked to",
       1,
       [] {
         auto root = box(Rect::make(0, 0, 30, 4), std::nullopt);
         const Rect frames[] = {Rect::make(0, 0, 10, 4), Rect::make(10, 0, 10, 4), Rect::make(20, 0, 10, 4)};
         const Image::Ptr images[] = {redBlue()->imageFlippedForRightToLeftLayoutDirection(),
                                      redBlue()->imageFlippedForRightToLeftLayoutDirection(), redBlue()};
         for (int i = 0; i < 3; ++i) {
           auto v = std::make_shared<ContentView>(frames[i], images[i]);
           if (i > 0) v->setSemanticContentAttribute(SemanticContentAttribute::ForceRightToLeft);
           root->addSubview(v);
         }
         return root;
       },
       {{1, 1, kRed}, {11, 1, kBlue}, {18, 1, kRed}, {21, 1, kRed}, {28, 1, kBlue}}},
      {"shadows fall at their offset under the view",
       1,
       [] {
         auto root = box(Rect::make(0, 0, 20, 20), std::nullopt);
         auto v = box(Rect::make(5, 5, 10, 10), kWhiteColor);
         v->layer().shadowColor = Color::black();
         v->layer().shadowOpacity = 1;
         v->layer().shadowOffset = {3, 3};
         v->layer().shadowRadius = 0;  // solid right up to its edge
         root->addSubview(v);
         return root;
       },
       {{17, 17, kBlack}, {18, 10, kClear}, {6, 6, kWhite}, {14, 14, kWhite}}},
      {"image views fit their image and tint templates",
       1,
       [] {
         auto root = box(Rect::make(0, 0, 20, 10), std::nullopt);
         auto fit = std::make_shared<ImageView>(redBlue());
         fit->setFrame(Rect::make(0, 0, 10, 10));
         fit->setContentMode(ContentMode::ScaleAspectFit);
         auto templated = std::make_shared<ImageView>(redBlue()->withRenderingMode(ImageRenderingMode::AlwaysTemplate));
         templated->setFrame(Rect::make(10, 0, 10, 10));
         templated->setTintColor(kGreenColor);
         root->addSubview(fit);
         root->addSubview(templated);
         return root;
       },
       {{1, 1, kClear}, {1, 5, kRed}, {8, 5, kBlue}, {1, 8, kClear}, {11, 1, kGreen}, {18, 8, kGreen}}},
  };
}

TEST(RendererTest, DrawsViewsAndLayersToPixels) {
  for (const auto& c : drawCases()) {
    auto view = c.build();
    auto image = renderViewImage(*view, c.scale);
    ASSERT_TRUE(image) << c.name;
    EXPECT_EQ(image->pixels()->width, std::lround(view->bounds().width() * c.scale)) << c.name;
    for (const auto& p : c.probes) EXPECT_TRUE(pixelNear(image, p.x, p.y, p.argb)) << c.name;
  }
}

int coloredPixels(const Image::Ptr& image) {
  int count = 0;
  for (uint32_t p : image->pixels()->pixels) count += (p >> 24) != 0;
  return count;
}

TEST(RendererTest, BlurredShadowsFadeOut) {
  auto v = box(Rect::make(10, 10, 10, 10), std::nullopt);
  v->layer().shadowPath = Path::rect(Rect::make(0, 0, 10, 10));
  v->layer().shadowColor = Color::black();
  v->layer().shadowOpacity = 1;
  v->layer().shadowOffset = {0, 0};
  v->layer().shadowRadius = 4;
  auto root = box(Rect::make(0, 0, 30, 30), std::nullopt);
  root->addSubview(v);
  auto image = renderViewImage(*root, 1);
  ASSERT_TRUE(image);
  auto alpha = [&](int x, int y) { return static_cast<int>(image->pixels()->at(x, y) >> 24); };
  EXPECT_GT(alpha(15, 15), 200) << "nearly solid in the middle";
  EXPECT_GT(alpha(8, 15), 10) << "soft beyond the edge";
  EXPECT_LT(alpha(8, 15), alpha(11, 15));
  EXPECT_LT(alpha(11, 15), alpha(15, 15));
  EXPECT_EQ(alpha(1, 1), 0) << "gone far away";
}

TEST(RendererTest, TextAndNameOnlyImagesLeaveMarks) {
  auto label = std::make_shared<Label>("Welcome");
  label->setFrame(Rect::make(0, 0, 120, 30));
  auto placeholder = std::make_shared<ContentView>(Rect::make(0, 0, 40, 40), Image::named("unknown-asset"));
  auto text = TextLayer::create();
  text->string = "Hi";
  text->fontSize = 20;
  text->setFrame(Rect::make(0, 0, 40, 30));
  auto textView = withLayer(Rect::make(0, 0, 40, 30), text);
  auto empty = std::make_shared<Label>("");
  empty->setFrame(Rect::make(0, 0, 120, 30));

  EXPECT_GT(coloredPixels(renderViewImage(*label, 1)), 50);
  EXPECT_GT(coloredPixels(renderViewImage(*placeholder, 1)), 100);
  EXPECT_GT(coloredPixels(renderViewImage(*textView, 1)), 20);
  EXPECT_EQ(coloredPixels(renderViewImage(*empty, 1)), 0);
}

TEST(RendererTest, BadGeometryDrawsNothingAndNeverCrashes) {
  std::vector<std::string> warnings;
  ScopedWarningHandler handler([&](const std::string& m) { warnings.push_back(m); });
  auto root = box(Rect::make(0, 0, 10, 10), std::nullopt);
  auto odd = box(Rect::make(0, 0, 10, 10), kRedColor);
  odd->layer().borderWidth = INFINITY;
  odd->layer().cornerRadius = NAN;
  odd->setAlpha(NAN);
  root->addSubview(odd);
  auto image = renderViewImage(*root, 1);
  ASSERT_TRUE(image);
  EXPECT_EQ(coloredPixels(image), 0);
  EXPECT_FALSE(renderViewImage(*box(Rect::make(0, 0, 20000, 10), kRedColor), 1));
  EXPECT_EQ(warnings.size(), 1u);
}

}  // namespace
}  // namespace platform::ui::render
