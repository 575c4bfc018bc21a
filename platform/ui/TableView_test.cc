#include "platform/ui/TableView.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "platform/dispatch/MainRunLoop.h"
#include "platform/ui/Diagnostics.h"
#include "platform/ui/LayoutConstraint.h"

namespace platform::ui {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// A cell that counts its reuses and, for self-sizing, asks for a height.
class CountingCell : public TableViewCell {
 public:
  CountingCell() : TableViewCell(TableViewCellStyle::Default) {}
  void prepareForReuse() override { ++reuses; }
  Size sizeThatFits(Size size) const override { return {size.width, fittingHeight}; }
  int reuses = 0;
  double fittingHeight = 44;
};

// Rows are strings; a row's text is its cell's label text.
class ListDataSource : public TableViewDataSource, public TableViewDelegate {
 public:
  int64_t numberOfSections(TableView&) override { return static_cast<int64_t>(rows.size()); }
  int64_t numberOfRows(TableView&, int64_t section) override {
    return static_cast<int64_t>(rows[static_cast<size_t>(section)].size());
  }
  std::shared_ptr<TableViewCell> cellForRow(TableView& table, const IndexPath& p) override {
    auto cell = std::static_pointer_cast<CountingCell>(table.dequeueReusableCell("row", p));
    const std::string& text = rows[static_cast<size_t>(p.section)][static_cast<size_t>(p.item)];
    cell->textLabel()->setText(text);
    auto height = heights.find(text);
    cell->fittingHeight = height == heights.end() ? 44 : height->second;
    return cell;
  }
  std::optional<std::string> titleForHeader(TableView&, int64_t section) override {
    if (section < static_cast<int64_t>(titles.size())) return titles[static_cast<size_t>(section)];
    return std::nullopt;
  }
  std::optional<IndexPath> willSelectRow(TableView&, const IndexPath& p) override {
    if (refuseSelection) return std::nullopt;
    log.push_back("willSelect " + p.description());
    return p;
  }
  void didSelectRow(TableView&, const IndexPath& p) override { log.push_back("didSelect " + p.description()); }
  std::optional<IndexPath> willDeselectRow(TableView&, const IndexPath& p) override {
    log.push_back("willDeselect " + p.description());
    return p;
  }
  void didDeselectRow(TableView&, const IndexPath& p) override { log.push_back("didDeselect " + p.description()); }

  std::vector<std::vector<std::string>> rows;
  std::vector<std::string> titles;
  std::map<std::string, double> heights;
  std::vector<std::string> log;
  bool refuseSelection = false;
};

std::vector<std::string> rowNames(int n, const std::string& prefix = "r") {
  std::vector<std::string> out;
  for (int i = 0; i < n; ++i) out.push_back(prefix + std::to_string(i));
  return out;
}

class TableViewTest : public ::testing::Test {
 protected:
  TableViewTest() {
    table->registerCell("row", [this] {
      ++made;
      return std::make_shared<CountingCell>();
    });
  }
  void show(std::vector<std::vector<std::string>> rows, double rowHeight = 50) {
    source->rows = std::move(rows);
    table->setRowHeight(rowHeight);
    table->setDataSource(source);
    table->setDelegate(source);
    table->layoutIfNeeded();
  }
  std::vector<std::string> visibleTexts() {
    std::vector<std::string> out;
    for (const auto& cell : table->visibleCells()) out.push_back(cell->textLabel()->text());
    return out;
  }
  int reuses() {
    int n = 0;
    for (const auto& child : table->subviews()) {
      if (auto cell = std::dynamic_pointer_cast<CountingCell>(child)) n += cell->reuses;
    }
    return n;
  }

