#include "platform/ui/CollectionView.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "platform/dispatch/MainRunLoop.h"
#include "platform/ui/Diagnostics.h"
#include "platform/ui/FlowLayout.h"
#include "platform/ui/Label.h"

namespace platform::ui {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

class TextCell : public CollectionViewCell {
 public:
  void prepareForReuse() override { ++reuses; }
  // Self-sizing: as tall as asked for.
  Size sizeThatFits(Size size) const override { return {size.width, preferredHeight}; }
  std::string text;
  int reuses = 0;
  double preferredHeight = 50;
};

// Items are strings in sections.
class Items : public CollectionViewDataSource, public CollectionViewDelegate {
 public:
  int64_t numberOfSections(CollectionView&) override { return static_cast<int64_t>(model.size()); }
  int64_t numberOfItems(CollectionView&, int64_t s) override {
    return static_cast<int64_t>(model[static_cast<size_t>(s)].size());
  }
  std::shared_ptr<CollectionViewCell> cellForItem(CollectionView& cv, const IndexPath& p) override {
    auto cell = std::static_pointer_cast<TextCell>(cv.dequeueReusableCell("cell", p));
    cell->text = model[static_cast<size_t>(p.section)][static_cast<size_t>(p.item)];
    auto h = heights.find(cell->text);
    cell->preferredHeight = h == heights.end() ? 50 : h->second;
    return cell;
  }
  std::shared_ptr<CollectionReusableView> viewForSupplementaryElement(CollectionView& cv, const std::string& kind,
                                                                      const IndexPath& p) override {
    return cv.dequeueReusableSupplementaryView(kind, "badge", p);
  }
  bool shouldDeselectItem(CollectionView&, const IndexPath&) override { return deselectable; }
  void didSelectItem(CollectionView&, const IndexPath& p) override { log.push_back("select " + p.description()); }
  void didDeselectItem(CollectionView&, const IndexPath& p) override { log.push_back("deselect " + p.description()); }

  std::vector<std::vector<std::string>> model;
  std::map<std::string, double> heights;
  std::vector<std::string> log;
  bool deselectable = true;
};

// A flow layout that adds a badge over item 0 and a background below each
// section, and records what it is told.
class DecoratedLayout : public CollectionViewFlowLayout {
 public:
  DecoratedLayout() {
    registerDecorationView("background", [] { return std::make_shared<CollectionReusableView>(); });
  }
  void prepare() override {
    ++prepares;
    CollectionViewFlowLayout::prepare();
  }
  std::vector<CollectionViewLayoutAttributes::Ptr> layoutAttributesForElements(Rect rect) override {
    auto out = CollectionViewFlowLayout::layoutAttributesForElements(rect);
    std::set<int64_t> sections;
    for (const auto& a : out) sections.insert(a->indexPath.section);
    for (int64_t s : sections) out.push_back(layoutAttributesForDecorationView("background", {s, 0}));
    if (auto badge = layoutAttributesForSupplementaryView("badge", {0, 0}); badge && intersects(badge->frame, rect)) {
      out.push_back(badge);
    }
    return out;
  }
  CollectionViewLayoutAttributes::Ptr layoutAttributesForSupplementaryView(const std::string& kind,
                                                                           const IndexPath& p) override {
    if (kind != "badge") return CollectionViewFlowLayout::layoutAttributesForSupplementaryView(kind, p);
    auto item = layoutAttributesForItem({p.section, 0});
    if (!item) return nullptr;
    auto a = CollectionViewLayoutAttributes::forSupplementaryView("badge", p);
    a->frame = Rect::make(item->frame.maxX() - 10, item->frame.minY(), 10, 10);
    a->zIndex = 1;
    return a;
  }
  CollectionViewLayoutAttributes::Ptr layoutAttributesForDecorationView(const std::string& kind,
                                                                        const IndexPath& p) override {
    auto a = CollectionViewLayoutAttributes::forDecorationView(kind, p);
    Rect all;
    for (int64_t i = 0; i < collectionView()->numberOfItems(p.section); ++i) {
      Rect f = layoutAttributesForItem({p.section, i})->frame;
      all = i == 0 ? f : Rect::make(0, std::min(all.minY(), f.minY()), 0, 0);
      all.size = {320, f.maxY() - all.minY()};
    }
    a->frame = all;
    a->zIndex = -1;
    return a;
  }
  bool shouldInvalidateLayoutForBoundsChange(Rect) override { return invalidateOnScroll; }
  void prepareForCollectionViewUpdates(const std::vector<CollectionViewUpdateItem>& items) override {
    CollectionViewFlowLayout::prepareForCollectionViewUpdates(items);
    updates = items;
  }
  void finalizeCollectionViewUpdates() override { log.push_back("finalize"); }
  CollectionViewLayoutAttributes::Ptr initialLayoutAttributesForAppearingItem(const IndexPath& p) override {
    log.push_back("appearing " + p.description());
    auto a = CollectionViewFlowLayout::initialLayoutAttributesForAppearingItem(p);
    a->frame.origin.y -= a->frame.height() / 2;
    return a;
  }
  CollectionViewLayoutAttributes::Ptr finalLayoutAttributesForDisappearingItem(const IndexPath& p) override {
    log.push_back("disappearing " + p.description());
    return CollectionViewFlowLayout::finalLayoutAttributesForDisappearingItem(p);
  }

