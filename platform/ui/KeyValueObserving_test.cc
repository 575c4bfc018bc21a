#include "platform/ui/KeyValueObserving.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/ui/BarItem.h"
#include "platform/ui/Diagnostics.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ViewController.h"

namespace platform::ui {
namespace {

using ::testing::ElementsAre;
using Opt = KeyValueObservingOptions;

TEST(KeyValueObservingTest, ContentOffsetChangesCarryOldAndNewValues) {
  auto scroll = std::make_shared<ScrollView>(Rect::make(0, 0, 100, 100));
  std::vector<std::pair<Point, Point>> seen;
  auto token = observe(*scroll, "contentOffset", Opt::New | Opt::Old, [&](const KeyValueChange& c) {
    seen.emplace_back(c.oldAs<Point>(), c.newAs<Point>());
  });
  scroll->setContentOffset({0, 40});
  scroll->setContentOffset({10, 40});
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].first, (Point{0, 0}));
  EXPECT_EQ(seen[0].second, (Point{0, 40}));
  EXPECT_EQ(seen[1].first, (Point{0, 40}));
  EXPECT_EQ(seen[1].second, (Point{10, 40}));
}

TEST(KeyValueObservingTest, OptionsChooseWhichValuesArrive) {
  auto scroll = std::make_shared<ScrollView>(Rect::make(0, 0, 100, 100));
  scroll->setContentSize({100, 500});
  std::vector<KeyValueChange> changes;
  auto token = observe(*scroll, "contentSize", Opt::New | Opt::Initial,
                       [&](const KeyValueChange& c) { changes.push_back(c); });
  ASSERT_EQ(changes.size(), 1u);  // the initial value, at once
  EXPECT_TRUE(changes[0].isInitial);
  EXPECT_FALSE(changes[0].oldValue.has_value());
  EXPECT_EQ(changes[0].newAs<Size>(), (Size{100, 500}));
  scroll->setContentSize({100, 800});
  ASSERT_EQ(changes.size(), 2u);
  EXPECT_FALSE(changes[1].isInitial);
  EXPECT_FALSE(changes[1].oldValue.has_value());  // Old was not asked for
  EXPECT_EQ(changes[1].newAs<Size>(), (Size{100, 800}));
}

TEST(KeyValueObservingTest, InvalidateIsIdempotentAndSafeAfterTheObjectIsGone) {
  auto scroll = std::make_shared<ScrollView>(Rect::make(0, 0, 100, 100));
  int calls = 0;
  auto first = observe(*scroll, "contentOffset", Opt::New, [&](const KeyValueChange&) { ++calls; });
  auto second = observe(*scroll, "contentOffset", Opt::New, [&](const KeyValueChange&) { ++calls; });
  EXPECT_EQ(scroll->observerCount("contentOffset"), 2u);
  first->invalidate();
  first->invalidate();
  EXPECT_FALSE(first->isValid());
  EXPECT_EQ(scroll->observerCount("contentOffset"), 1u);  // the other one stays
  scroll->setContentOffset({0, 5});
  EXPECT_EQ(calls, 1);
  scroll.reset();
  second->invalidate();  // the observed object is gone: nothing to do
  second->invalidate();
  EXPECT_FALSE(second->isValid());
}

TEST(KeyValueObservingTest, DroppingTheTokenStopsTheObservation) {
  auto vc = std::make_shared<ViewController>();
  int calls = 0;
  auto token = observe(*vc, "title", Opt::New, [&](const KeyValueChange&) { ++calls; });
  vc->setTitle("One");
  token.reset();
  vc->setTitle("Two");
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(vc->observerCount("title"), 0u);
}

TEST(KeyValueObservingTest, AnObserverRemovingAnotherDuringANotificationSilencesIt) {
  auto vc = std::make_shared<ViewController>();
  std::vector<std::string> log;
  KeyValueObservationToken second;
  auto first = observe(*vc, "title", Opt::New, [&](const KeyValueChange&) {
    log.push_back("first");
    second->invalidate();
  });
  second = observe(*vc, "title", Opt::New, [&](const KeyValueChange&) { log.push_back("second"); });
  vc->setTitle("x");
  EXPECT_THAT(log, ElementsAre("first"));
}

TEST(KeyValueObservingTest, TitlesOfControllersItemsAndBarButtonsAreObservable) {
  auto vc = std::make_shared<ViewController>();
  std::vector<std::string> log;
  auto record = [&log](const KeyValueChange& c) {
    std::string old = c.oldValue.has_value() ? std::any_cast<std::string>(c.oldValue) : "";
    log.push_back(c.key + ":" + old + "->" + c.newAs<std::string>());
  };
  auto onController = observe(*vc, "title", Opt::New | Opt::Old, record);
  auto onItem = observe(vc->navigationItem(), "title", Opt::New | Opt::Old, record);
  vc->setTitle("Inbox");
  EXPECT_THAT(log, ElementsAre("title:->Inbox", "title:->Inbox"));

  auto button = BarButtonItem::withTitle("Edit");
  std::vector<bool> enabled;
  auto onEnabled = observe(*button, "enabled", Opt::New, [&](const KeyValueChange& c) { enabled.push_back(c.newAs<bool>()); });
  int barUpdates = 0;
  auto barObserver = button->observe([&] { ++barUpdates; });  // the bars' own observer keeps working
  button->setEnabled(false);
  EXPECT_THAT(enabled, ElementsAre(false));
  EXPECT_EQ(barUpdates, 1);
}

TEST(KeyValueObservingTest, BarButtonListsReportTheirOldAndNewItems) {
  NavigationItem item;
  auto a = BarButtonItem::withTitle("A");
  auto b = BarButtonItem::withTitle("B");
  std::vector<KeyValueChange> changes;
  auto token = observe(item, "rightBarButtonItems", Opt::New | Opt::Old,
                       [&](const KeyValueChange& c) { changes.push_back(c); });
  item.setRightBarButtonItem(a);
  item.setRightBarButtonItems({b, a});
  ASSERT_EQ(changes.size(), 2u);
  using Items = std::vector<BarButtonItem::Ptr>;
  EXPECT_TRUE(changes[0].oldAs<Items>().empty());
  EXPECT_THAT(changes[1].oldAs<Items>(), ElementsAre(a));
  EXPECT_THAT(changes[1].newAs<Items>(), ElementsAre(b, a));
}

TEST(KeyValueObservingTest, UnknownKeysAreRefusedWithAWarning) {
  std::vector<std::string> warnings;
  ScopedWarningHandler handler([&](const std::string& m) { warnings.push_back(m); });
  auto scroll = std::make_shared<ScrollView>();
  auto token = observe(*scroll, "contentOfset", Opt::New, [](const KeyValueChange&) { FAIL(); });
  EXPECT_FALSE(token->isValid());
  token->invalidate();
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_THAT(warnings[0], ::testing::HasSubstr("contentOfset"));
}

}  // namespace
}  // namespace platform::ui