  std::shared_ptr<TableView> table = std::make_shared<TableView>(Rect::make(0, 0, 320, 200));
  std::shared_ptr<ListDataSource> source = std::make_shared<ListDataSource>();
  int made = 0;
};

TEST_F(TableViewTest, ScrollingReusesTheCellsThatLeftTheScreen) {
  show({rowNames(100)});
  EXPECT_THAT(table->indexPathsForVisibleRows(),
              ElementsAre(IndexPath{0, 0}, IndexPath{0, 1}, IndexPath{0, 2}, IndexPath{0, 3}));
  EXPECT_EQ(table->contentSize(), (Size{320, 5000}));
  EXPECT_EQ(made, 4);
  table->setContentOffset({0, 1000});
  EXPECT_THAT(visibleTexts(), ElementsAre("r20", "r21", "r22", "r23"));
  EXPECT_EQ(made, 4);
  EXPECT_EQ(reuses(), 4);
  table->setContentOffset({0, 1025});  // half a row: one more row shows
  EXPECT_THAT(visibleTexts(), ElementsAre("r20", "r21", "r22", "r23", "r24"));
  EXPECT_EQ(made, 5);
  EXPECT_EQ(table->cellForRow({0, 22})->frame(), Rect::make(0, 1100, 320, 50));
  EXPECT_EQ(table->cellForRow({0, 2}), nullptr);
}

TEST_F(TableViewTest, AutomaticRowsTakeTheirCellsFittingHeight) {
  source->heights = {{"r0", 30}, {"r1", 80}, {"r3", 120}};
  show({rowNames(4)}, TableViewAutomaticDimension);
  table->setFrame(Rect::make(0, 0, 320, 1000));
  table->layoutIfNeeded();
  std::vector<double> tops;
  std::vector<double> heights;
  for (const auto& cell : table->visibleCells()) {
    tops.push_back(cell->frame().minY());
    heights.push_back(cell->frame().height());
  }
  EXPECT_THAT(tops, ElementsAre(0, 30, 110, 154));
  EXPECT_THAT(heights, ElementsAre(30, 80, 44, 120));
  EXPECT_EQ(table->contentSize().height, 274);
}

// Cells whose content view is laid out by constraints: a box of the given
// height with 10 points above and below.
class ConstrainedRows : public TableViewDataSource {
 public:
  int64_t numberOfRows(TableView&, int64_t) override { return static_cast<int64_t>(boxHeights.size()); }
  std::shared_ptr<TableViewCell> cellForRow(TableView&, const IndexPath& p) override {
    auto cell = std::make_shared<TableViewCell>();
    auto content = cell->contentView();
    auto box = View::create();
    box->setTranslatesAutoresizingMaskIntoConstraints(false);
    content->addSubview(box);
    LayoutConstraint::activate({
        box->topAnchor().constraintEqualTo(content->topAnchor(), 10),
        content->bottomAnchor().constraintEqualTo(box->bottomAnchor(), 10),
        box->leadingAnchor().constraintEqualTo(content->leadingAnchor()),
        box->trailingAnchor().constraintEqualTo(content->trailingAnchor()),
        box->heightAnchor().constraintEqualToConstant(boxHeights[static_cast<size_t>(p.item)]),
    });
    return cell;
  }
  std::vector<double> boxHeights;
};

TEST_F(TableViewTest, ConstrainedContentSizesItsRow) {
  auto rows = std::make_shared<ConstrainedRows>();
  rows->boxHeights = {60, 20};
  table->setDataSource(rows);
  table->layoutIfNeeded();
  EXPECT_EQ(table->rectForRow({0, 0}).height(), 80);
  EXPECT_EQ(table->rectForRow({0, 1}), Rect::make(0, 80, 320, 40));
}

TEST_F(TableViewTest, RowsOutOfViewCountWithTheEstimateUntilShown) {
  source->heights = {};
  for (const auto& r : rowNames(20)) source->heights[r] = 100;
  table->setEstimatedRowHeight(40);
  show({rowNames(20)}, TableViewAutomaticDimension);
  // Five estimated rows filled the 200 points and were measured; two of
  // them still show. The 15 others still count as 40.
  EXPECT_THAT(visibleTexts(), ElementsAre("r0", "r1"));
  EXPECT_EQ(table->contentSize().height, 5 * 100 + 15 * 40);
  table->setContentOffset({0, 1000});
  table->layoutIfNeeded();
  EXPECT_GT(table->contentSize().height, 5 * 100 + 15 * 40);
}

TEST_F(TableViewTest, WithoutAnEstimateEveryRowIsMeasuredUpFront) {
  for (const auto& r : rowNames(20)) source->heights[r] = 100;
  table->setEstimatedRowHeight(0);
  show({rowNames(20)}, TableViewAutomaticDimension);
  EXPECT_EQ(table->contentSize().height, 2000);
}

TEST_F(TableViewTest, AnEmptyUpdateLetsShownRowsTakeTheirNewHeights) {
  for (double estimate : {TableViewAutomaticDimension, 0.0}) {
    table = std::make_shared<TableView>(Rect::make(0, 0, 320, 400));
    table->registerClass<CountingCell>("row");
    table->setEstimatedRowHeight(estimate);
    show({rowNames(3)}, TableViewAutomaticDimension);
    auto cell = std::static_pointer_cast<CountingCell>(table->cellForRow({0, 1}));
    cell->fittingHeight = 90;  // its content grew
    table->layoutIfNeeded();
    EXPECT_EQ(table->rectForRow({0, 1}).height(), 44);
    table->beginUpdates();
    table->endUpdates();
    EXPECT_EQ(table->cellForRow({0, 1}), cell) << estimate;
    EXPECT_EQ(table->rectForRow({0, 1}).height(), 90) << estimate;
    EXPECT_EQ(table->rectForRow({0, 2}).minY(), 44 + 90) << estimate;
    EXPECT_EQ(table->visibleCells().size(), 3u) << estimate;
  }
}

struct TableUpdateCase {
  const char* name;
  std::function<void(std::vector<std::vector<std::string>>&)> changeModel;
  std::function<void(TableView&)> tellTable;
  bool valid;
};

class TableViewUpdateTest : public TableViewTest, public ::testing::WithParamInterface<TableUpdateCase> {};

// Whatever the update says, the table ends showing the model: an update that
// agrees is applied, one that disagrees is logged and replaced by a reload.
TEST_P(TableViewUpdateTest, EndsShowingTheModelAndLogsOnlyDisagreements) {
  const auto& c = GetParam();
  std::vector<std::string> warnings;
  ScopedWarningHandler handler([&](const std::string& m) { warnings.push_back(m); });
  table->setFrame(Rect::make(0, 0, 320, 1000));
  show({{"a", "b", "c"}, {"x", "y"}});
  std::optional<bool> finished;
  table->performBatchUpdates(
      [&] {
        c.changeModel(source->rows);
        c.tellTable(*table);
      },
      [&](bool f) { finished = f; });
  std::vector<std::string> expected;
  for (const auto& section : source->rows) expected.insert(expected.end(), section.begin(), section.end());
  EXPECT_EQ(visibleTexts(), expected);
  EXPECT_EQ(table->numberOfSections(), static_cast<int64_t>(source->rows.size()));
  platform::dispatch::MainRunLoop::runUntilIdle();
  ASSERT_TRUE(finished.has_value());
  EXPECT_EQ(*finished, c.valid);
  if (c.valid) {
    EXPECT_TRUE(warnings.empty()) << warnings.front();
  } else {
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_THAT(warnings[0], HasSubstr("Invalid update"));
    EXPECT_THAT(warnings[0], HasSubstr("Reloading the table view instead"));
  }
}

using Rows = std::vector<std::vector<std::string>>;

INSTANTIATE_TEST_SUITE_P(
    Updates, TableViewUpdateTest,
    ::testing::Values(
        TableUpdateCase{"InsertRow", [](Rows& m) { m[0].insert(m[0].begin() + 1, "new"); },
                        [](TableView& t) { t.insertRows({{0, 1}}); }, true},
        TableUpdateCase{"DeleteAndMove",
                        [](Rows& m) {
                          m[0].erase(m[0].begin());
                          m[1].push_back(m[0].back());
                          m[0].pop_back();
                        },
                        [](TableView& t) {
                          t.deleteRows({{0, 0}});
                          t.moveRow({0, 2}, {1, 2});
                        },
                        true},
        TableUpdateCase{"DeleteSection", [](Rows& m) { m.erase(m.begin()); },
                        [](TableView& t) { t.deleteSections({0}); }, true},
        TableUpdateCase{"ReloadRow", [](Rows& m) { m[1][0] = "X"; }, [](TableView& t) { t.reloadRows({{1, 0}}); },
                        true},
        TableUpdateCase{"TooFewInserts", [](Rows& m) { m[0].insert(m[0].end(), {"d", "e"}); },
                        [](TableView& t) { t.insertRows({{0, 3}}); }, false},
        TableUpdateCase{"ModelChangedSilently", [](Rows& m) { m[1].clear(); }, [](TableView&) {}, false},
        TableUpdateCase{"DeleteMissingRow", [](Rows& m) { m[0].pop_back(); },
                        [](TableView& t) { t.deleteRows({{0, 7}}); }, false},
        TableUpdateCase{"SectionNotInserted", [](Rows& m) { m.push_back({"s"}); },
                        [](TableView& t) { t.insertRows({{2, 0}}); }, false}),
    [](const ::testing::TestParamInfo<TableUpdateCase>& info) { return std::string(info.param.name); });

TEST_F(TableViewTest, AnUpdateKeepsCellsAndSelectionWithTheirRows) {
  table->setFrame(Rect::make(0, 0, 320, 1000));
  show({{"a", "b", "c", "d"}});
  auto cellC = table->cellForRow({0, 2});
  table->selectRow(IndexPath{0, 3}, false);
  source->rows[0].erase(source->rows[0].begin());
  table->deleteRows({{0, 0}});
  EXPECT_EQ(table->cellForRow({0, 1}), cellC);
  EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{0, 2}));
  EXPECT_TRUE(table->cellForRow({0, 2})->isSelected());
  EXPECT_EQ(made, 4);  // no new cell was needed
}