  static bool intersects(const Rect& a, const Rect& b) {
    return a.minX() < b.maxX() && a.maxX() > b.minX() && a.minY() < b.maxY() && a.maxY() > b.minY();
  }

  int prepares = 0;
  bool invalidateOnScroll = false;
  std::vector<CollectionViewUpdateItem> updates;
  std::vector<std::string> log;
};

std::vector<std::string> itemNames(int n, const std::string& prefix = "i") {
  std::vector<std::string> out;
  for (int i = 0; i < n; ++i) out.push_back(prefix + std::to_string(i));
  return out;
}

class CollectionViewTest : public ::testing::Test {
 protected:
  CollectionViewTest() {
    layout->setItemSize({100, 100});
    cv->registerCell("cell", [this] {
      ++made;
      return std::make_shared<TextCell>();
    });
    cv->registerSupplementaryClass<CollectionReusableView>("badge", "badge");
  }
  void show(std::vector<std::vector<std::string>> model) {
    items->model = std::move(model);
    cv->setDataSource(items);
    cv->setDelegate(items);
    cv->layoutIfNeeded();
  }
  std::vector<std::string> texts() {
    std::vector<std::string> out;
    for (const auto& cell : cv->visibleCells()) out.push_back(std::static_pointer_cast<TextCell>(cell)->text);
    return out;
  }

