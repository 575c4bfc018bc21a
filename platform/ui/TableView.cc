#include "platform/ui/TableView.h"

#include <algorithm>
#include <cmath>

#include "platform/dispatch/DispatchQueue.h"
#include "platform/ui/Diagnostics.h"
#include "platform/ui/LayoutTypes.h"

namespace platform::ui {
namespace {

constexpr double kPlainTitledSectionHeight = 28;
constexpr double kGroupedTitledSectionHeight = 38;
// Room between the groups of a grouped table when a section has no title.
constexpr double kGroupSpacing = 18;
constexpr double kInsetGroupedMargin = 20;
constexpr int kMaxSizingPasses = 8;

std::string rowName(const IndexPath& p) {
  return "row " + std::to_string(p.item) + " in section " + std::to_string(p.section);
}

}  // namespace

TableView::TableView(Rect frame, TableViewStyle style) : ScrollView(frame), style_(style) {}

TableView::~TableView() = default;

void TableView::setDataSource(std::weak_ptr<TableViewDataSource> dataSource) {
  dataSource_ = std::move(dataSource);
  reloadData();
}

void TableView::setDelegate(std::weak_ptr<TableViewDelegate> delegate) {
  delegate_ = delegate;
  setScrollDelegate(std::move(delegate));
  if (loaded_) reloadData();
}

void TableView::setTableHeaderView(View::Ptr view) {
  if (tableHeaderView_) tableHeaderView_->removeFromSuperview();
  tableHeaderView_ = std::move(view);
  if (tableHeaderView_) addSubview(tableHeaderView_);
  setNeedsLayout();
}

void TableView::setTableFooterView(View::Ptr view) {
  if (tableFooterView_) tableFooterView_->removeFromSuperview();
  tableFooterView_ = std::move(view);
  if (tableFooterView_) addSubview(tableFooterView_);
  setNeedsLayout();
}

TableViewCell::Ptr TableView::dequeueReusableCell(const std::string& identifier) {
  if (!cells_.isRegistered(identifier) && cells_.waitingCount(identifier) == 0) return nullptr;
  return cells_.dequeue(identifier);
}

TableViewCell::Ptr TableView::dequeueReusableCell(const std::string& identifier, const IndexPath& indexPath) {
  if (auto cell = cells_.dequeue(identifier)) return cell;
  // The platform would abort here; a plain cell keeps the table usable.
  warn("Unable to dequeue a cell with identifier \"" + identifier + "\" for " + rowName(indexPath) +
       ": no class is registered for it");
  return std::make_shared<TableViewCell>(TableViewCellStyle::Default, identifier);
}

TableViewHeaderFooterView::Ptr TableView::dequeueReusableHeaderFooterView(const std::string& identifier) {
  return headerFooters_.dequeue(identifier);
}

// Data and geometry.

void TableView::reloadData() {
  View::Ptr keep = weak_from_this().lock();
  closeSwipeActions();
  removeAllCells();
  for (auto* views : {&headerViews_, &footerViews_}) {
    for (auto& [section, view] : *views) view->removeFromSuperview();
    views->clear();
  }
  selected_.clear();
  sections_.clear();
  loaded_ = false;
  setNeedsLayout();
}

void TableView::ensureLoaded() {
  if (loaded_) return;
  loaded_ = true;
  auto ds = dataSource();
  int64_t count = ds ? ds->numberOfSections(*this) : 0;
  if (count < 0) {
    warn("Table view data source reported " + std::to_string(count) + " sections; using 0");
    count = 0;
  }
  sections_.clear();
  for (int64_t s = 0; s < count; ++s) sections_.push_back(loadSection(s));
}

std::vector<int64_t> TableView::rowCounts() const {
  std::vector<int64_t> counts;
  for (const auto& s : sections_) counts.push_back(s.rows);
  return counts;
}

TableView::Section TableView::loadSection(int64_t section) {
  Section s;
  auto ds = dataSource();
  auto d = delegate();
  s.rows = ds ? ds->numberOfRows(*this, section) : 0;
  if (s.rows < 0) {
    warn("Table view data source reported " + std::to_string(s.rows) + " rows in section " +
         std::to_string(section) + "; using 0");
    s.rows = 0;
  }
  if (ds) {
    s.headerTitle = ds->titleForHeader(*this, section);
    s.footerTitle = ds->titleForFooter(*this, section);
  }
  bool grouped = style_ != TableViewStyle::Plain;
  auto sectionView = [&](bool header) -> View::Ptr {
    View::Ptr view = d ? (header ? d->viewForHeader(*this, section) : d->viewForFooter(*this, section)) : nullptr;
    const auto& title = header ? s.headerTitle : s.footerTitle;
    if (!view && title) {
      auto made = std::make_shared<TableViewHeaderFooterView>();
      made->textLabel()->setText(*title);
      view = made;
    }
    return view;
  };
  auto sectionHeight = [&](bool header, const View::Ptr& view) {
    std::optional<double> asked =
        d ? (header ? d->heightForHeader(*this, section) : d->heightForFooter(*this, section)) : std::nullopt;
    if (asked && *asked >= 0) return *asked;
    double fixed = header ? sectionHeaderHeight_ : sectionFooterHeight_;
    if (fixed >= 0) return fixed;
    if (view && view->frame().height() > 0 && !std::dynamic_pointer_cast<TableViewHeaderFooterView>(view))
      return view->frame().height();
    if (view) return grouped ? kGroupedTitledSectionHeight : kPlainTitledSectionHeight;
    return grouped ? kGroupSpacing : 0.0;
  };
  View::Ptr header = sectionView(true);
  View::Ptr footer = sectionView(false);
  s.header = sectionHeight(true, header);
  s.footer = sectionHeight(false, footer);
  if (header) headerViews_[section] = header;
  if (footer) footerViews_[section] = footer;

  s.heights.resize(static_cast<size_t>(s.rows));
  s.measured.resize(static_cast<size_t>(s.rows));
  for (int64_t r = 0; r < s.rows; ++r) {
    bool automatic = false;
    s.heights[static_cast<size_t>(r)] = rowHeightFor({section, r}, automatic);
    s.measured[static_cast<size_t>(r)] = !automatic;
  }
  return s;
}

double TableView::rowHeightFor(const IndexPath& indexPath, bool& automatic) {
  automatic = false;
  auto d = delegate();
  std::optional<double> asked = d ? d->heightForRow(*this, indexPath) : std::nullopt;
  if (asked && std::isfinite(*asked) && *asked >= 0) return *asked;
  if (asked && !std::isfinite(*asked)) {
    warn("Non-finite height for " + rowName(indexPath) + "; sizing the row from its cell");
  }
  if (!asked && rowHeight_ >= 0) return rowHeight_;
  automatic = true;
  std::optional<double> estimate = d ? d->estimatedHeightForRow(*this, indexPath) : std::nullopt;
  if (estimate && std::isfinite(*estimate) && *estimate > 0) return *estimate;
  if (estimatedRowHeight_ > 0) return estimatedRowHeight_;
  // No estimate at all (0): the row is measured before anything is shown.
  return estimatedRowHeight_ == 0 ? 0 : TableViewCell::kDefaultHeight;
}

void TableView::computePositions() {
  double y = tableHeaderView_ ? tableHeaderView_->frame().height() : 0;
  for (auto& s : sections_) {
    s.top = y;
    y += s.header;
    for (double h : s.heights) y += h;
    y += s.footer;
  }
  contentHeight_ = y + (tableFooterView_ ? tableFooterView_->frame().height() : 0);
  setContentSize({bounds().width(), contentHeight_});
}

double TableView::rowTop(const IndexPath& p) const {
  const auto& s = sections_[static_cast<size_t>(p.section)];
  double y = s.top + s.header;
  for (int64_t r = 0; r < p.item; ++r) y += s.heights[static_cast<size_t>(r)];
  return y;
}

Rect TableView::rowFrame(const IndexPath& p) const {
  double inset = style_ == TableViewStyle::InsetGrouped ? kInsetGroupedMargin : 0;
  double height = sections_[static_cast<size_t>(p.section)].heights[static_cast<size_t>(p.item)];
  return Rect::make(inset, rowTop(p), std::max(0.0, bounds().width() - inset * 2), height);
}

double TableView::fittingHeight(TableViewCell& cell) const {
  Rect frame = cell.frame();
  double width = std::max(0.0, bounds().width() - (style_ == TableViewStyle::InsetGrouped ? kInsetGroupedMargin * 2 : 0));
  frame.size.width = width;
  cell.setFrame(frame);
  cell.layoutIfNeeded();
  // Content laid out by constraints sizes through them; other cells say
  // what they need through sizeThatFits.
  View::Ptr content = cell.contentView();
  double h = content->constraints().empty()
                 ? cell.sizeThatFits({width, 0}).height
                 : content->systemLayoutSizeFitting({width, 0}, LayoutPriorities::Required,
                                                    LayoutPriorities::FittingSizeLevel)
                       .height;
  if (!std::isfinite(h) || h < 0) {
    warn("Cell reported an unusable fitting height; using the default row height");
    return TableViewCell::kDefaultHeight;
  }
  return h;
}

TableViewCell::Ptr TableView::makeCell(const IndexPath& indexPath) {
  auto ds = dataSource();
  TableViewCell::Ptr cell = ds ? ds->cellForRow(*this, indexPath) : nullptr;
  if (!cell) {
    warn("Table view data source returned no cell for " + rowName(indexPath));
    cell = std::make_shared<TableViewCell>();
  }
  cell->contentView();
  cell->setFrame(rowFrame(indexPath));
  cell->setHidden(false);
  insertSubview(cell, refreshControl() ? 1 : 0);
  cell->setSelected(selected_.count(indexPath) != 0, false);
  configureEditing(*cell, indexPath);
  visible_[indexPath] = cell;
  return cell;
}

void TableView::removeCell(const IndexPath& indexPath) {
  auto it = visible_.find(indexPath);
  if (it == visible_.end()) return;
  auto cell = it->second;
  visible_.erase(it);
  if (swipeRow_ == indexPath) closeSwipeActions();
  cell->hideSwipeActions();
  cell->setHighlighted(false, false);
  if (auto d = delegate()) d->didEndDisplayingCell(*this, *cell, indexPath);
  cell->removeFromSuperview();
  cells_.enqueue(cell);
}

void TableView::removeAllCells() {
  std::vector<IndexPath> paths;
  for (const auto& [p, cell] : visible_) paths.push_back(p);
  for (const auto& p : paths) removeCell(p);
}

void TableView::layoutSubviews() {
  View::Ptr keep = weak_from_this().lock();
  ensureLoaded();
  // Rows without an estimate are measured up front.
  if (estimatedRowHeight_ == 0) {
    for (int64_t s = 0; s < static_cast<int64_t>(sections_.size()); ++s) {
      auto& sec = sections_[static_cast<size_t>(s)];
      for (int64_t r = 0; r < sec.rows; ++r) {
        if (sec.measured[static_cast<size_t>(r)]) continue;
        auto shown = visible_.find({s, r});
        if (shown != visible_.end()) {
          sec.heights[static_cast<size_t>(r)] = fittingHeight(*shown->second);
        } else {
          auto cell = makeCell({s, r});
          sec.heights[static_cast<size_t>(r)] = fittingHeight(*cell);
          visible_.erase({s, r});
          cell->removeFromSuperview();
          cells_.enqueue(cell);
        }
        sec.measured[static_cast<size_t>(r)] = true;
      }
    }
  }
  computePositions();

  // Find the rows in view; rows sized from their cells may change what is in
  // view, so repeat until the heights settle. Rows that left give their
  // cells back before new rows ask for cells, so those can be reused.
  std::set<IndexPath> before;
  for (const auto& [p, cell] : visible_) before.insert(p);
  for (int pass = 0; pass < kMaxSizingPasses; ++pass) {
    std::set<IndexPath> inView;
    Rect area = bounds();
    for (int64_t s = 0; s < static_cast<int64_t>(sections_.size()); ++s) {
      const auto& sec = sections_[static_cast<size_t>(s)];
      double y = sec.top + sec.header;
      for (int64_t r = 0; r < sec.rows; ++r) {
        double h = sec.heights[static_cast<size_t>(r)];
        if (y < area.maxY() && (y + h > area.minY() || (h == 0 && y >= area.minY()))) inView.insert({s, r});
        y += h;
      }
    }
    std::vector<IndexPath> gone;
    for (const auto& [p, cell] : visible_) {
      if (!inView.count(p)) gone.push_back(p);
    }
    for (const auto& p : gone) {
      if (before.count(p)) {
        removeCell(p);
      } else {
        // Made during sizing but never shown: straight back to the pool.
        auto cell = visible_[p];
        visible_.erase(p);
        cell->removeFromSuperview();
        cells_.enqueue(cell);
      }
    }
    bool changed = false;
    for (const auto& p : inView) {
      auto it = visible_.find(p);
      TableViewCell::Ptr cell = it != visible_.end() ? it->second : makeCell(p);
      auto& sec = sections_[static_cast<size_t>(p.section)];
      if (sec.measured[static_cast<size_t>(p.item)]) continue;
      double fitted = fittingHeight(*cell);
      sec.measured[static_cast<size_t>(p.item)] = true;
      if (fitted != sec.heights[static_cast<size_t>(p.item)]) {
        sec.heights[static_cast<size_t>(p.item)] = fitted;
        changed = true;
      }
    }
    if (!changed) break;
    computePositions();
  }

  if (tableHeaderView_) {
    tableHeaderView_->setFrame(Rect::make(0, 0, bounds().width(), tableHeaderView_->frame().height()));
  }
  if (tableFooterView_) {
    double h = tableFooterView_->frame().height();
    tableFooterView_->setFrame(Rect::make(0, contentHeight_ - h, bounds().width(), h));
  }
  auto d = delegate();
  for (const auto& [p, cell] : std::map<IndexPath, TableViewCell::Ptr>(visible_)) {
    cell->setFrame(rowFrame(p));
    if (!before.count(p) && d) d->willDisplayCell(*this, *cell, p);
  }
  placeSectionViews();
}

void TableView::placeSectionViews() {
  for (int64_t s = 0; s < static_cast<int64_t>(sections_.size()); ++s) {
    const auto& sec = sections_[static_cast<size_t>(s)];
    double rows = 0;
    for (double h : sec.heights) rows += h;
    auto place = [this](const View::Ptr& view, double y, double h) {
      if (!view) return;
      if (view->superview().get() != this) addSubview(view);
      view->setFrame(Rect::make(0, y, bounds().width(), h));
    };
    auto header = headerViews_.find(s);
    if (header != headerViews_.end()) {
      double y = sec.top;
      if (style_ == TableViewStyle::Plain) {
        // Plain tables keep the header of the section at the top of the
        // visible area in view until the section's end pushes it away.
        double visibleTop = contentOffset().y + adjustedContentInset().top;
        double sectionEnd = sec.top + sec.header + rows + sec.footer;
        y = std::max(sec.top, std::min(visibleTop, sectionEnd - sec.header));
      }
      place(header->second, y, sec.header);
    }
    auto footer = footerViews_.find(s);
    if (footer != footerViews_.end()) place(footer->second, sec.top + sec.header + rows, sec.footer);
  }
}

int64_t TableView::numberOfSections() {
  ensureLoaded();
  return static_cast<int64_t>(sections_.size());
}

int64_t TableView::numberOfRows(int64_t section) {
  ensureLoaded();
  if (section < 0 || section >= static_cast<int64_t>(sections_.size())) return 0;
  return sections_[static_cast<size_t>(section)].rows;
}

TableViewCell::Ptr TableView::cellForRow(const IndexPath& indexPath) {
  layoutIfNeeded();
  auto it = visible_.find(indexPath);
  return it == visible_.end() ? nullptr : it->second;
}

std::vector<TableViewCell::Ptr> TableView::visibleCells() {
  layoutIfNeeded();
  std::vector<TableViewCell::Ptr> out;
  for (const auto& [p, cell] : visible_) out.push_back(cell);
  return out;
}

std::vector<IndexPath> TableView::indexPathsForVisibleRows() {
  layoutIfNeeded();
  std::vector<IndexPath> out;
  for (const auto& [p, cell] : visible_) out.push_back(p);
  return out;
}

std::optional<IndexPath> TableView::indexPathForCell(const TableViewCell& cell) {
  layoutIfNeeded();
  for (const auto& [p, c] : visible_) {
    if (c.get() == &cell) return p;
  }
  return std::nullopt;
}

std::optional<IndexPath> TableView::indexPathForRow(Point point) {
  layoutIfNeeded();
  for (int64_t s = 0; s < static_cast<int64_t>(sections_.size()); ++s) {
    for (int64_t r = 0; r < sections_[static_cast<size_t>(s)].rows; ++r) {
      Rect f = rowFrame({s, r});
      if (point.y >= f.minY() && point.y < f.maxY()) return IndexPath{s, r};
    }
  }
  return std::nullopt;
}

Rect TableView::rectForRow(const IndexPath& p) {
  layoutIfNeeded();
  if (p.section < 0 || p.section >= static_cast<int64_t>(sections_.size()) || p.item < 0 ||
      p.item >= sections_[static_cast<size_t>(p.section)].rows) {
    return Rect::zero();
  }
  return rowFrame(p);
}

Rect TableView::rectForSection(int64_t section) {
  layoutIfNeeded();
  if (section < 0 || section >= static_cast<int64_t>(sections_.size())) return Rect::zero();
  const auto& s = sections_[static_cast<size_t>(section)];
  double h = s.header + s.footer;
  for (double r : s.heights) h += r;
  return Rect::make(0, s.top, bounds().width(), h);
}

View::Ptr TableView::headerView(int64_t section) {
  ensureLoaded();
  auto it = headerViews_.find(section);
  return it == headerViews_.end() ? nullptr : it->second;
}

View::Ptr TableView::footerView(int64_t section) {
  ensureLoaded();
  auto it = footerViews_.find(section);
  return it == footerViews_.end() ? nullptr : it->second;
}

void TableView::scrollToRow(const IndexPath& indexPath, TableViewScrollPosition position, bool animated) {
  Rect row = rectForRow(indexPath);
  if (row == Rect::zero()) {
    warn("Refusing to scroll to " + rowName(indexPath) + ": no such row");
    return;
  }
  EdgeInsets in = adjustedContentInset();
  Point offset = contentOffset();
  double visibleTop = offset.y + in.top;
  double visibleBottom = offset.y + bounds().height() - in.bottom;
  if (position == TableViewScrollPosition::None) {
    if (row.minY() < visibleTop) position = TableViewScrollPosition::Top;
    else if (row.maxY() > visibleBottom) position = TableViewScrollPosition::Bottom;
    else return;
  }
  double y = offset.y;
  switch (position) {
    case TableViewScrollPosition::Top: y = row.minY() - in.top; break;
    case TableViewScrollPosition::Middle: y = row.midY() - (bounds().height() - in.top - in.bottom) / 2 - in.top; break;
    case TableViewScrollPosition::Bottom: y = row.maxY() - bounds().height() + in.bottom; break;
    case TableViewScrollPosition::None: break;
  }
  y = std::clamp(y, minimumContentOffset().y, maximumContentOffset().y);
  setContentOffset({offset.x, y}, animated);
}

}  // namespace platform::ui
