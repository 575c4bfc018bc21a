#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "platform/dispatch/Clock.h"
#include "platform/dispatch/MainRunLoop.h"
#include "platform/ui/Button.h"
#include "platform/ui/Diagnostics.h"
#include "platform/ui/ScrollTestSupport.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TouchSimulator.h"
#include "platform/ui/Window.h"

namespace platform::ui {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using platform::dispatch::ScopedManualClock;

// Rows are names. Names starting with "fixed" cannot be edited, names
// starting with "new" have the insert style; every editable row moves.
// Swipe configurations are given per name.
class EditableList : public TableViewDataSource, public TableViewDelegate {
 public:
  int64_t numberOfRows(TableView&, int64_t) override { return static_cast<int64_t>(rows.size()); }
  std::shared_ptr<TableViewCell> cellForRow(TableView& table, const IndexPath& p) override {
    auto cell = table.dequeueReusableCell("row", p);
    cell->textLabel()->setText(rows[static_cast<size_t>(p.item)]);
    return cell;
  }
  const std::string& name(const IndexPath& p) const { return rows[static_cast<size_t>(p.item)]; }
  bool canEditRow(TableView&, const IndexPath& p) override { return name(p).rfind("fixed", 0) != 0; }
  bool canMoveRow(TableView& t, const IndexPath& p) override { return canEditRow(t, p); }
  TableViewCellEditingStyle editingStyleForRow(TableView&, const IndexPath& p) override {
    return name(p).rfind("new", 0) == 0 ? TableViewCellEditingStyle::Insert : TableViewCellEditingStyle::Delete;
  }
  void commitEditingStyle(TableView& table, TableViewCellEditingStyle style, const IndexPath& p) override {
    log.push_back((style == TableViewCellEditingStyle::Delete ? "delete " : "insert ") + name(p));
    if (style == TableViewCellEditingStyle::Delete) {
      rows.erase(rows.begin() + p.item);
      table.deleteRows({p});
    }
  }
  void moveRow(TableView&, const IndexPath& from, const IndexPath& to) override {
    std::string moved = rows[static_cast<size_t>(from.item)];
    rows.erase(rows.begin() + from.item);
    rows.insert(rows.begin() + to.item, moved);
  }
  IndexPath targetIndexPathForMove(TableView&, const IndexPath&, const IndexPath& proposed) override {
    return retarget ? *retarget : proposed;
  }
  SwipeActionsConfiguration::Ptr trailingSwipeActionsConfiguration(TableView&, const IndexPath& p) override {
    auto it = trailing.find(name(p));
    return it == trailing.end() ? nullptr : it->second;
  }
  SwipeActionsConfiguration::Ptr leadingSwipeActionsConfiguration(TableView&, const IndexPath& p) override {
    auto it = leading.find(name(p));
    return it == leading.end() ? nullptr : it->second;
  }
  bool shouldHighlightRow(TableView&, const IndexPath& p) override { return name(p) != "inert"; }
  void didHighlightRow(TableView&, const IndexPath& p) override { log.push_back("highlight " + name(p)); }
  void didUnhighlightRow(TableView&, const IndexPath& p) override { log.push_back("unhighlight " + name(p)); }
  void didSelectRow(TableView&, const IndexPath& p) override { log.push_back("select " + name(p)); }
  void willBeginEditingRow(TableView&, const IndexPath& p) override { log.push_back("begin editing " + name(p)); }
  void didEndEditingRow(TableView&, const std::optional<IndexPath>&) override { log.push_back("end editing"); }