TEST_F(TableViewTest, ARejectedUpdateReloadsInsteadOfAborting) {
  std::vector<std::string> warnings;
  ScopedWarningHandler handler([&](const std::string& m) { warnings.push_back(m); });
  show({rowNames(3)});
  table->selectRow(IndexPath{0, 1}, false);
  source->rows[0] = rowNames(5, "n");
  table->insertRows({{0, 0}});  // says one row, the model gained two
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_THAT(warnings[0], HasSubstr("invalid number of rows in section 0"));
  EXPECT_EQ(table->numberOfRows(0), 5);
  EXPECT_THAT(visibleTexts(), ElementsAre("n0", "n1", "n2", "n3"));
  EXPECT_EQ(table->indexPathForSelectedRow(), std::nullopt);  // a reload clears the selection
}

TEST_F(TableViewTest, TapsSelectOneRowAtATimeThroughTheDelegate) {
  show({rowNames(3)});
  table->userDidTapRow({0, 0});
  table->userDidTapRow({0, 1});
  EXPECT_THAT(source->log, ElementsAre("willSelect [0, 0]", "didSelect [0, 0]", "willSelect [0, 1]",
                                       "willDeselect [0, 0]", "didDeselect [0, 0]", "didSelect [0, 1]"));
  EXPECT_FALSE(table->cellForRow({0, 0})->isSelected());
  EXPECT_TRUE(table->cellForRow({0, 1})->isSelected());

  source->log.clear();
  source->refuseSelection = true;
  table->userDidTapRow({0, 2});
  EXPECT_TRUE(source->log.empty());
  EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{0, 1}));
}

