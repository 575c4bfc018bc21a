#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/ui/BatchUpdate.h"
#include "platform/ui/IndexPath.h"
#include "platform/ui/ReusePool.h"
#include "platform/ui/RowTouches.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/SwipeActions.h"
#include "platform/ui/TableViewCell.h"

namespace platform::ui {

class TableView;

enum class TableViewStyle : int { Plain = 0, Grouped = 1, InsetGrouped = 2 };
enum class TableViewScrollPosition : int { None = 0, Top = 1, Middle = 2, Bottom = 3 };
// Accepted for the platform's signatures; changes apply at once.
enum class TableViewRowAnimation : int { Fade, Right, Left, Top, Bottom, None, Middle, Automatic = 100 };

// A row height or header height the table works out itself (self-sizing).
inline constexpr double TableViewAutomaticDimension = -1;

// What the table shows. numberOfRows and cellForRow are required.
class TableViewDataSource {
 public:
  virtual ~TableViewDataSource() = default;
  virtual int64_t numberOfSections(TableView&) { return 1; }
  virtual int64_t numberOfRows(TableView&, int64_t section) = 0;
  virtual std::shared_ptr<TableViewCell> cellForRow(TableView&, const IndexPath&) = 0;
  virtual std::optional<std::string> titleForHeader(TableView&, int64_t section) { (void)section; return std::nullopt; }
  virtual std::optional<std::string> titleForFooter(TableView&, int64_t section) { (void)section; return std::nullopt; }
  // Editing. Rows are editable only when this says so (the platform
  // assumes it for data sources that commit edits; here it is explicit).
  virtual bool canEditRow(TableView&, const IndexPath&) { return false; }
  // The user deleted (or inserted at) the row: change the data, then tell
  // the table (deleteRows / insertRows).
  virtual void commitEditingStyle(TableView&, TableViewCellEditingStyle style, const IndexPath&) { (void)style; }
  virtual bool canMoveRow(TableView&, const IndexPath&) { return false; }
  // The user moved a row; the table has already moved it.
  virtual void moveRow(TableView&, const IndexPath& from, const IndexPath& to) {
    (void)from;
    (void)to;
  }
};

// Sizes, section views and selection. Every method is optional; an empty
// answer means "use the table's own value".
class TableViewDelegate : public ScrollViewDelegate {
 public:
  virtual std::optional<double> heightForRow(TableView&, const IndexPath&) { return std::nullopt; }
  virtual std::optional<double> estimatedHeightForRow(TableView&, const IndexPath&) { return std::nullopt; }
  virtual std::optional<double> heightForHeader(TableView&, int64_t) { return std::nullopt; }
  virtual std::optional<double> heightForFooter(TableView&, int64_t) { return std::nullopt; }
  virtual View::Ptr viewForHeader(TableView&, int64_t) { return nullptr; }
  virtual View::Ptr viewForFooter(TableView&, int64_t) { return nullptr; }
  // May redirect the selection or refuse it (no value).
  virtual std::optional<IndexPath> willSelectRow(TableView&, const IndexPath& indexPath) { return indexPath; }
  virtual void didSelectRow(TableView&, const IndexPath&) {}
  virtual std::optional<IndexPath> willDeselectRow(TableView&, const IndexPath& indexPath) { return indexPath; }
  virtual void didDeselectRow(TableView&, const IndexPath&) {}
  virtual void willDisplayCell(TableView&, TableViewCell&, const IndexPath&) {}
  virtual void didEndDisplayingCell(TableView&, TableViewCell&, const IndexPath&) {}
  // Touches on rows.
  virtual bool shouldHighlightRow(TableView&, const IndexPath&) { return true; }
  virtual void didHighlightRow(TableView&, const IndexPath&) {}
  virtual void didUnhighlightRow(TableView&, const IndexPath&) {}
  // Editing.
  virtual TableViewCellEditingStyle editingStyleForRow(TableView&, const IndexPath&) {
    return TableViewCellEditingStyle::Delete;
  }
  virtual std::string titleForDeleteConfirmationButton(TableView&, const IndexPath&) { return "Delete"; }
  // Without a trailing configuration an editable row with the delete style
  // offers a single "Delete" action; an empty configuration offers none.
  virtual SwipeActionsConfiguration::Ptr leadingSwipeActionsConfiguration(TableView&, const IndexPath&) {
    return nullptr;
  }
  virtual SwipeActionsConfiguration::Ptr trailingSwipeActionsConfiguration(TableView&, const IndexPath&) {
    return nullptr;
  }
  virtual void willBeginEditingRow(TableView&, const IndexPath&) {}
  virtual void didEndEditingRow(TableView&, const std::optional<IndexPath>&) {}
  virtual IndexPath targetIndexPathForMove(TableView&, const IndexPath& from, const IndexPath& proposed) {
    (void)from;
    return proposed;
  }
};

// A vertical list of rows in sections. Cells come from the data source,
// which dequeues them by reuse identifier; cells that scroll out of view
// wait for reuse. Rows with automatic height size themselves to their
// cell's fitting size once they come into view; until then they count with
// the estimate.
//
// Updates (insert/delete/reload/move of rows and sections) are checked
// against the data source's new counts. An update that disagrees with them
// is logged and the table reloads its data instead; it never aborts.
class TableView : public ScrollView {
 public:
  using Ptr = std::shared_ptr<TableView>;
  using Completion = std::function<void(bool finished)>;

