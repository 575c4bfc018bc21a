// Batch updates and selection of TableView.
#include <algorithm>

#include "platform/dispatch/DispatchQueue.h"
#include "platform/ui/Diagnostics.h"
#include "platform/ui/TableView.h"

namespace platform::ui {

void TableView::beginUpdates() {
  if (updateDepth_++ == 0) pending_.emplace();
}

void TableView::endUpdates() {
  if (updateDepth_ == 0) {
    warn("endUpdates without beginUpdates ignored");
    return;
  }
  if (--updateDepth_ > 0) return;
  BatchUpdate update = std::move(*pending_);
  pending_.reset();
  auto completions = std::move(pendingCompletions_);
  pendingCompletions_.clear();
  applyUpdates(std::move(update), [completions](bool finished) {
    for (const auto& c : completions) c(finished);
  });
}

void TableView::performBatchUpdates(const std::function<void()>& updates, Completion completion) {
  beginUpdates();
  if (updates) updates();
  if (completion) pendingCompletions_.push_back(std::move(completion));
  endUpdates();
}

void TableView::record(const std::function<void(BatchUpdate&)>& change) {
  if (updateDepth_ > 0) {
    change(*pending_);
    return;
  }
  BatchUpdate single;
  change(single);
  applyUpdates(std::move(single), nullptr);
}

void TableView::insertRows(const std::vector<IndexPath>& p, TableViewRowAnimation) {
  record([&](BatchUpdate& b) { b.insertItems(p); });
}
void TableView::deleteRows(const std::vector<IndexPath>& p, TableViewRowAnimation) {
  record([&](BatchUpdate& b) { b.deleteItems(p); });
}
void TableView::reloadRows(const std::vector<IndexPath>& p, TableViewRowAnimation) {
  record([&](BatchUpdate& b) { b.reloadItems(p); });
}
void TableView::moveRow(const IndexPath& from, const IndexPath& to) {
  record([&](BatchUpdate& b) { b.moveItem(from, to); });
}
void TableView::insertSections(const IndexSet& s, TableViewRowAnimation) {
  record([&](BatchUpdate& b) { b.insertSections(s); });
}
void TableView::deleteSections(const IndexSet& s, TableViewRowAnimation) {
  record([&](BatchUpdate& b) { b.deleteSections(s); });
}
void TableView::reloadSections(const IndexSet& s, TableViewRowAnimation) {
  record([&](BatchUpdate& b) { b.reloadSections(s); });
}
void TableView::moveSection(int64_t from, int64_t to) {
  record([&](BatchUpdate& b) { b.moveSection(from, to); });
}

void TableView::runCompletion(Completion completion, bool finished) {
  if (!completion) return;
  platform::dispatch::DispatchQueue::main()->async([completion = std::move(completion), finished] { completion(finished); });
}

void TableView::applyUpdates(BatchUpdate update, Completion completion) {
  View::Ptr keep = weak_from_this().lock();
  if (!loaded_) {
    // Nothing shown yet: there is nothing to update from.
    setNeedsLayout();
    runCompletion(std::move(completion), true);
    return;
  }
  std::vector<int64_t> before = rowCounts();
  std::vector<int64_t> after;
  if (auto ds = dataSource()) {
    int64_t sections = std::max<int64_t>(0, ds->numberOfSections(*this));
    for (int64_t s = 0; s < sections; ++s) after.push_back(std::max<int64_t>(0, ds->numberOfRows(*this, s)));
  }
  BatchUpdatePlan plan = update.validate(before, after, "row");
  if (!plan.valid) {
    warn(plan.error + " Reloading the table view instead.");
    reloadData();
    layoutIfNeeded();
    runCompletion(std::move(completion), false);
    return;
  }

  // Cells that stay move to their new rows; the others leave.
  std::map<IndexPath, TableViewCell::Ptr> kept;
  std::vector<IndexPath> leaving;
  for (const auto& [p, cell] : visible_) {
    auto to = plan.newIndexPath(p);
    if (to && !plan.reloaded.count(*to)) {
      kept[*to] = cell;
    } else {
      leaving.push_back(p);
    }
  }
  for (const auto& p : leaving) removeCell(p);
  visible_ = std::move(kept);

  std::set<IndexPath> selected;
  for (const auto& p : selected_) {
    auto to = plan.newIndexPath(p);
    if (to && !plan.reloaded.count(*to)) selected.insert(*to);
  }
  selected_ = std::move(selected);

  // Sections are read again; rows that stay keep their measured heights
  // (an empty batch measures them again, which is how callers make rows
  // settle after their content changed).
  std::vector<Section> old = std::move(sections_);
  for (auto* views : {&headerViews_, &footerViews_}) {
    for (auto& [section, view] : *views) view->removeFromSuperview();
    views->clear();
  }
  sections_.clear();
  for (int64_t s = 0; s < static_cast<int64_t>(after.size()); ++s) sections_.push_back(loadSection(s));
  if (!update.empty()) {
    for (const auto& [from, to] : plan.itemMap) {
      if (plan.reloaded.count(to)) continue;
      const auto& src = old[static_cast<size_t>(from.section)];
      auto& dst = sections_[static_cast<size_t>(to.section)];
      if (src.measured[static_cast<size_t>(from.item)] && !dst.measured[static_cast<size_t>(to.item)]) {
        dst.heights[static_cast<size_t>(to.item)] = src.heights[static_cast<size_t>(from.item)];
        dst.measured[static_cast<size_t>(to.item)] = true;
      }
    }
  }
  setNeedsLayout();
  layoutIfNeeded();
  runCompletion(std::move(completion), true);
}

// Selection.

std::optional<IndexPath> TableView::indexPathForSelectedRow() const {
  if (selected_.empty()) return std::nullopt;
  return *selected_.begin();
}

void TableView::setCellSelected(const IndexPath& indexPath, bool selected, bool animated) {
  auto it = visible_.find(indexPath);
  if (it != visible_.end()) it->second->setSelected(selected, animated);
}

void TableView::selectRow(const std::optional<IndexPath>& indexPath, bool animated, TableViewScrollPosition position) {
  if (!indexPath) {
    for (const auto& p : std::set<IndexPath>(selected_)) deselectRow(p, animated);
    return;
  }
  if (indexPath->item < 0 || indexPath->item >= numberOfRows(indexPath->section)) {
    warn("Refusing to select " + indexPath->description() + ": no such row");
    return;
  }
  if (!multipleSelectionNow()) {
    for (const auto& p : std::set<IndexPath>(selected_)) {
      if (p != *indexPath) deselectRow(p, animated);
    }
  }
  selected_.insert(*indexPath);
  setCellSelected(*indexPath, true, animated);
  if (position != TableViewScrollPosition::None) scrollToRow(*indexPath, position, animated);
}

void TableView::deselectRow(const IndexPath& indexPath, bool animated) {
  if (!selected_.erase(indexPath)) return;
  setCellSelected(indexPath, false, animated);
}

void TableView::userDidTapRow(const IndexPath& indexPath) {
  if (!selectionAllowedNow()) return;
  if (indexPath.item < 0 || indexPath.item >= numberOfRows(indexPath.section)) return;
  View::Ptr keep = weak_from_this().lock();
  auto d = delegate();
  if (multipleSelectionNow() && selected_.count(indexPath)) {
    auto target = d ? d->willDeselectRow(*this, indexPath) : indexPath;
    if (!target) return;
    deselectRow(*target, true);
    if (d) d->didDeselectRow(*this, *target);
    return;
  }
  auto target = d ? d->willSelectRow(*this, indexPath) : indexPath;
  if (!target || target->item < 0 || target->item >= numberOfRows(target->section)) return;
  if (!multipleSelectionNow()) {
    for (const auto& p : std::set<IndexPath>(selected_)) {
      if (p == *target) continue;
      auto other = d ? d->willDeselectRow(*this, p) : p;
      if (!other) continue;
      deselectRow(*other, true);
      if (d) d->didDeselectRow(*this, *other);
    }
  }
  selected_.insert(*target);
  setCellSelected(*target, true, true);
  if (d) d->didSelectRow(*this, *target);
}

}  // namespace platform::ui
