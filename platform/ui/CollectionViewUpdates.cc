// Batch updates and selection of CollectionView.
#include <algorithm>

#include "platform/dispatch/DispatchQueue.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/Diagnostics.h"

namespace platform::ui {
namespace {

void runCompletions(std::vector<CollectionView::Completion> completions, bool finished) {
  if (completions.empty()) return;
  platform::dispatch::DispatchQueue::main()->async([completions = std::move(completions), finished] {
    for (const auto& c : completions) {
      if (c) c(finished);
    }
  });
}

}  // namespace

void CollectionView::performBatchUpdates(const std::function<void()>& updates, Completion completion) {
  if (updateDepth_++ == 0) pending_.emplace();
  if (updates) updates();
  if (completion) pendingCompletions_.push_back(std::move(completion));
  if (--updateDepth_ > 0) return;
  BatchUpdate update = std::move(*pending_);
  pending_.reset();
  auto completions = std::move(pendingCompletions_);
  pendingCompletions_.clear();
  applyUpdates(std::move(update), std::move(completions));
}

void CollectionView::record(const std::function<void(BatchUpdate&)>& change) {
  if (updateDepth_ > 0) {
    change(*pending_);
    return;
  }
  BatchUpdate single;
  change(single);
  applyUpdates(std::move(single), {});
}

void CollectionView::insertItems(const std::vector<IndexPath>& p) {
  record([&](BatchUpdate& b) { b.insertItems(p); });
}
void CollectionView::deleteItems(const std::vector<IndexPath>& p) {
  record([&](BatchUpdate& b) { b.deleteItems(p); });
}
void CollectionView::reloadItems(const std::vector<IndexPath>& p) {
  record([&](BatchUpdate& b) { b.reloadItems(p); });
}
void CollectionView::moveItem(const IndexPath& from, const IndexPath& to) {
  record([&](BatchUpdate& b) { b.moveItem(from, to); });
}
void CollectionView::insertSections(const IndexSet& s) {
  record([&](BatchUpdate& b) { b.insertSections(s); });
}
void CollectionView::deleteSections(const IndexSet& s) {
  record([&](BatchUpdate& b) { b.deleteSections(s); });
}
void CollectionView::reloadSections(const IndexSet& s) {
  record([&](BatchUpdate& b) { b.reloadSections(s); });
}
void CollectionView::moveSection(int64_t from, int64_t to) {
  record([&](BatchUpdate& b) { b.moveSection(from, to); });
}

void CollectionView::applyUpdates(BatchUpdate update, std::vector<Completion> completions) {
  View::Ptr keep = weak_from_this().lock();
  if (!loaded_ || !layout_) {
    // Nothing shown yet: there is nothing to update from.
    reloadData();
    runCompletions(std::move(completions), true);
    return;
  }
  std::vector<int64_t> after = askCounts();
  BatchUpdatePlan plan = update.validate(counts_, after, "item");
  if (!plan.valid) {
    warn(plan.error + " Reloading the collection view instead.");
    reloadData();
    layoutIfNeeded();
    runCompletions(std::move(completions), false);
    return;
  }

  // The layout sees the new counts, then hears what changed.
  std::vector<IndexPath> before;
  for (const auto& [key, view] : visible_) {
    if (std::get<0>(key) == CollectionElementCategory::Cell) before.push_back(std::get<2>(key));
  }
  counts_ = std::move(after);
  layout_->invalidated_ = true;
  prepareLayoutIfNeeded();
  layout_->prepareForCollectionViewUpdates(update.updateItems());

  // Elements that stay move to their new places; the others take their
  // final attributes and leave.
  std::map<ElementKey, CollectionReusableView::Ptr> kept;
  std::vector<std::pair<ElementKey, CollectionReusableView::Ptr>> leaving;
  for (const auto& [key, view] : visible_) {
    const auto& [category, kind, path] = key;
    if (category == CollectionElementCategory::Cell) {
      auto to = plan.newIndexPath(path);
      if (to && !plan.reloaded.count(*to)) {
        kept[{category, kind, *to}] = view;
        continue;
      }
      if (auto final = layout_->finalLayoutAttributesForDisappearingItem(path)) view->applyLayoutAttributes(*final);
    } else if (category == CollectionElementCategory::SupplementaryView) {
      auto section = plan.newSection(path.section);
      if (section && !plan.reloadedSections.contains(*section)) {
        kept[{category, kind, IndexPath{*section, path.item}}] = view;
        continue;
      }
      if (auto final = layout_->finalLayoutAttributesForDisappearingSupplementaryElement(kind, path)) {
        view->applyLayoutAttributes(*final);
      }
    }
    leaving.emplace_back(key, view);
  }
  for (const auto& [key, view] : leaving) {
    if (std::get<0>(key) == CollectionElementCategory::Cell) {
      if (auto d = delegate()) d->didEndDisplayingCell(*this, static_cast<CollectionViewCell&>(*view), std::get<2>(key));
    }
    recycle(key, view);
  }
  visible_ = std::move(kept);

  std::set<IndexPath> selected;
  for (const auto& p : selected_) {
    auto to = plan.newIndexPath(p);
    if (to && !plan.reloaded.count(*to)) selected.insert(*to);
  }
  selected_ = std::move(selected);

  // New elements start from their initial attributes; the change is not
  // animated, so they take their final ones at once.
  std::set<ElementKey> existing;
  for (const auto& [key, view] : visible_) existing.insert(key);
  setNeedsLayout();
  layoutIfNeeded();
  for (const auto& [key, view] : std::map<ElementKey, CollectionReusableView::Ptr>(visible_)) {
    if (existing.count(key)) continue;
    const auto& [category, kind, path] = key;
    CollectionViewLayoutAttributes::Ptr initial, final;
    if (category == CollectionElementCategory::Cell) {
      initial = layout_->initialLayoutAttributesForAppearingItem(path);
      final = layout_->layoutAttributesForItem(path);
    } else if (category == CollectionElementCategory::SupplementaryView) {
      initial = layout_->initialLayoutAttributesForAppearingSupplementaryElement(kind, path);
      final = layout_->layoutAttributesForSupplementaryView(kind, path);
    }
    if (initial) view->applyLayoutAttributes(*initial);
    if (final) view->applyLayoutAttributes(*final);
  }
  layout_->finalizeCollectionViewUpdates();
  runCompletions(std::move(completions), true);
}

// Selection.

void CollectionView::setCellSelected(const IndexPath& indexPath, bool selected) {
  auto it = visible_.find({CollectionElementCategory::Cell, std::string(), indexPath});
  if (it != visible_.end()) std::static_pointer_cast<CollectionViewCell>(it->second)->setSelected(selected);
}

void CollectionView::selectItem(const std::optional<IndexPath>& indexPath, bool animated, uint32_t position) {
  if (!indexPath) {
    for (const auto& p : std::set<IndexPath>(selected_)) deselectItem(p, animated);
    return;
  }
  if (!isValidItem(*indexPath)) {
    warn("Refusing to select " + indexPath->description() + ": no such item");
    return;
  }
  if (!multipleSelection()) {
    for (const auto& p : std::set<IndexPath>(selected_)) {
      if (p != *indexPath) deselectItem(p, animated);
    }
  }
  selected_.insert(*indexPath);
  setCellSelected(*indexPath, true);
  if (position != CollectionViewScrollPosition::None) scrollToItem(*indexPath, position, animated);
}

void CollectionView::deselectItem(const IndexPath& indexPath, bool) {
  if (!selected_.erase(indexPath)) return;
  setCellSelected(indexPath, false);
}

void CollectionView::userDidTapItem(const IndexPath& indexPath) {
  if (!selectionAllowed() || !isValidItem(indexPath)) return;
  View::Ptr keep = weak_from_this().lock();
  auto d = delegate();
  if (selected_.count(indexPath)) {
    if (d && !d->shouldDeselectItem(*this, indexPath)) return;
    deselectItem(indexPath, true);
    if (d) d->didDeselectItem(*this, indexPath);
    return;
  }
  if (d && !d->shouldSelectItem(*this, indexPath)) return;
  if (!multipleSelection()) {
    for (const auto& p : std::set<IndexPath>(selected_)) {
      deselectItem(p, true);
      if (d) d->didDeselectItem(*this, p);
    }
  }
  selected_.insert(indexPath);
  setCellSelected(indexPath, true);
  if (d) d->didSelectItem(*this, indexPath);
}

}  // namespace platform::ui
