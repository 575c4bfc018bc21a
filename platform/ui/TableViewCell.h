#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Label.h"
#include "platform/ui/View.h"

namespace platform::ui {

// Raw values follow the platform's.
enum class TableViewCellStyle : int { Default = 0, Value1 = 1, Value2 = 2, Subtitle = 3 };
enum class TableViewCellAccessoryType : int {
  None = 0,
  DisclosureIndicator = 1,
  DetailDisclosureButton = 2,
  Checkmark = 3,
  DetailButton = 4,
};
enum class TableViewCellSelectionStyle : int { None = 0, Blue = 1, Gray = 2, Default = 3 };
enum class TableViewCellEditingStyle : int { None = 0, Delete = 1, Insert = 2 };

class Button;
class ContextualAction;

// One row of a table. Content goes into contentView (made on first use);
// the standard styles add a text label, a detail label and an image view.
class TableViewCell : public View {
 public:
  using Ptr = std::shared_ptr<TableViewCell>;

  static constexpr double kDefaultHeight = 44;

  explicit TableViewCell(TableViewCellStyle style = TableViewCellStyle::Default, std::string reuseIdentifier = {})
      : style_(style), reuseIdentifier_(std::move(reuseIdentifier)) {}
  const char* typeName() const override { return "TableViewCell"; }

  TableViewCellStyle style() const { return style_; }
  const std::string& reuseIdentifier() const { return reuseIdentifier_; }
  void setReuseIdentifier(std::string id) { reuseIdentifier_ = std::move(id); }
  // Called before the table hands the cell out again.
  virtual void prepareForReuse() {}

  View::Ptr contentView();
  std::shared_ptr<Label> textLabel();
  // nullptr in the default style, which has no detail.
  std::shared_ptr<Label> detailTextLabel();
  std::shared_ptr<View> imageView();

  TableViewCellAccessoryType accessoryType() const { return accessoryType_; }
  void setAccessoryType(TableViewCellAccessoryType t) { accessoryType_ = t; setNeedsLayout(); }
  const View::Ptr& accessoryView() const { return accessoryView_; }
  void setAccessoryView(View::Ptr view);
  TableViewCellSelectionStyle selectionStyle() const { return selectionStyle_; }
  void setSelectionStyle(TableViewCellSelectionStyle s) { selectionStyle_ = s; }

  bool isSelected() const { return selected_; }
  virtual void setSelected(bool selected, bool animated = false) { (void)animated; selected_ = selected; }
  bool isHighlighted() const { return highlighted_; }
  virtual void setHighlighted(bool highlighted, bool animated = false) { (void)animated; highlighted_ = highlighted; }

  // Editing (set by the table): the editing control (a minus or plus
  // button) at the leading edge for rows with an editing style, a reorder
  // control at the trailing edge for rows that move.
  static constexpr double kEditingControlWidth = 38;
  static constexpr double kReorderControlWidth = 38;
  bool isEditing() const { return editing_; }
  virtual void setEditing(bool editing, bool animated = false);
  TableViewCellEditingStyle editingStyle() const { return editingStyle_; }
  void setEditingStyle(TableViewCellEditingStyle style);
  bool showsReorderControl() const { return showsReorderControl_; }
  void setShowsReorderControl(bool shows);
  // nullptr unless editing with a style other than None.
  const std::shared_ptr<Button>& editingControl() const { return editingControl_; }
  const View::Ptr& reorderControl() const { return reorderControl_; }
  void setEditingControlHandler(std::function<void()> handler) { editingControlHandler_ = std::move(handler); }

  // Swipe actions: the content moved sideways by |offset| (negative: to the
  // left, revealing actions at the right edge) with a button per action in
  // the room it leaves, the first nearest the edge. No actions hide them.
  double swipeOffset() const { return swipeOffset_; }
  void showSwipeActions(const std::vector<std::shared_ptr<ContextualAction>>& actions, double offset,
                        std::function<void(size_t index, View& button)> onTap);
  void hideSwipeActions();
  // The buttons in action order.
  const std::vector<std::shared_ptr<Button>>& swipeActionButtons() const { return swipeButtons_; }

  void layoutSubviews() override;
  // At least the standard row height; more when the labels need it.
  Size sizeThatFits(Size size) const override;

 private:
  double accessoryWidth() const;
  double editingLeading() const;
  double editingTrailing() const;
  void updateEditingControls();
  void layoutEditingViews(Rect bounds);

  TableViewCellStyle style_;
  std::string reuseIdentifier_;
  View::Ptr contentView_;
  std::shared_ptr<Label> textLabel_;
  std::shared_ptr<Label> detailTextLabel_;
  View::Ptr imageView_;
  View::Ptr accessoryView_;
  TableViewCellAccessoryType accessoryType_ = TableViewCellAccessoryType::None;
  TableViewCellSelectionStyle selectionStyle_ = TableViewCellSelectionStyle::Default;
  bool selected_ = false;
  bool highlighted_ = false;
  bool editing_ = false;
  bool showsReorderControl_ = false;
  TableViewCellEditingStyle editingStyle_ = TableViewCellEditingStyle::Delete;
  std::shared_ptr<Button> editingControl_;
  View::Ptr reorderControl_;
  std::function<void()> editingControlHandler_;
  double swipeOffset_ = 0;
  View::Ptr swipeActionsView_;
  std::vector<std::shared_ptr<Button>> swipeButtons_;
  std::function<void(size_t index, View& button)> swipeTap_;
  std::vector<std::shared_ptr<ContextualAction>> shownActions_;
};

// A section header or footer of a table; the table makes one for a section
// title.
class TableViewHeaderFooterView : public View {
 public:
  using Ptr = std::shared_ptr<TableViewHeaderFooterView>;
  explicit TableViewHeaderFooterView(std::string reuseIdentifier = {}) : reuseIdentifier_(std::move(reuseIdentifier)) {}
  const char* typeName() const override { return "TableViewHeaderFooterView"; }

  const std::string& reuseIdentifier() const { return reuseIdentifier_; }
  void setReuseIdentifier(std::string id) { reuseIdentifier_ = std::move(id); }
  virtual void prepareForReuse() {}
  std::shared_ptr<Label> textLabel();
  void layoutSubviews() override;

 private:
  std::string reuseIdentifier_;
  std::shared_ptr<Label> textLabel_;
};

}  // namespace platform::ui