  std::shared_ptr<DecoratedLayout> layout = std::make_shared<DecoratedLayout>();
  std::shared_ptr<CollectionView> cv = std::make_shared<CollectionView>(Rect::make(0, 0, 320, 200), layout);
  std::shared_ptr<Items> items = std::make_shared<Items>();
  int made = 0;
};

TEST_F(CollectionViewTest, ScrollingReusesCellsAndAsksTheLayoutAboutBoundsChanges) {
  show({itemNames(60)});
  // Three 100-point items per line, lines 110 apart: two lines show.
  EXPECT_THAT(texts(), ElementsAre("i0", "i1", "i2", "i3", "i4", "i5"));
  EXPECT_EQ(made, 6);
  int prepares = layout->prepares;
  cv->setContentOffset({0, 1100});
  EXPECT_THAT(texts(), ElementsAre("i30", "i31", "i32", "i33", "i34", "i35"));
  EXPECT_EQ(made, 6);
  EXPECT_EQ(layout->prepares, prepares);  // the flow layout keeps its layout on scrolls
  layout->invalidateOnScroll = true;
  cv->setContentOffset({0, 1110});
  cv->layoutIfNeeded();
  EXPECT_EQ(layout->prepares, prepares + 1);
}

TEST_F(CollectionViewTest, SupplementaryAndDecorationViewsStackByZIndex) {
  show({itemNames(4)});
  auto badge = cv->supplementaryView("badge", {0, 0});
  ASSERT_NE(badge, nullptr);
  EXPECT_EQ(badge->frame(), Rect::make(90, 0, 10, 10));
  auto backgrounds = cv->visibleDecorationViews("background");
  ASSERT_EQ(backgrounds.size(), 1u);
  EXPECT_EQ(backgrounds[0]->frame(), Rect::make(0, 0, 320, 210));
  const auto& subviews = cv->subviews();
  auto index = [&](const View::Ptr& v) { return std::find(subviews.begin(), subviews.end(), v) - subviews.begin(); };
  EXPECT_LT(index(backgrounds[0]), index(cv->cellForItem({0, 0})));
  EXPECT_GT(index(badge), index(cv->cellForItem({0, 3})));
}

TEST_F(CollectionViewTest, UpdatesTellTheLayoutWhatChangedAndKeepCells) {
  cv->setFrame(Rect::make(0, 0, 320, 600));
  show({{"a", "b", "c"}});
  auto cellB = cv->cellForItem({0, 1});
  cv->selectItem(IndexPath{0, 2}, false);
  std::optional<bool> finished;
  cv->performBatchUpdates(
      [&] {
        items->model[0].erase(items->model[0].begin());
        items->model[0].push_back("d");
        cv->deleteItems({{0, 0}});
        cv->insertItems({{0, 2}});
      },
      [&](bool f) { finished = f; });
  EXPECT_THAT(texts(), ElementsAre("b", "c", "d"));
  EXPECT_EQ(cv->cellForItem({0, 0}), cellB);
  EXPECT_THAT(cv->indexPathsForSelectedItems(), ElementsAre(IndexPath{0, 1}));
  ASSERT_EQ(layout->updates.size(), 2u);
  EXPECT_EQ(layout->updates[0].updateAction, CollectionViewUpdateItem::Action::Delete);
  EXPECT_EQ(layout->updates[1].indexPathAfterUpdate, (IndexPath{0, 2}));
  EXPECT_THAT(layout->log, ElementsAre("disappearing [0, 0]", "appearing [0, 2]", "finalize"));
  // The new cell started from its appearing attributes and ended in place.
  EXPECT_EQ(cv->cellForItem({0, 2})->frame(), layout->layoutAttributesForItem({0, 2})->frame);
  EXPECT_FALSE(finished.has_value());
  platform::dispatch::MainRunLoop::runUntilIdle();
  EXPECT_EQ(finished, true);
}

struct CollectionUpdateCase {
  const char* name;
  std::function<void(std::vector<std::vector<std::string>>&)> changeModel;
  std::function<void(CollectionView&)> tellView;
  bool valid;
};

class CollectionViewUpdateTest : public CollectionViewTest,
                                 public ::testing::WithParamInterface<CollectionUpdateCase> {};

TEST_P(CollectionViewUpdateTest, EndsShowingTheModelAndLogsOnlyDisagreements) {
  const auto& c = GetParam();
  std::vector<std::string> warnings;
  ScopedWarningHandler handler([&](const std::string& m) { warnings.push_back(m); });
  cv->setFrame(Rect::make(0, 0, 320, 1000));
  show({{"a", "b", "c"}, {"x"}});
  c.changeModel(items->model);
  c.tellView(*cv);
  std::vector<std::string> expected;
  for (const auto& s : items->model) expected.insert(expected.end(), s.begin(), s.end());
  EXPECT_EQ(texts(), expected);
  if (c.valid) {
    EXPECT_TRUE(warnings.empty()) << warnings.front();
  } else {
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_THAT(warnings[0], HasSubstr("Invalid update"));
    EXPECT_THAT(warnings[0], HasSubstr("Reloading the collection view instead"));
  }
}

using Model = std::vector<std::vector<std::string>>;

INSTANTIATE_TEST_SUITE_P(
    Updates, CollectionViewUpdateTest,
    ::testing::Values(
        CollectionUpdateCase{"InsertSection", [](Model& m) { m.insert(m.begin(), {"n"}); },
                             [](CollectionView& v) { v.insertSections({0}); }, true},
        CollectionUpdateCase{"MoveItem",
                             [](Model& m) {
                               m[1].push_back(m[0][0]);
                               m[0].erase(m[0].begin());
                             },
                             [](CollectionView& v) { v.moveItem({0, 0}, {1, 1}); }, true},
        CollectionUpdateCase{"ReloadSectionWithNewCount", [](Model& m) { m[1] = {"p", "q"}; },
                             [](CollectionView& v) { v.reloadSections({1}); }, true},
        CollectionUpdateCase{"DeleteWithoutModelChange", [](Model&) {},
                             [](CollectionView& v) { v.deleteItems({{0, 1}}); }, false},
        CollectionUpdateCase{"InsertIntoMissingSection", [](Model& m) { m[0].push_back("z"); },
                             [](CollectionView& v) { v.insertItems({{4, 0}}); }, false},
        CollectionUpdateCase{"SectionsOutOfStep", [](Model& m) { m.pop_back(); },
                             [](CollectionView& v) { v.reloadSections({1}); }, false}),
    [](const ::testing::TestParamInfo<CollectionUpdateCase>& info) { return std::string(info.param.name); });

TEST_F(CollectionViewTest, EstimatedSizesGiveWayToTheCellsPreferredHeights) {
  layout->setEstimatedItemSize({100, 40});
  items->heights = {{"i0", 80}, {"i1", 30}, {"i2", 30}, {"i3", 60}};
  show({itemNames(4)});
  auto a0 = cv->cellForItem({0, 0})->frame();
  auto a3 = cv->cellForItem({0, 3})->frame();
  EXPECT_EQ(a0.size, (Size{100, 80}));
  EXPECT_EQ(a3, Rect::make(0, 90, 100, 60));  // next line starts below the 80-point item
  EXPECT_EQ(cv->contentSize().height, 150);
}

TEST_F(CollectionViewTest, TapsSelectAndDeselectThroughTheDelegate) {
  show({itemNames(4)});
  cv->userDidTapItem({0, 0});
  cv->userDidTapItem({0, 1});
  cv->userDidTapItem({0, 1});
  EXPECT_THAT(items->log, ElementsAre("select [0, 0]", "deselect [0, 0]", "select [0, 1]", "deselect [0, 1]"));
  EXPECT_TRUE(cv->indexPathsForSelectedItems().empty());

  items->log.clear();
  items->deselectable = false;  // single selection that a tap cannot clear
  cv->userDidTapItem({0, 2});
  cv->userDidTapItem({0, 2});
  EXPECT_THAT(cv->indexPathsForSelectedItems(), ElementsAre(IndexPath{0, 2}));
  EXPECT_TRUE(std::static_pointer_cast<TextCell>(cv->cellForItem({0, 2}))->isSelected());

  cv->setAllowsMultipleSelection(true);
  cv->userDidTapItem({0, 3});
  EXPECT_THAT(cv->indexPathsForSelectedItems(), ElementsAre(IndexPath{0, 2}, IndexPath{0, 3}));
}

class PinnedOffsetLayout : public CollectionViewFlowLayout {
 public:
  Point targetContentOffsetForProposedContentOffset(Point) override { return {0, 220}; }
};

TEST_F(CollectionViewTest, ANewLayoutChoosesTheOffsetToKeep) {
  show({itemNames(60)});
  cv->setContentOffset({0, 1100});
  auto next = std::make_shared<PinnedOffsetLayout>();
  next->setItemSize({100, 100});
  cv->setCollectionViewLayout(next);
  EXPECT_EQ(layout->collectionView(), nullptr);
  EXPECT_THAT(texts(), ElementsAre("i6", "i7", "i8", "i9", "i10", "i11"));
  EXPECT_EQ(cv->contentOffset(), (Point{0, 220}));
}

TEST_F(CollectionViewTest, MissingCellsAndViewsAreReportedNotFatal) {
  std::vector<std::string> warnings;
  ScopedWarningHandler handler([&](const std::string& m) { warnings.push_back(m); });
  auto other = std::make_shared<CollectionView>(Rect::make(0, 0, 320, 200), CollectionViewFlowLayout::create());
  EXPECT_NE(other->dequeueReusableCell("nobody", {0, 0}), nullptr);
  EXPECT_NE(other->dequeueReusableSupplementaryView("kind", "nobody", {0, 0}), nullptr);
  EXPECT_EQ(warnings.size(), 2u);
  // A layout serves one collection view at a time.
  auto thief = std::make_shared<CollectionView>(Rect::make(0, 0, 320, 200), layout);
  EXPECT_EQ(thief->collectionViewLayout(), nullptr);
  EXPECT_EQ(layout->collectionView(), cv.get());
}

}  // namespace
}  // namespace platform::ui
