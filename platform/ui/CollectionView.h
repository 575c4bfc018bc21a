#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "platform/ui/BatchUpdate.h"
#include "platform/ui/CollectionViewLayout.h"
#include "platform/ui/IndexPath.h"
#include "platform/ui/ReusePool.h"
#include "platform/ui/RowTouches.h"
#include "platform/ui/ScrollView.h"

namespace platform::ui {

class CollectionView;

// What the collection view shows. numberOfItems and cellForItem are
// required.
class CollectionViewDataSource {
 public:
  virtual ~CollectionViewDataSource() = default;
  virtual int64_t numberOfSections(CollectionView&) { return 1; }
  virtual int64_t numberOfItems(CollectionView&, int64_t section) = 0;
  virtual std::shared_ptr<CollectionViewCell> cellForItem(CollectionView&, const IndexPath&) = 0;
  virtual std::shared_ptr<CollectionReusableView> viewForSupplementaryElement(CollectionView&, const std::string& kind,
                                                                              const IndexPath&) {
    (void)kind;
    return nullptr;
  }
};

// Selection and display. Every method is optional.
class CollectionViewDelegate : public ScrollViewDelegate {
 public:
  // Touches on items: an item that may not highlight is not selected by one.
  virtual bool shouldHighlightItem(CollectionView&, const IndexPath&) { return true; }
  virtual void didHighlightItem(CollectionView&, const IndexPath&) {}
  virtual void didUnhighlightItem(CollectionView&, const IndexPath&) {}
  virtual bool shouldSelectItem(CollectionView&, const IndexPath&) { return true; }
  virtual void didSelectItem(CollectionView&, const IndexPath&) {}
  virtual bool shouldDeselectItem(CollectionView&, const IndexPath&) { return true; }
  virtual void didDeselectItem(CollectionView&, const IndexPath&) {}
  virtual void willDisplayCell(CollectionView&, CollectionViewCell&, const IndexPath&) {}
  virtual void didEndDisplayingCell(CollectionView&, CollectionViewCell&, const IndexPath&) {}
};

// Raw values follow the platform's.
struct CollectionViewScrollPosition {
  static constexpr uint32_t None = 0;
  static constexpr uint32_t Top = 1u << 0;
  static constexpr uint32_t CenteredVertically = 1u << 1;
  static constexpr uint32_t Bottom = 1u << 2;
  static constexpr uint32_t Left = 1u << 3;
  static constexpr uint32_t CenteredHorizontally = 1u << 4;
  static constexpr uint32_t Right = 1u << 5;
};

// Items in sections, placed by a layout. Cells and supplementary views come
// from the data source, which dequeues them by reuse identifier; elements
// that leave the visible area wait for reuse.
//
// Updates are checked against the data source's new counts like a table's:
// an update that disagrees is logged and the collection view reloads its
// data instead; it never aborts.
class CollectionView : public ScrollView {
 public:
  using Ptr = std::shared_ptr<CollectionView>;
  using Completion = std::function<void(bool finished)>;

  CollectionView(Rect frame, CollectionViewLayout::Ptr layout);
  ~CollectionView() override;
  const char* typeName() const override { return "CollectionView"; }

  const CollectionViewLayout::Ptr& collectionViewLayout() const { return layout_; }
  // A layout replacing another picks the content offset to keep
  // (targetContentOffsetForProposedContentOffset) at the next layout pass.
  void setCollectionViewLayout(CollectionViewLayout::Ptr layout);
  // Held weakly.
  void setDataSource(std::weak_ptr<CollectionViewDataSource> dataSource);
  std::shared_ptr<CollectionViewDataSource> dataSource() const { return dataSource_.lock(); }
  void setDelegate(std::weak_ptr<CollectionViewDelegate> delegate);
  std::shared_ptr<CollectionViewDelegate> delegate() const { return delegate_.lock(); }

  // Reuse.
  template <typename Cell>
  void registerClass(const std::string& identifier) {
    cells_.registerFactory(identifier, [] { return std::make_shared<Cell>(); });
  }
  void registerCell(const std::string& identifier, ReusePool<CollectionViewCell>::Factory factory) {
    cells_.registerFactory(identifier, std::move(factory));
  }
  template <typename View>
  void registerSupplementaryClass(const std::string& kind, const std::string& identifier) {
    supplementaries_[kind].registerFactory(identifier, [] { return std::make_shared<View>(); });
  }
  // Never nullptr: an identifier nobody registered is reported and answered
  // with a plain view.
  CollectionViewCell::Ptr dequeueReusableCell(const std::string& identifier, const IndexPath& indexPath);
  CollectionReusableView::Ptr dequeueReusableSupplementaryView(const std::string& kind, const std::string& identifier,
                                                               const IndexPath& indexPath);

