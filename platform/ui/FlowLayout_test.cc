#include "platform/ui/FlowLayout.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "platform/ui/CollectionView.h"

namespace platform::ui {
namespace {

// Items of the sizes given per section; no cells are needed to test frames.
class SizedItems : public CollectionViewDataSource, public CollectionViewDelegate, public CollectionViewDelegateFlowLayout {
 public:
  int64_t numberOfSections(CollectionView&) override { return static_cast<int64_t>(sizes.size()); }
  int64_t numberOfItems(CollectionView&, int64_t s) override {
    return static_cast<int64_t>(sizes[static_cast<size_t>(s)].size());
  }
  std::shared_ptr<CollectionViewCell> cellForItem(CollectionView& cv, const IndexPath& p) override {
    return cv.dequeueReusableCell("cell", p);
  }
  std::shared_ptr<CollectionReusableView> viewForSupplementaryElement(CollectionView& cv, const std::string& kind,
                                                                      const IndexPath& p) override {
    return cv.dequeueReusableSupplementaryView(kind, "header", p);
  }
  std::optional<Size> sizeForItem(CollectionView&, const IndexPath& p) override {
    return sizes[static_cast<size_t>(p.section)][static_cast<size_t>(p.item)];
  }
  std::vector<std::vector<Size>> sizes;
};

std::vector<Size> same(int n, Size s) { return std::vector<Size>(static_cast<size_t>(n), s); }

struct FlowCase {
  const char* name;
  Size viewSize;
  std::function<void(CollectionViewFlowLayout&)> configure;
  std::vector<std::vector<Size>> items;
  std::vector<std::pair<IndexPath, Rect>> expected;
  Size contentSize;
};

class FlowLayoutFramesTest : public ::testing::TestWithParam<FlowCase> {};

TEST_P(FlowLayoutFramesTest, PlacesItemsInJustifiedLines) {
  const auto& c = GetParam();
  auto layout = CollectionViewFlowLayout::create();
  c.configure(*layout);
  auto cv = std::make_shared<CollectionView>(Rect{{}, c.viewSize}, layout);
  auto items = std::make_shared<SizedItems>();
  items->sizes = c.items;
  cv->registerClass<CollectionViewCell>("cell");
  cv->registerSupplementaryClass<CollectionReusableView>(CollectionElementKind::SectionHeader, "header");
  cv->setDataSource(items);
  cv->setDelegate(items);
  cv->layoutIfNeeded();
  for (const auto& [path, frame] : c.expected) {
    auto a = cv->layoutAttributesForItem(path);
    ASSERT_NE(a, nullptr) << path.description();
    EXPECT_NEAR(a->frame.minX(), frame.minX(), 1e-9) << path.description();
    EXPECT_NEAR(a->frame.minY(), frame.minY(), 1e-9) << path.description();
    EXPECT_EQ(a->frame.size, frame.size) << path.description();
  }
  EXPECT_EQ(cv->contentSize(), c.contentSize);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FlowLayoutFramesTest,
    ::testing::Values(
        // Five 50-point items fit 320 with the minimum spacing of 10; the full
        // line spreads them to (320 - 250) / 4 = 17.5 apart, the last line
        // keeps 10.
        FlowCase{"FullLineJustifiedLastLineLeft",
                 {320, 500},
                 [](CollectionViewFlowLayout&) {},
                 {same(7, {50, 50})},
                 {{{0, 0}, Rect::make(0, 0, 50, 50)},
                  {{0, 1}, Rect::make(67.5, 0, 50, 50)},
                  {{0, 4}, Rect::make(270, 0, 50, 50)},
                  {{0, 5}, Rect::make(0, 60, 50, 50)},
                  {{0, 6}, Rect::make(60, 60, 50, 50)}},
                 {320, 110}},
        // Insets narrow the line to 280: four items, the last touching the
        // right inset.
        FlowCase{"SectionInsets",
                 {320, 500},
                 [](CollectionViewFlowLayout& l) { l.setSectionInset({10, 20, 10, 20}); },
                 {same(5, {50, 50})},
                 {{{0, 0}, Rect::make(20, 10, 50, 50)},
                  {{0, 3}, Rect::make(250, 10, 50, 50)},
                  {{0, 4}, Rect::make(20, 70, 50, 50)}},
                 {320, 130}},
        FlowCase{"HeaderAboveTheInsetAndSecondSection",
                 {320, 500},
                 [](CollectionViewFlowLayout& l) {
                   l.setHeaderReferenceSize({0, 40});
                   l.setSectionInset({10, 0, 10, 0});
                   l.setMinimumLineSpacing(5);
                 },
                 {same(6, {100, 30}), same(1, {100, 30})},
                 {{{0, 0}, Rect::make(0, 50, 100, 30)},
                  {{0, 3}, Rect::make(0, 85, 100, 30)},
                  {{1, 0}, Rect::make(0, 175, 100, 30)}},
                 {320, 215}},
        FlowCase{"MixedHeightsCentredInTheirLine",
                 {320, 500},
                 [](CollectionViewFlowLayout&) {},
                 {{{50, 30}, {50, 70}}},
                 {{{0, 0}, Rect::make(0, 20, 50, 30)}, {{0, 1}, Rect::make(60, 0, 50, 70)}},
                 {320, 70}},
        FlowCase{"LoneItemOfAFullLineIsCentred",
                 {320, 500},
                 [](CollectionViewFlowLayout&) {},
                 {{{200, 40}, {200, 40}}},
                 {{{0, 0}, Rect::make(60, 0, 200, 40)}, {{0, 1}, Rect::make(0, 50, 200, 40)}},
                 {320, 90}},
        FlowCase{"HorizontalLinesAreColumns",
                 {320, 200},
                 [](CollectionViewFlowLayout& l) { l.setScrollDirection(CollectionViewScrollDirection::Horizontal); },
                 {same(5, {50, 50})},
                 {{{0, 0}, Rect::make(0, 0, 50, 50)},
                  {{0, 1}, Rect::make(0, 75, 50, 50)},
                  {{0, 2}, Rect::make(0, 150, 50, 50)},
                  {{0, 3}, Rect::make(60, 0, 50, 50)}},
                 {110, 200}}),
    [](const ::testing::TestParamInfo<FlowCase>& info) { return std::string(info.param.name); });

TEST(FlowLayoutTest, DefaultsFollowThePlatform) {
  CollectionViewFlowLayout layout;
  EXPECT_EQ(layout.minimumLineSpacing(), 10);
  EXPECT_EQ(layout.minimumInteritemSpacing(), 10);
  EXPECT_EQ(layout.itemSize(), (Size{50, 50}));
  EXPECT_EQ(layout.scrollDirection(), CollectionViewScrollDirection::Vertical);
}

TEST(FlowLayoutTest, HeadersSpanTheWidthAndOnlyVisibleElementsAreReturned) {
  auto layout = CollectionViewFlowLayout::create();
  layout->setHeaderReferenceSize({0, 40});
  layout->setItemSize({100, 100});
  auto cv = std::make_shared<CollectionView>(Rect::make(0, 0, 320, 200), layout);
  auto items = std::make_shared<SizedItems>();
  items->sizes = {same(30, {100, 100})};
  cv->registerClass<CollectionViewCell>("cell");
  cv->registerSupplementaryClass<CollectionReusableView>(CollectionElementKind::SectionHeader, "header");
  cv->setDataSource(items);
  cv->layoutIfNeeded();
  auto header = cv->supplementaryView(CollectionElementKind::SectionHeader, {0, 0});
  ASSERT_NE(header, nullptr);
  EXPECT_EQ(header->frame(), Rect::make(0, 0, 320, 40));
  auto inRect = layout->layoutAttributesForElements(Rect::make(0, 300, 320, 100));
  ASSERT_FALSE(inRect.empty());
  for (const auto& a : inRect) {
    EXPECT_LT(a->frame.minY(), 400);
    EXPECT_GT(a->frame.maxY(), 300);
  }
}

}  // namespace
}  // namespace platform::ui