  std::vector<std::string> rows;
  std::map<std::string, SwipeActionsConfiguration::Ptr> trailing;
  std::map<std::string, SwipeActionsConfiguration::Ptr> leading;
  std::optional<IndexPath> retarget;
  std::vector<std::string> log;
};

// A 320 x 480 table of 50-point rows filling its window.
class TableEditingTest : public ::testing::Test {
 protected:
  TableEditingTest() {
    table->registerClass<TableViewCell>("row");
    table->setContentInsetAdjustmentBehavior(ContentInsetAdjustmentBehavior::Never);
    table->setRowHeight(50);
    window->addSubview(table);
  }
  void show(std::vector<std::string> rows) {
    list->rows = std::move(rows);
    table->setDataSource(list);
    table->setDelegate(list);
    table->layoutIfNeeded();
  }
  // The middle of row |row| in window coordinates (the table is not scrolled).
  static Point rowPoint(int64_t row, double x = 160) { return {x, 50.0 * static_cast<double>(row) + 25}; }
  ContextualAction::Ptr recordingAction(const std::string& title, bool performed = true) {
    return ContextualAction::make(ContextualActionStyle::Normal, title,
                                  [this, title, performed](ContextualAction&, View& source, auto done) {
                                    list->log.push_back(title + " from " + source.typeName());
                                    done(performed);
                                  });
  }
  Point buttonCentre(const std::shared_ptr<Button>& button) {
    Rect r = button->convertRect(button->bounds(), window.get());
    return {r.midX(), r.midY()};
  }

  ScopedManualClock clock;
  std::shared_ptr<Window> window = Window::create(Rect::make(0, 0, 320, 480));
  std::shared_ptr<TableView> table = std::make_shared<TableView>(Rect::make(0, 0, 320, 480));
  std::shared_ptr<EditableList> list = std::make_shared<EditableList>();
  testing::TouchSimulator touches{window};
};

TEST_F(TableEditingTest, ATouchHighlightsTheRowAndLiftingInsideSelectsIt) {
  show({"a", "b", "inert", "c"});
  auto finger = touches.down(rowPoint(1));
  EXPECT_TRUE(table->cellForRow({0, 1})->isHighlighted());
  touches.up(finger);
  EXPECT_FALSE(table->cellForRow({0, 1})->isHighlighted());
  EXPECT_TRUE(table->cellForRow({0, 1})->isSelected());
  EXPECT_THAT(list->log, ElementsAre("highlight b", "unhighlight b", "select b"));

  // A row that may not highlight is not selected by a touch.
  list->log.clear();
  touches.tap(rowPoint(2));
  EXPECT_THAT(list->log, IsEmpty());
  EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{0, 1}));

  // Lifting outside the row (a short slide onto the next one) selects nothing.
  finger = touches.down(rowPoint(3, 100));
  touches.move(finger, {100, rowPoint(3).y + 8});
  touches.move(finger, {100, rowPoint(3).y + 30});
  touches.up(finger);
  EXPECT_THAT(list->log, ElementsAre("highlight c", "unhighlight c"));

  table->setAllowsSelection(false);
  list->log.clear();
  touches.tap(rowPoint(0));
  EXPECT_THAT(list->log, IsEmpty());
}

TEST_F(TableEditingTest, AScrollTakesTheTouchAndATouchThatStopsAFlingSelectsNothing) {
  std::vector<std::string> rows;
  for (int i = 0; i < 40; ++i) rows.push_back("r" + std::to_string(i));
  show(rows);
  touches.drag(rowPoint(8), rowPoint(2));
  EXPECT_GT(table->contentOffset().y, 0);
  // The row under the finger lit up and went dark when the pan began.
  EXPECT_THAT(list->log, ElementsAre("highlight r8", "unhighlight r8"));
  EXPECT_TRUE(table->indexPathsForSelectedRows().empty());

  ASSERT_TRUE(table->isDecelerating());
  list->log.clear();
  touches.tap({160, 200});
  EXPECT_FALSE(table->isDecelerating());
  EXPECT_THAT(list->log, IsEmpty());
}

TEST_F(TableEditingTest, EditingModeShowsControlsAndTheMinusLeadsToACommittedDelete) {
  show({"a", "fixed", "new", "b"});
  table->setEditing(true, true);
  auto cell = [&](int64_t row) { return table->cellForRow({0, row}); };
  ASSERT_TRUE(cell(0)->editingControl());
  EXPECT_EQ(cell(0)->contentView()->frame().minX(), TableViewCell::kEditingControlWidth);
  EXPECT_TRUE(cell(0)->reorderControl());
  EXPECT_FALSE(cell(1)->editingControl());  // not editable
  EXPECT_FALSE(cell(1)->reorderControl());
  EXPECT_EQ(cell(2)->editingStyle(), TableViewCellEditingStyle::Insert);

  touches.tap(rowPoint(2, 10));  // the plus
  EXPECT_THAT(list->log, ElementsAre("insert new"));

  list->log.clear();
  touches.tap(rowPoint(3, 10));  // the minus shows the delete confirmation
  ASSERT_EQ(table->indexPathForSwipedRow(), (IndexPath{0, 3}));
  ASSERT_EQ(cell(3)->swipeActionButtons().size(), 1u);
  EXPECT_EQ(cell(3)->swipeActionButtons()[0]->title(), "Delete");
  touches.tap(buttonCentre(cell(3)->swipeActionButtons()[0]));
  EXPECT_THAT(list->log, ElementsAre("begin editing b", "delete b", "end editing"));
  EXPECT_EQ(table->numberOfRows(0), 3);
  EXPECT_FALSE(table->indexPathForSwipedRow());

  table->setEditing(false);
  EXPECT_FALSE(cell(0)->editingControl());
  EXPECT_EQ(cell(0)->contentView()->frame().minX(), 0);
}