TEST_F(TableViewTest, MultipleSelectionTogglesRows) {
  show({rowNames(3)});
  table->setAllowsMultipleSelection(true);
  table->userDidTapRow({0, 0});
  table->userDidTapRow({0, 2});
  table->userDidTapRow({0, 0});
  EXPECT_THAT(table->indexPathsForSelectedRows(), ElementsAre(IndexPath{0, 2}));
  EXPECT_EQ(source->log.back(), "didDeselect [0, 0]");
  table->setAllowsSelection(false);
  table->userDidTapRow({0, 1});
  EXPECT_THAT(table->indexPathsForSelectedRows(), ElementsAre(IndexPath{0, 2}));
}

TEST_F(TableViewTest, SectionTitlesGetHeadersAndGroupedStylesSpaceTheSections) {
  struct Case {
    TableViewStyle style;
    double secondSectionTop;
    double rowX;
  };
  // Plain: a titled header of 28, no footer. Grouped: 38 for the title and
  // an 18-point footer closing the group.
  const Case cases[] = {{TableViewStyle::Plain, 28 + 100, 0},
                        {TableViewStyle::Grouped, 38 + 100 + 18, 0},
                        {TableViewStyle::InsetGrouped, 38 + 100 + 18, 20}};
  for (const auto& c : cases) {
    table = std::make_shared<TableView>(Rect::make(0, 0, 320, 1000), c.style);
    table->registerClass<CountingCell>("row");
    source->titles = {"Recent"};
    show({{"a", "b"}, {"c"}});
    auto header = std::dynamic_pointer_cast<TableViewHeaderFooterView>(table->headerView(0));
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->textLabel()->text(), "Recent");
    EXPECT_EQ(table->headerView(1), nullptr);
    EXPECT_EQ(table->rectForSection(1).minY(), c.secondSectionTop) << static_cast<int>(c.style);
    EXPECT_EQ(table->rectForRow({0, 0}).minX(), c.rowX);
  }
}