  explicit TableView(Rect frame = {}, TableViewStyle style = TableViewStyle::Plain);
  ~TableView() override;
  const char* typeName() const override { return "TableView"; }

  TableViewStyle style() const { return style_; }
  // Held weakly.
  void setDataSource(std::weak_ptr<TableViewDataSource> dataSource);
  std::shared_ptr<TableViewDataSource> dataSource() const { return dataSource_.lock(); }
  void setDelegate(std::weak_ptr<TableViewDelegate> delegate);
  std::shared_ptr<TableViewDelegate> delegate() const { return delegate_.lock(); }

  // Sizes.
  double rowHeight() const { return rowHeight_; }
  void setRowHeight(double h) { rowHeight_ = h; setNeedsLayout(); }
  // 0 makes automatic rows measure every row up front.
  double estimatedRowHeight() const { return estimatedRowHeight_; }
  void setEstimatedRowHeight(double h) { estimatedRowHeight_ = h; setNeedsLayout(); }
  double sectionHeaderHeight() const { return sectionHeaderHeight_; }
  void setSectionHeaderHeight(double h) { sectionHeaderHeight_ = h; setNeedsLayout(); }
  double sectionFooterHeight() const { return sectionFooterHeight_; }
  void setSectionFooterHeight(double h) { sectionFooterHeight_ = h; setNeedsLayout(); }
  const View::Ptr& tableHeaderView() const { return tableHeaderView_; }
  void setTableHeaderView(View::Ptr view);
  const View::Ptr& tableFooterView() const { return tableFooterView_; }
  void setTableFooterView(View::Ptr view);

  // Cells.
  template <typename Cell>
  void registerClass(const std::string& identifier) {
    cells_.registerFactory(identifier, [] { return std::make_shared<Cell>(); });
  }
  void registerCell(const std::string& identifier, ReusePool<TableViewCell>::Factory factory) {
    cells_.registerFactory(identifier, std::move(factory));
  }
  // A waiting cell or, without one, nullptr.
  TableViewCell::Ptr dequeueReusableCell(const std::string& identifier);
  // A waiting cell or a new one from the registered class. An identifier
  // nobody registered is reported and answered with a plain cell.
  TableViewCell::Ptr dequeueReusableCell(const std::string& identifier, const IndexPath& indexPath);
  template <typename View>
  void registerHeaderFooterClass(const std::string& identifier) {
    headerFooters_.registerFactory(identifier, [] { return std::make_shared<View>(); });
  }
  TableViewHeaderFooterView::Ptr dequeueReusableHeaderFooterView(const std::string& identifier);

  // Data.
  void reloadData();
  int64_t numberOfSections();
  int64_t numberOfRows(int64_t section);
  TableViewCell::Ptr cellForRow(const IndexPath& indexPath);
  std::vector<TableViewCell::Ptr> visibleCells();
  std::vector<IndexPath> indexPathsForVisibleRows();
  std::optional<IndexPath> indexPathForCell(const TableViewCell& cell);
  std::optional<IndexPath> indexPathForRow(Point point);
  Rect rectForRow(const IndexPath& indexPath);
  Rect rectForSection(int64_t section);
  View::Ptr headerView(int64_t section);
  View::Ptr footerView(int64_t section);
  void scrollToRow(const IndexPath& indexPath, TableViewScrollPosition position, bool animated);