TEST_F(TableEditingTest, MovingARowAsksTheDataSourceAndTheDelegate) {
  show({"a", "b", "c", "fixed"});
  EXPECT_FALSE(table->userDidMoveRow({0, 0}, {0, 2})) << "only while editing";
  table->setEditing(true);
  EXPECT_EQ(table->userDidMoveRow({0, 0}, {0, 2}), (IndexPath{0, 2}));
  EXPECT_THAT(list->rows, ElementsAre("b", "c", "a", "fixed"));
  EXPECT_EQ(table->cellForRow({0, 2})->textLabel()->text(), "a");

  EXPECT_FALSE(table->userDidMoveRow({0, 3}, {0, 0})) << "the fixed row stays";
  list->retarget = IndexPath{0, 1};
  EXPECT_EQ(table->userDidMoveRow({0, 2}, {0, 0}), (IndexPath{0, 1}));
  EXPECT_THAT(list->rows, ElementsAre("b", "a", "c", "fixed"));

  // Through touches: the grip of row 0 carried down two rows.
  list->retarget.reset();
  touches.drag({305, 25}, {305, 125});
  EXPECT_THAT(list->rows, ElementsAre("a", "c", "b", "fixed"));
  EXPECT_EQ(table->cellForRow({0, 2})->frame().minY(), 100);
  touches.drag({305, 125}, {305, -200});  // dropped above the first row
  EXPECT_THAT(list->rows, ElementsAre("b", "a", "c", "fixed"));
  EXPECT_EQ(table->contentOffset(), (Point{0, 0})) << "the grip's drag does not scroll";

  std::vector<std::string> warnings;
  ScopedWarningHandler handler([&](const std::string& w) { warnings.push_back(w); });
  list->retarget = IndexPath{0, 9};
  EXPECT_FALSE(table->userDidMoveRow({0, 0}, {0, 0}));
  EXPECT_EQ(warnings.size(), 1u);
  EXPECT_THAT(list->rows, ElementsAre("b", "a", "c", "fixed"));
}

TEST_F(TableEditingTest, ASwipeRevealsTheActionsAndATapOnOnePerformsIt) {
  list->trailing["mail"] = SwipeActionsConfiguration::make({recordingAction("Archive"), recordingAction("Flag")});
  show({"mail", "other"});
  touches.drag(rowPoint(0, 300), rowPoint(0, 200));
  ASSERT_EQ(table->indexPathForSwipedRow(), (IndexPath{0, 0}));
  auto cell = table->cellForRow({0, 0});
  EXPECT_EQ(cell->swipeOffset(), -2 * ContextualAction::kWidth);
  EXPECT_EQ(cell->contentView()->frame().minX(), -2 * ContextualAction::kWidth);
  ASSERT_EQ(cell->swipeActionButtons().size(), 2u);
  // The first action sits at the trailing edge.
  EXPECT_GT(buttonCentre(cell->swipeActionButtons()[0]).x, buttonCentre(cell->swipeActionButtons()[1]).x);
  EXPECT_EQ(table->contentOffset(), (Point{0, 0}));
  EXPECT_THAT(list->log, ElementsAre("highlight mail", "unhighlight mail", "begin editing mail"));

  list->log.clear();
  touches.tap(buttonCentre(cell->swipeActionButtons()[1]));
  EXPECT_THAT(list->log, ElementsAre("Flag from Button", "end editing"));
  EXPECT_EQ(cell->swipeOffset(), 0);
  EXPECT_TRUE(table->indexPathsForSelectedRows().empty());
}