TEST_F(TableViewTest, PlainHeadersStayAtTheTopUntilTheirSectionEnds) {
  source->titles = {"A", "B"};
  show({rowNames(10), rowNames(10)});  // each section: 28 + 500
  struct Case {
    double offset;
    double headerA;
    double headerB;
  };
  const Case cases[] = {{0, 0, 528}, {200, 200, 528}, {490, 490, 528}, {520, 500, 528}, {700, 500, 700}};
  for (const auto& c : cases) {
    table->setContentOffset({0, c.offset});
    table->layoutIfNeeded();
    EXPECT_EQ(table->headerView(0)->frame().minY(), c.headerA) << c.offset;
    EXPECT_EQ(table->headerView(1)->frame().minY(), c.headerB) << c.offset;
  }
}

TEST_F(TableViewTest, TableHeaderAndFooterFrameTheRows) {
  table->setTableHeaderView(View::create(Rect::make(0, 0, 0, 100)));
  table->setTableFooterView(View::create(Rect::make(0, 0, 0, 30)));
  source->heights = {{"r1", 70}};
  show({rowNames(2)}, TableViewAutomaticDimension);
  EXPECT_EQ(table->tableHeaderView()->frame(), Rect::make(0, 0, 320, 100));
  EXPECT_EQ(table->rectForRow({0, 0}), Rect::make(0, 100, 320, 44));
  EXPECT_EQ(table->contentSize().height, 100 + 44 + 70 + 30);
  EXPECT_EQ(table->tableFooterView()->frame(), Rect::make(0, 214, 320, 30));
}

TEST_F(TableViewTest, ScrollToRowPlacesTheRowWhereAsked) {
  show({rowNames(100)});
  table->scrollToRow({0, 10}, TableViewScrollPosition::Top, false);
  EXPECT_EQ(table->contentOffset().y, 500);
  table->scrollToRow({0, 10}, TableViewScrollPosition::Bottom, false);
  EXPECT_EQ(table->contentOffset().y, 550 - 200);
  table->scrollToRow({0, 99}, TableViewScrollPosition::Top, false);  // clamped to the end
  EXPECT_EQ(table->contentOffset().y, 5000 - 200);
  table->scrollToRow({0, 98}, TableViewScrollPosition::None, false);  // already in view
  EXPECT_EQ(table->contentOffset().y, 5000 - 200);
}

TEST_F(TableViewTest, AnUnregisteredIdentifierIsReportedAndStillGetsACell) {
  std::vector<std::string> warnings;
  ScopedWarningHandler handler([&](const std::string& m) { warnings.push_back(m); });
  auto cell = table->dequeueReusableCell("nobody", {0, 0});
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(cell->reuseIdentifier(), "nobody");
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_THAT(warnings[0], HasSubstr("\"nobody\""));
  EXPECT_EQ(table->dequeueReusableCell("nobody"), nullptr);
}

}  // namespace
}  // namespace platform::ui