  // Updates. Outside a batch each call is a batch of its own.
  void beginUpdates();
  void endUpdates();
  void performBatchUpdates(const std::function<void()>& updates, Completion completion = nullptr);
  void insertRows(const std::vector<IndexPath>& paths, TableViewRowAnimation = TableViewRowAnimation::Automatic);
  void deleteRows(const std::vector<IndexPath>& paths, TableViewRowAnimation = TableViewRowAnimation::Automatic);
  void reloadRows(const std::vector<IndexPath>& paths, TableViewRowAnimation = TableViewRowAnimation::Automatic);
  void moveRow(const IndexPath& from, const IndexPath& to);
  void insertSections(const IndexSet& sections, TableViewRowAnimation = TableViewRowAnimation::Automatic);
  void deleteSections(const IndexSet& sections, TableViewRowAnimation = TableViewRowAnimation::Automatic);
  void reloadSections(const IndexSet& sections, TableViewRowAnimation = TableViewRowAnimation::Automatic);
  void moveSection(int64_t from, int64_t to);

  // Selection. select/deselect do not tell the delegate; a user's tap does.
  bool allowsSelection() const { return allowsSelection_; }
  void setAllowsSelection(bool a) { allowsSelection_ = a; }
  bool allowsMultipleSelection() const { return allowsMultipleSelection_; }
  void setAllowsMultipleSelection(bool a) { allowsMultipleSelection_ = a; }
  std::optional<IndexPath> indexPathForSelectedRow() const;
  std::vector<IndexPath> indexPathsForSelectedRows() const { return {selected_.begin(), selected_.end()}; }
  void selectRow(const std::optional<IndexPath>& indexPath, bool animated,
                 TableViewScrollPosition position = TableViewScrollPosition::None);
  void deselectRow(const IndexPath& indexPath, bool animated);
  // A tap on the row, as the touch handling (or a test) reports it.
  void userDidTapRow(const IndexPath& indexPath);

  // Editing (TableEditing.cc). In editing mode every editable row shows its
  // editing control: a tap on the minus reveals the row's trailing actions,
  // a tap on the plus commits an insert. Swipes are off while editing.
  bool isEditing() const { return editing_; }
  void setEditing(bool editing, bool animated = false);
  bool allowsSelectionDuringEditing() const { return allowsSelectionDuringEditing_; }
  void setAllowsSelectionDuringEditing(bool a) { allowsSelectionDuringEditing_ = a; }
  bool allowsMultipleSelectionDuringEditing() const { return allowsMultipleSelectionDuringEditing_; }
  void setAllowsMultipleSelectionDuringEditing(bool a) { allowsMultipleSelectionDuringEditing_ = a; }
  // A drop of a row carried by its reorder control (a drag of the grip
  // does this through touches): asks the data source and the delegate
  // (which may retarget), moves the row and tells the data source. Returns
  // where it went.
  std::optional<IndexPath> userDidMoveRow(const IndexPath& from, const IndexPath& proposed);

  // Swipe actions (TableRowSwipe.cc): a sideways drag on a row reveals the
  // delegate's leading or trailing actions; released past half of them they
  // stay open, past 60 % of the row's width the first one is performed (a
  // full swipe); a tap on one performs it; any other touch closes them.
  std::optional<IndexPath> indexPathForSwipedRow() const { return swipeRow_; }
  void closeSwipeActions();
  std::shared_ptr<HorizontalSwipePanRecognizer> swipeGestureRecognizer();

  void layoutSubviews() override;
  void didMoveToSuperview() override;
  void touchesBegan(const std::vector<Touch>& touches) override;
  void touchesMoved(const std::vector<Touch>& touches) override;
  void touchesEnded(const std::vector<Touch>& touches) override;
  void touchesCancelled(const std::vector<Touch>& touches) override;

 protected:
  void contentOffsetDidChange() override;

 private:
  struct Section {
    int64_t rows = 0;
    double header = 0;
    double footer = 0;
    std::optional<std::string> headerTitle;
    std::optional<std::string> footerTitle;
    std::vector<double> heights;
    std::vector<bool> measured;  // automatic rows sized from their cell
    double top = 0;
  };