TEST_F(TableEditingTest, RightToLeftTablesRevealTrailingActionsOnTheLeft) {
  table->setSemanticContentAttribute(SemanticContentAttribute::ForceRightToLeft);
  list->trailing["mail"] = SwipeActionsConfiguration::make({recordingAction("Archive")});
  show({"mail"});
  touches.drag(rowPoint(0, 20), rowPoint(0, 120));
  ASSERT_EQ(table->indexPathForSwipedRow(), (IndexPath{0, 0}));
  auto cell = table->cellForRow({0, 0});
  EXPECT_EQ(cell->swipeOffset(), ContextualAction::kWidth);
  EXPECT_LT(buttonCentre(cell->swipeActionButtons()[0]).x, ContextualAction::kWidth);
  table->closeSwipeActions();
  touches.drag(rowPoint(0, 300), rowPoint(0, 150));  // towards the trailing edge: no leading actions
  EXPECT_FALSE(table->indexPathForSwipedRow());
}

TEST_F(TableEditingTest, ReleasesOpenCloseOrPerformTheFirstAction) {
  struct Case {
    const char* name;
    double distance;  // the finger moves left by this much
    bool fullSwipe;
    double restingOffset;
    std::vector<std::string> log;
  };
  const Case cases[] = {
      {"short", 40, true, 0, {"begin editing mail", "end editing"}},
      {"past half the buttons", 90, true, -148, {"begin editing mail"}},
      {"full", 250, true, 0, {"begin editing mail", "Archive from Button", "end editing"}},
      {"full not allowed", 250, false, -148, {"begin editing mail"}},
  };
  show({"mail"});
  for (const auto& c : cases) {
    auto configuration = SwipeActionsConfiguration::make({recordingAction("Archive"), recordingAction("Flag")});
    configuration->setPerformsFirstActionWithFullSwipe(c.fullSwipe);
    list->trailing["mail"] = configuration;
    table->closeSwipeActions();
    list->log.clear();
    touches.drag(rowPoint(0, 300), rowPoint(0, 300 - c.distance));
    std::erase_if(list->log, [](const std::string& s) { return s.find("highlight") != std::string::npos; });
    EXPECT_EQ(table->cellForRow({0, 0})->swipeOffset(), c.restingOffset) << c.name;
    EXPECT_EQ(list->log, c.log) << c.name;
  }
}

TEST_F(TableEditingTest, ATouchElsewhereClosesAndRowsWithoutActionsDoNotSwipe) {
  list->trailing["mail"] = SwipeActionsConfiguration::make({recordingAction("Archive")});
  list->trailing["empty"] = SwipeActionsConfiguration::make({});
  show({"mail", "fixed plain", "empty", "fixed", "deletable"});
  touches.drag(rowPoint(0, 300), rowPoint(0, 150));
  ASSERT_TRUE(table->indexPathForSwipedRow());
  list->log.clear();
  touches.tap(rowPoint(1));
  EXPECT_FALSE(table->indexPathForSwipedRow());
  EXPECT_THAT(list->log, ElementsAre("end editing")) << "the tap only closes";

  // Sideways drags on rows with nothing to reveal do nothing; only an
  // editable row offers the standard delete.
  for (int64_t row : {1, 2, 3}) {
    touches.drag(rowPoint(row, 300), rowPoint(row, 150));
    EXPECT_FALSE(table->indexPathForSwipedRow()) << row;
  }
  touches.drag(rowPoint(0, 20), rowPoint(0, 200));  // no leading actions
  EXPECT_FALSE(table->indexPathForSwipedRow());
  touches.drag(rowPoint(4, 300), rowPoint(4, 150));
  ASSERT_EQ(table->indexPathForSwipedRow(), (IndexPath{0, 4}));
  EXPECT_EQ(table->cellForRow({0, 4})->swipeActionButtons()[0]->title(), "Delete");

  // No swipes while editing.
  table->setEditing(true);
  EXPECT_FALSE(table->indexPathForSwipedRow());
  touches.drag(rowPoint(0, 300), rowPoint(0, 150));
  EXPECT_FALSE(table->indexPathForSwipedRow());
}

}  // namespace
}  // namespace platform::ui
