#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dispatch/Clock.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/FlowLayout.h"
#include "platform/ui/TouchSimulator.h"
#include "platform/ui/Window.h"

namespace platform::ui {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Six items of 100 x 100 in rows of three; item 4 may not highlight.
class Tiles : public CollectionViewDataSource, public CollectionViewDelegate {
 public:
  int64_t numberOfItems(CollectionView&, int64_t) override { return 6; }
  std::shared_ptr<CollectionViewCell> cellForItem(CollectionView& cv, const IndexPath& p) override {
    return cv.dequeueReusableCell("tile", p);
  }
  bool shouldHighlightItem(CollectionView&, const IndexPath& p) override { return p.item != 4; }
  void didHighlightItem(CollectionView&, const IndexPath& p) override { log.push_back("highlight " + p.description()); }
  void didUnhighlightItem(CollectionView&, const IndexPath& p) override {
    log.push_back("unhighlight " + p.description());
  }
  void didSelectItem(CollectionView&, const IndexPath& p) override { log.push_back("select " + p.description()); }
  std::vector<std::string> log;
};

TEST(CollectionViewTouchesTest, ATouchHighlightsAnItemAndLiftingSelectsIt) {
  platform::dispatch::ScopedManualClock clock;
  auto window = Window::create(Rect::make(0, 0, 320, 480));
  auto layout = std::make_shared<CollectionViewFlowLayout>();
  layout->setItemSize({100, 100});
  auto cv = std::make_shared<CollectionView>(window->bounds(), layout);
  cv->setContentInsetAdjustmentBehavior(ContentInsetAdjustmentBehavior::Never);
  cv->registerClass<CollectionViewCell>("tile");
  auto tiles = std::make_shared<Tiles>();
  cv->setDataSource(tiles);
  cv->setDelegate(tiles);
  window->addSubview(cv);
  testing::TouchSimulator touches(window);

  auto finger = touches.down({160, 50});
  EXPECT_TRUE(cv->cellForItem({0, 1})->isHighlighted());
  touches.up(finger);
  EXPECT_FALSE(cv->cellForItem({0, 1})->isHighlighted());
  EXPECT_TRUE(cv->cellForItem({0, 1})->isSelected());
  EXPECT_THAT(tiles->log, ElementsAre("highlight [0, 1]", "unhighlight [0, 1]", "select [0, 1]"));

  tiles->log.clear();
  touches.tap({160, 160});  // item 4
  touches.tap({160, 105});  // the gap between the rows
  EXPECT_THAT(tiles->log, IsEmpty());

  cv->setAllowsSelection(false);
  touches.tap({50, 50});
  EXPECT_THAT(tiles->log, IsEmpty());
}

}  // namespace
}  // namespace platform::ui