  void ensureLoaded();
  Section loadSection(int64_t section);
  std::vector<int64_t> rowCounts() const;
  double rowHeightFor(const IndexPath& indexPath, bool& automatic);
  void computePositions();
  double rowTop(const IndexPath& indexPath) const;
  Rect rowFrame(const IndexPath& indexPath) const;
  TableViewCell::Ptr makeCell(const IndexPath& indexPath);
  double fittingHeight(TableViewCell& cell) const;
  void removeCell(const IndexPath& indexPath);
  void removeAllCells();
  void placeSectionViews();
  void record(const std::function<void(BatchUpdate&)>& change);
  void applyUpdates(BatchUpdate update, Completion completion);
  void runCompletion(Completion completion, bool finished);
  void setCellSelected(const IndexPath& indexPath, bool selected, bool animated);
  bool selectionAllowedNow() const { return editing_ ? allowsSelectionDuringEditing_ : allowsSelection_; }
  bool multipleSelectionNow() const { return editing_ ? allowsMultipleSelectionDuringEditing_ : allowsMultipleSelection_; }
  RowTouchTracker::Hooks rowTouchHooks();
  // Editing and swipes.
  bool isValidRow(const IndexPath& indexPath);
  void configureEditing(TableViewCell& cell, const IndexPath& indexPath);
  void editingControlTapped(const IndexPath& indexPath);
  SwipeActionsConfiguration::Ptr swipeConfiguration(const IndexPath& indexPath, bool leading);
  // +1 when the actions of that side show by moving the row right (leading
  // ones left to right, trailing ones right to left).
  double swipeSide(bool leading) const;
  void openSwipe(const IndexPath& indexPath, SwipeActionsConfiguration::Ptr configuration, bool leading, double offset);
  void moveSwipe(double offset);
  void handleSwipePan(HorizontalSwipePanRecognizer& pan);
  void performSwipeAction(size_t index);
  void handleReorderPan(PanGestureRecognizer& pan, TableViewCell& cell);

  TableViewStyle style_;
  std::weak_ptr<TableViewDataSource> dataSource_;
  std::weak_ptr<TableViewDelegate> delegate_;
  double rowHeight_ = TableViewAutomaticDimension;
  double estimatedRowHeight_ = TableViewAutomaticDimension;
  double sectionHeaderHeight_ = TableViewAutomaticDimension;
  double sectionFooterHeight_ = TableViewAutomaticDimension;
  View::Ptr tableHeaderView_;
  View::Ptr tableFooterView_;
  bool allowsSelection_ = true;
  bool allowsMultipleSelection_ = false;
  bool allowsSelectionDuringEditing_ = false;
  bool allowsMultipleSelectionDuringEditing_ = false;
  bool editing_ = false;
  RowTouchTracker rowTouches_;
  bool closingTouch_ = false;  // the touch that closes the swipe actions
  std::optional<IndexPath> reorderFrom_;
  double reorderStartY_ = 0;
  std::shared_ptr<HorizontalSwipePanRecognizer> swipePan_;
  std::optional<IndexPath> swipeRow_;
  SwipeActionsConfiguration::Ptr swipeConfiguration_;
  bool swipeLeading_ = false;
  double swipeOffset_ = 0;
  double swipeBase_ = 0;
  // Asked for when a sideways drag starts, opened once it begins.
  IndexPath pendingSwipeRow_;
  SwipeActionsConfiguration::Ptr pendingSwipeConfiguration_;
  bool pendingSwipeLeading_ = false;

  ReusePool<TableViewCell> cells_;
  ReusePool<TableViewHeaderFooterView> headerFooters_;
  bool loaded_ = false;
  std::vector<Section> sections_;
  double contentHeight_ = 0;
  std::map<IndexPath, TableViewCell::Ptr> visible_;
  std::map<int64_t, View::Ptr> headerViews_;
  std::map<int64_t, View::Ptr> footerViews_;
  std::set<IndexPath> selected_;
  int updateDepth_ = 0;
  std::optional<BatchUpdate> pending_;
  std::vector<Completion> pendingCompletions_;
};

}  // namespace platform::ui
