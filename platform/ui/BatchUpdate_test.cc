#include "platform/ui/BatchUpdate.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

namespace platform::ui {
namespace {

using ::testing::HasSubstr;

struct UpdateCase {
  const char* name;
  std::vector<int64_t> before;
  std::vector<int64_t> after;
  std::function<void(BatchUpdate&)> changes;
  // Empty when the batch is valid; else a part of the expected message.
  const char* error;
};

class BatchUpdateValidationTest : public ::testing::TestWithParam<UpdateCase> {};

TEST_P(BatchUpdateValidationTest, AgreesWithTheNewCountsOrSaysWhy) {
  const auto& c = GetParam();
  BatchUpdate update;
  c.changes(update);
  BatchUpdatePlan plan = update.validate(c.before, c.after, "row");
  if (*c.error == '\0') {
    EXPECT_TRUE(plan.valid) << plan.error;
    EXPECT_TRUE(plan.error.empty());
  } else {
    EXPECT_FALSE(plan.valid);
    EXPECT_THAT(plan.error, HasSubstr("Invalid update: "));
    EXPECT_THAT(plan.error, HasSubstr(c.error));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BatchUpdateValidationTest,
    ::testing::Values(
        UpdateCase{"Nothing", {3}, {3}, [](BatchUpdate&) {}, ""},
        UpdateCase{"InsertRow", {3}, {4}, [](BatchUpdate& b) { b.insertItems({{0, 3}}); }, ""},
        UpdateCase{"DeleteRows", {3, 2}, {1, 2}, [](BatchUpdate& b) { b.deleteItems({{0, 0}, {0, 2}}); }, ""},
        UpdateCase{"ReloadKeepsCount", {3}, {3}, [](BatchUpdate& b) { b.reloadItems({{0, 1}}); }, ""},
        UpdateCase{"MoveBetweenSections", {3, 1}, {2, 2}, [](BatchUpdate& b) { b.moveItem({0, 0}, {1, 1}); }, ""},
        UpdateCase{"InsertSection", {2}, {5, 2}, [](BatchUpdate& b) { b.insertSections({0}); }, ""},
        UpdateCase{"DeleteSectionAndInsertRowElsewhere", {2, 3}, {4},
                   [](BatchUpdate& b) {
                     b.deleteSections({0});
                     b.insertItems({{0, 3}});
                   },
                   ""},
        UpdateCase{"ReloadedSectionMayChangeItsCount", {2, 3}, {7, 3}, [](BatchUpdate& b) { b.reloadSections({0}); },
                   ""},
        UpdateCase{"RowCountDisagrees", {3}, {5}, [](BatchUpdate& b) { b.insertItems({{0, 3}}); },
                   "invalid number of rows in section 0"},
        UpdateCase{"DataChangedWithoutUpdate", {3}, {2}, [](BatchUpdate&) {}, "(2) must be equal to"},
        UpdateCase{"SectionCountDisagrees", {1, 1}, {1, 1}, [](BatchUpdate& b) { b.deleteSections({1}); },
                   "invalid number of sections"},
        UpdateCase{"DeleteMissingRow", {3}, {2}, [](BatchUpdate& b) { b.deleteItems({{0, 3}}); },
                   "attempt to delete row 3 from section 0 which only contains 3 rows"},
        UpdateCase{"InsertPastTheEnd", {3}, {4}, [](BatchUpdate& b) { b.insertItems({{0, 5}}); },
                   "attempt to insert row 5 into section 0"},
        UpdateCase{"DeleteMissingSection", {3}, {}, [](BatchUpdate& b) { b.deleteSections({2}); },
                   "attempt to delete section 2"},
        UpdateCase{"NegativeIndex", {3}, {2}, [](BatchUpdate& b) { b.deleteItems({{0, -1}}); },
                   "attempt to delete row -1"},
        UpdateCase{"DeleteAndReloadSameRow", {3}, {2},
                   [](BatchUpdate& b) {
                     b.deleteItems({{0, 1}});
                     b.reloadItems({{0, 1}});
                   },
                   "delete and reload the same index path"},
        UpdateCase{"RowOfADeletedSection", {3, 1}, {1},
                   [](BatchUpdate& b) {
                     b.deleteSections({0});
                     b.deleteItems({{0, 1}});
                   },
                   "also being deleted"},
        UpdateCase{"TwoMovesToOnePlace", {3}, {3},
                   [](BatchUpdate& b) {
                     b.moveItem({0, 0}, {0, 2});
                     b.moveItem({0, 1}, {0, 2});
                   },
                   "move destination"}),
    [](const ::testing::TestParamInfo<UpdateCase>& info) { return std::string(info.param.name); });

TEST(BatchUpdatePlanTest, SurvivingRowsAndSectionsMoveToTheirNewPlaces) {
  BatchUpdate update;
  update.deleteSections({0});
  update.insertItems({{0, 0}});
  update.deleteItems({{1, 1}});
  update.moveItem({2, 0}, {0, 2});
  update.reloadItems({{1, 2}});
  // Before: [2][3][1]; after: section 0 = old 1 with one row deleted, one
  // inserted and one moved in; section 1 = old 2, emptied by the move.
  BatchUpdatePlan plan = update.validate({2, 3, 1}, {4, 0}, "row");
  ASSERT_TRUE(plan.valid) << plan.error;
  EXPECT_EQ(plan.newSection(0), std::nullopt);
  EXPECT_EQ(plan.newSection(1), 0);
  EXPECT_EQ(plan.newSection(2), 1);
  EXPECT_EQ(plan.newIndexPath({0, 0}), std::nullopt);  // its section went
  EXPECT_EQ(plan.newIndexPath({1, 0}), (IndexPath{0, 1}));  // after the inserted row
  EXPECT_EQ(plan.newIndexPath({1, 1}), std::nullopt);       // deleted
  EXPECT_EQ(plan.newIndexPath({1, 2}), (IndexPath{0, 3}));  // reloaded in place, after the moved-in row
  EXPECT_EQ(plan.newIndexPath({2, 0}), (IndexPath{0, 2}));
  EXPECT_TRUE(plan.reloaded.count({0, 3}));
}

TEST(BatchUpdatePlanTest, UpdateItemsNameWholeSectionsWithNotFound) {
  BatchUpdate update;
  update.insertSections({1});
  update.deleteItems({{0, 2}});
  auto items = update.updateItems();
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].updateAction, CollectionViewUpdateItem::Action::Delete);
  EXPECT_EQ(items[0].indexPathBeforeUpdate, (IndexPath{0, 2}));
  EXPECT_EQ(items[1].updateAction, CollectionViewUpdateItem::Action::Insert);
  EXPECT_EQ(items[1].indexPathAfterUpdate, (IndexPath{1, NotFound}));
  EXPECT_EQ(items[1].indexPathBeforeUpdate, std::nullopt);
}

}  // namespace
}  // namespace platform::ui