  // Data.
  void reloadData();
  int64_t numberOfSections();
  int64_t numberOfItems(int64_t section);
  CollectionViewCell::Ptr cellForItem(const IndexPath& indexPath);
  std::vector<CollectionViewCell::Ptr> visibleCells();
  std::vector<IndexPath> indexPathsForVisibleItems();
  CollectionReusableView::Ptr supplementaryView(const std::string& kind, const IndexPath& indexPath);
  std::vector<CollectionReusableView::Ptr> visibleSupplementaryViews(const std::string& kind);
  std::vector<CollectionReusableView::Ptr> visibleDecorationViews(const std::string& kind);
  std::optional<IndexPath> indexPathForCell(const CollectionViewCell& cell);
  std::optional<IndexPath> indexPathForItem(Point point);
  CollectionViewLayoutAttributes::Ptr layoutAttributesForItem(const IndexPath& indexPath);
  void scrollToItem(const IndexPath& indexPath, uint32_t position, bool animated);

  // Updates. Outside a batch each call is a batch of its own.
  void performBatchUpdates(const std::function<void()>& updates, Completion completion = nullptr);
  void insertItems(const std::vector<IndexPath>& paths);
  void deleteItems(const std::vector<IndexPath>& paths);
  void reloadItems(const std::vector<IndexPath>& paths);
  void moveItem(const IndexPath& from, const IndexPath& to);
  void insertSections(const IndexSet& sections);
  void deleteSections(const IndexSet& sections);
  void reloadSections(const IndexSet& sections);
  void moveSection(int64_t from, int64_t to);

  // Selection. select/deselect do not tell the delegate; a user's tap does.
  bool allowsSelection() const { return allowsSelection_; }
  void setAllowsSelection(bool a) { allowsSelection_ = a; }
  bool allowsMultipleSelection() const { return allowsMultipleSelection_; }
  void setAllowsMultipleSelection(bool a) { allowsMultipleSelection_ = a; }
  bool allowsSelectionDuringEditing() const { return allowsSelectionDuringEditing_; }
  void setAllowsSelectionDuringEditing(bool a) { allowsSelectionDuringEditing_ = a; }
  bool allowsMultipleSelectionDuringEditing() const { return allowsMultipleSelectionDuringEditing_; }
  void setAllowsMultipleSelectionDuringEditing(bool a) { allowsMultipleSelectionDuringEditing_ = a; }
  bool isEditing() const { return editing_; }
  virtual void setEditing(bool editing) { editing_ = editing; }
  std::vector<IndexPath> indexPathsForSelectedItems() const { return {selected_.begin(), selected_.end()}; }
  void selectItem(const std::optional<IndexPath>& indexPath, bool animated,
                  uint32_t position = CollectionViewScrollPosition::None);
  void deselectItem(const IndexPath& indexPath, bool animated);
  // A tap on the item, as the touch handling (or a test) reports it.
  void userDidTapItem(const IndexPath& indexPath);

  void layoutSubviews() override;
  // A finger on an item highlights it and, lifted inside, taps it
  // (RowTouches.h); a scroll that takes the touch selects nothing.
  void touchesBegan(const std::vector<Touch>& touches) override;
  void touchesMoved(const std::vector<Touch>& touches) override;
  void touchesEnded(const std::vector<Touch>& touches) override;
  void touchesCancelled(const std::vector<Touch>& touches) override;

 protected:
  void contentOffsetDidChange() override;

 private:
  // Category, kind and index path name one element.
  using ElementKey = std::tuple<CollectionElementCategory, std::string, IndexPath>;

  void ensureLoaded();
  void prepareLayoutIfNeeded();
  std::vector<int64_t> askCounts();
  CollectionReusableView::Ptr makeView(const CollectionViewLayoutAttributes& attributes);
  void removeElement(const ElementKey& key);
  void removeAllElements();
  void recycle(const ElementKey& key, const CollectionReusableView::Ptr& view);
  void record(const std::function<void(BatchUpdate&)>& change);
  void applyUpdates(BatchUpdate update, std::vector<Completion> completions);
  bool selectionAllowed() const { return editing_ ? allowsSelectionDuringEditing_ : allowsSelection_; }
  bool multipleSelection() const { return editing_ ? allowsMultipleSelectionDuringEditing_ : allowsMultipleSelection_; }
  void setCellSelected(const IndexPath& indexPath, bool selected);
  bool isValidItem(const IndexPath& indexPath);
  RowTouchTracker::Hooks itemTouchHooks();

  CollectionViewLayout::Ptr layout_;
  std::weak_ptr<CollectionViewDataSource> dataSource_;
  std::weak_ptr<CollectionViewDelegate> delegate_;
  ReusePool<CollectionViewCell> cells_;
  std::map<std::string, ReusePool<CollectionReusableView>> supplementaries_;
  std::map<std::string, ReusePool<CollectionReusableView>> decorations_;

  bool loaded_ = false;
  std::vector<int64_t> counts_;
  std::map<ElementKey, CollectionReusableView::Ptr> visible_;
  Rect laidOutBounds_;
  bool layoutReplaced_ = false;
  std::set<IndexPath> selected_;
  bool allowsSelection_ = true;
  bool allowsMultipleSelection_ = false;
  bool allowsSelectionDuringEditing_ = false;
  bool allowsMultipleSelectionDuringEditing_ = false;
  bool editing_ = false;
  RowTouchTracker itemTouches_;
  int updateDepth_ = 0;
  std::optional<BatchUpdate> pending_;
  std::vector<Completion> pendingCompletions_;
};

}  // namespace platform::ui
