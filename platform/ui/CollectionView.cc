#include "platform/ui/CollectionView.h"

#include <algorithm>

#include "platform/ui/Diagnostics.h"

namespace platform::ui {
namespace {

std::string itemName(const IndexPath& p) {
  return "item " + std::to_string(p.item) + " in section " + std::to_string(p.section);
}

}  // namespace

CollectionView::CollectionView(Rect frame, CollectionViewLayout::Ptr layout) : ScrollView(frame) {
  setCollectionViewLayout(std::move(layout));
}

CollectionView::~CollectionView() {
  if (layout_ && layout_->collectionView_ == this) layout_->collectionView_ = nullptr;
}

void CollectionView::setCollectionViewLayout(CollectionViewLayout::Ptr layout) {
  if (layout && layout->collectionView_ && layout->collectionView_ != this) {
    warn("Refusing a layout that another collection view uses");
    return;
  }
  if (layout_ && layout_->collectionView_ == this) layout_->collectionView_ = nullptr;
  layoutReplaced_ = layout_ && layout;
  layout_ = std::move(layout);
  if (!layout_) return;
  layout_->collectionView_ = this;
  layout_->invalidated_ = true;
  setNeedsLayout();
}

void CollectionView::setDataSource(std::weak_ptr<CollectionViewDataSource> dataSource) {
  dataSource_ = std::move(dataSource);
  reloadData();
}

void CollectionView::setDelegate(std::weak_ptr<CollectionViewDelegate> delegate) {
  delegate_ = delegate;
  setScrollDelegate(std::move(delegate));
  if (layout_) layout_->invalidateLayout();
}

CollectionViewCell::Ptr CollectionView::dequeueReusableCell(const std::string& identifier, const IndexPath& indexPath) {
  if (auto cell = cells_.dequeue(identifier)) return cell;
  // The platform would abort here; a plain cell keeps the view usable.
  warn("Unable to dequeue a cell with identifier \"" + identifier + "\" for " + itemName(indexPath) +
       ": no class is registered for it");
  auto cell = std::make_shared<CollectionViewCell>();
  cell->setReuseIdentifier(identifier);
  return cell;
}

CollectionReusableView::Ptr CollectionView::dequeueReusableSupplementaryView(const std::string& kind,
                                                                             const std::string& identifier,
                                                                             const IndexPath& indexPath) {
  if (auto view = supplementaries_[kind].dequeue(identifier)) return view;
  warn("Unable to dequeue a view of kind \"" + kind + "\" with identifier \"" + identifier + "\" for " +
       indexPath.description() + ": no class is registered for it");
  auto view = std::make_shared<CollectionReusableView>();
  view->setReuseIdentifier(identifier);
  return view;
}

std::vector<int64_t> CollectionView::askCounts() {
  std::vector<int64_t> counts;
  auto ds = dataSource();
  if (!ds) return counts;
  int64_t sections = ds->numberOfSections(*this);
  if (sections < 0) {
    warn("Collection view data source reported " + std::to_string(sections) + " sections; using 0");
    sections = 0;
  }
  for (int64_t s = 0; s < sections; ++s) {
    int64_t n = ds->numberOfItems(*this, s);
    if (n < 0) {
      warn("Collection view data source reported " + std::to_string(n) + " items in section " + std::to_string(s) +
           "; using 0");
      n = 0;
    }
    counts.push_back(n);
  }
  return counts;
}

void CollectionView::ensureLoaded() {
  if (loaded_) return;
  loaded_ = true;
  counts_ = askCounts();
  if (layout_) layout_->invalidated_ = true;
}

void CollectionView::prepareLayoutIfNeeded() {
  ensureLoaded();
  if (!layout_ || !layout_->invalidated_) return;
  layout_->invalidated_ = false;
  layout_->prepare();
  setContentSize(layout_->collectionViewContentSize());
}

void CollectionView::reloadData() {
  View::Ptr keep = weak_from_this().lock();
  removeAllElements();
  selected_.clear();
  loaded_ = false;
  counts_.clear();
  if (layout_) layout_->invalidated_ = true;
  setNeedsLayout();
}

int64_t CollectionView::numberOfSections() {
  ensureLoaded();
  return static_cast<int64_t>(counts_.size());
}

int64_t CollectionView::numberOfItems(int64_t section) {
  ensureLoaded();
  if (section < 0 || section >= static_cast<int64_t>(counts_.size())) return 0;
  return counts_[static_cast<size_t>(section)];
}

bool CollectionView::isValidItem(const IndexPath& p) { return p.item >= 0 && p.item < numberOfItems(p.section); }

CollectionReusableView::Ptr CollectionView::makeView(const CollectionViewLayoutAttributes& a) {
  auto ds = dataSource();
  switch (a.representedElementCategory) {
    case CollectionElementCategory::Cell: {
      CollectionViewCell::Ptr cell = ds ? ds->cellForItem(*this, a.indexPath) : nullptr;
      if (!cell) {
        warn("Collection view data source returned no cell for " + itemName(a.indexPath));
        cell = std::make_shared<CollectionViewCell>();
      }
      cell->contentView();
      cell->setSelected(selected_.count(a.indexPath) != 0);
      return cell;
    }
    case CollectionElementCategory::SupplementaryView: {
      auto view = ds ? ds->viewForSupplementaryElement(*this, a.representedElementKind, a.indexPath) : nullptr;
      if (!view) {
        warn("Collection view data source returned no view of kind \"" + a.representedElementKind + "\" for " +
             a.indexPath.description());
      }
      return view;
    }
    case CollectionElementCategory::DecorationView: {
      if (auto view = decorations_[a.representedElementKind].dequeue(a.representedElementKind)) return view;
      const auto* factory = layout_->decorationFactory(a.representedElementKind);
      CollectionReusableView::Ptr view = factory && *factory ? (*factory)() : nullptr;
      if (!view) {
        warn("No decoration view is registered for kind \"" + a.representedElementKind + "\"");
        return nullptr;
      }
      view->setReuseIdentifier(a.representedElementKind);
      return view;
    }
  }
  return nullptr;
}

void CollectionView::recycle(const ElementKey& key, const CollectionReusableView::Ptr& view) {
  const auto& [category, kind, path] = key;
  view->removeFromSuperview();
  switch (category) {
    case CollectionElementCategory::Cell:
      cells_.enqueue(std::static_pointer_cast<CollectionViewCell>(view));
      break;
    case CollectionElementCategory::SupplementaryView:
      supplementaries_[kind].enqueue(view);
      break;
    case CollectionElementCategory::DecorationView:
      decorations_[kind].enqueue(view);
      break;
  }
}

void CollectionView::removeElement(const ElementKey& key) {
  auto it = visible_.find(key);
  if (it == visible_.end()) return;
  auto view = it->second;
  visible_.erase(it);
  if (std::get<0>(key) == CollectionElementCategory::Cell) {
    if (auto d = delegate()) d->didEndDisplayingCell(*this, static_cast<CollectionViewCell&>(*view), std::get<2>(key));
  }
  recycle(key, view);
}

void CollectionView::removeAllElements() {
  std::vector<ElementKey> keys;
  for (const auto& [key, view] : visible_) keys.push_back(key);
  for (const auto& key : keys) removeElement(key);
}

void CollectionView::contentOffsetDidChange() {
  if (layout_ && layout_->shouldInvalidateLayoutForBoundsChange(bounds())) layout_->invalidated_ = true;
  setNeedsLayout();
}

void CollectionView::layoutSubviews() {
  View::Ptr keep = weak_from_this().lock();
  ensureLoaded();
  if (!layout_) return;
  if (bounds().size != laidOutBounds_.size && layout_->shouldInvalidateLayoutForBoundsChange(bounds())) {
    layout_->invalidated_ = true;
  }
  if (layoutReplaced_) {
    layoutReplaced_ = false;
    prepareLayoutIfNeeded();
    Point target = layout_->targetContentOffsetForProposedContentOffset(contentOffset());
    Point min = minimumContentOffset();
    Point max = maximumContentOffset();
    setContentOffset({std::clamp(target.x, min.x, max.x), std::clamp(target.y, min.y, max.y)});
  }
  laidOutBounds_ = bounds();
  std::set<ElementKey> before;
  for (const auto& [key, view] : visible_) before.insert(key);

  // Self-sizing cells may change the layout; lay out again until they fit.
  // Elements that left give their views back before new elements ask for
  // views, so those can be reused.
  constexpr int kMaxSizingPasses = 4;
  for (int pass = 0; pass < kMaxSizingPasses; ++pass) {
    prepareLayoutIfNeeded();
    std::vector<std::pair<ElementKey, CollectionViewLayoutAttributes::Ptr>> wanted;
    std::set<ElementKey> inView;
    for (const auto& a : layout_->layoutAttributesForElements(bounds())) {
      if (!a) continue;
      bool cell = a->representedElementCategory == CollectionElementCategory::Cell;
      if (cell && !isValidItem(a->indexPath)) continue;
      ElementKey key{a->representedElementCategory, cell ? std::string() : a->representedElementKind, a->indexPath};
      if (inView.insert(key).second) wanted.emplace_back(key, a);
    }
    std::vector<ElementKey> gone;
    for (const auto& [key, view] : visible_) {
      if (!inView.count(key)) gone.push_back(key);
    }
    for (const auto& key : gone) {
      if (before.count(key)) {
        removeElement(key);
      } else {
        auto view = visible_[key];
        visible_.erase(key);
        recycle(key, view);
      }
    }
    bool resized = false;
    for (const auto& [key, a] : wanted) {
      CollectionReusableView::Ptr view;
      auto it = visible_.find(key);
      if (it != visible_.end()) {
        view = it->second;
      } else {
        view = makeView(*a);
        if (!view) continue;
        addSubview(view);
        visible_[key] = view;
      }
      view->applyLayoutAttributes(*a);
      if (a->representedElementCategory == CollectionElementCategory::Cell) {
        auto preferred = view->preferredLayoutAttributesFitting(*a);
        if (preferred && preferred->frame.size != a->frame.size &&
            layout_->shouldInvalidateLayoutForPreferredLayoutAttributes(*preferred, *a)) {
          resized = true;
        }
      }
    }
    if (!resized) break;
    layout_->invalidated_ = true;
  }

  // Stack the elements by z-index (decorations usually below, at -1).
  std::vector<std::pair<ElementKey, CollectionReusableView::Ptr>> stacked(visible_.begin(), visible_.end());
  std::stable_sort(stacked.begin(), stacked.end(),
                   [](const auto& a, const auto& b) { return a.second->zIndex() < b.second->zIndex(); });
  bool layered = std::any_of(stacked.begin(), stacked.end(), [](const auto& e) { return e.second->zIndex() != 0; });
  if (layered) {
    for (const auto& [key, view] : stacked) bringSubviewToFront(view);
  }

  if (auto d = delegate()) {
    for (const auto& [key, view] : std::map<ElementKey, CollectionReusableView::Ptr>(visible_)) {
      if (std::get<0>(key) == CollectionElementCategory::Cell && !before.count(key)) {
        d->willDisplayCell(*this, static_cast<CollectionViewCell&>(*view), std::get<2>(key));
      }
    }
  }
}

CollectionViewCell::Ptr CollectionView::cellForItem(const IndexPath& indexPath) {
  layoutIfNeeded();
  auto it = visible_.find({CollectionElementCategory::Cell, std::string(), indexPath});
  return it == visible_.end() ? nullptr : std::static_pointer_cast<CollectionViewCell>(it->second);
}

std::vector<CollectionViewCell::Ptr> CollectionView::visibleCells() {
  layoutIfNeeded();
  std::vector<CollectionViewCell::Ptr> out;
  for (const auto& [key, view] : visible_) {
    if (std::get<0>(key) == CollectionElementCategory::Cell) out.push_back(std::static_pointer_cast<CollectionViewCell>(view));
  }
  return out;
}

std::vector<IndexPath> CollectionView::indexPathsForVisibleItems() {
  layoutIfNeeded();
  std::vector<IndexPath> out;
  for (const auto& [key, view] : visible_) {
    if (std::get<0>(key) == CollectionElementCategory::Cell) out.push_back(std::get<2>(key));
  }
  return out;
}

CollectionReusableView::Ptr CollectionView::supplementaryView(const std::string& kind, const IndexPath& indexPath) {
  layoutIfNeeded();
  auto it = visible_.find({CollectionElementCategory::SupplementaryView, kind, indexPath});
  return it == visible_.end() ? nullptr : it->second;
}

std::vector<CollectionReusableView::Ptr> CollectionView::visibleSupplementaryViews(const std::string& kind) {
  layoutIfNeeded();
  std::vector<CollectionReusableView::Ptr> out;
  for (const auto& [key, view] : visible_) {
    if (std::get<0>(key) == CollectionElementCategory::SupplementaryView && std::get<1>(key) == kind) out.push_back(view);
  }
  return out;
}

std::vector<CollectionReusableView::Ptr> CollectionView::visibleDecorationViews(const std::string& kind) {
  layoutIfNeeded();
  std::vector<CollectionReusableView::Ptr> out;
  for (const auto& [key, view] : visible_) {
    if (std::get<0>(key) == CollectionElementCategory::DecorationView && std::get<1>(key) == kind) out.push_back(view);
  }
  return out;
}

std::optional<IndexPath> CollectionView::indexPathForCell(const CollectionViewCell& cell) {
  layoutIfNeeded();
  for (const auto& [key, view] : visible_) {
    if (view.get() == &cell) return std::get<2>(key);
  }
  return std::nullopt;
}

std::optional<IndexPath> CollectionView::indexPathForItem(Point point) {
  prepareLayoutIfNeeded();
  if (!layout_) return std::nullopt;
  for (const auto& a : layout_->layoutAttributesForElements(Rect{point, {1, 1}})) {
    if (a && a->representedElementCategory == CollectionElementCategory::Cell && a->frame.contains(point)) {
      return a->indexPath;
    }
  }
  return std::nullopt;
}

CollectionViewLayoutAttributes::Ptr CollectionView::layoutAttributesForItem(const IndexPath& indexPath) {
  prepareLayoutIfNeeded();
  return layout_ ? layout_->layoutAttributesForItem(indexPath) : nullptr;
}

void CollectionView::scrollToItem(const IndexPath& indexPath, uint32_t position, bool animated) {
  auto a = layoutAttributesForItem(indexPath);
  if (!a) {
    warn("Refusing to scroll to " + itemName(indexPath) + ": no such item");
    return;
  }
  using P = CollectionViewScrollPosition;
  EdgeInsets in = adjustedContentInset();
  Point offset = contentOffset();
  Rect f = a->frame;
  if (position & P::Top) offset.y = f.minY() - in.top;
  if (position & P::CenteredVertically) offset.y = f.midY() - (bounds().height() + in.top - in.bottom) / 2;
  if (position & P::Bottom) offset.y = f.maxY() - bounds().height() + in.bottom;
  if (position & P::Left) offset.x = f.minX() - in.left;
  if (position & P::CenteredHorizontally) offset.x = f.midX() - (bounds().width() + in.left - in.right) / 2;
  if (position & P::Right) offset.x = f.maxX() - bounds().width() + in.right;
  Point min = minimumContentOffset();
  Point max = maximumContentOffset();
  offset = {std::clamp(offset.x, min.x, max.x), std::clamp(offset.y, min.y, max.y)};
  setContentOffset(offset, animated);
}

}  // namespace platform::ui
