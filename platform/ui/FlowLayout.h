#pragma once

#include <map>
#include <optional>
#include <vector>

#include "platform/ui/CollectionViewLayout.h"

namespace platform::ui {

enum class CollectionViewScrollDirection : int { Vertical = 0, Horizontal = 1 };

// Sizes a flow layout asks the collection view's delegate for, when the
// delegate also implements this interface. An empty answer keeps the
// layout's own value.
class CollectionViewDelegateFlowLayout {
 public:
  virtual ~CollectionViewDelegateFlowLayout() = default;
  virtual std::optional<Size> sizeForItem(CollectionView&, const IndexPath&) { return std::nullopt; }
  virtual std::optional<EdgeInsets> insetForSection(CollectionView&, int64_t) { return std::nullopt; }
  virtual std::optional<double> minimumLineSpacingForSection(CollectionView&, int64_t) { return std::nullopt; }
  virtual std::optional<double> minimumInteritemSpacingForSection(CollectionView&, int64_t) { return std::nullopt; }
  virtual std::optional<Size> referenceSizeForHeader(CollectionView&, int64_t) { return std::nullopt; }
  virtual std::optional<Size> referenceSizeForFooter(CollectionView&, int64_t) { return std::nullopt; }
};

// Lays items out in lines (rows when scrolling vertically, columns when
// horizontally), a section after the other: header, section inset, lines,
// inset, footer. A full line is justified: its items spread so the first
// and last touch the section insets (a lone item is centred); the last line
// of a section keeps the minimum spacing from the leading inset. Items of
// different sizes are centred across their line.
//
// With an estimated item size, cells size themselves: each starts at the
// estimate and the layout keeps the size the cell prefers.
class CollectionViewFlowLayout : public CollectionViewLayout {
 public:
  using Ptr = std::shared_ptr<CollectionViewFlowLayout>;
  static Ptr create() { return std::make_shared<CollectionViewFlowLayout>(); }

  Size itemSize() const { return itemSize_; }
  void setItemSize(Size s) { itemSize_ = s; invalidateLayout(); }
  // Zero turns self-sizing off.
  Size estimatedItemSize() const { return estimatedItemSize_; }
  void setEstimatedItemSize(Size s) { estimatedItemSize_ = s; invalidateLayout(); }
  double minimumLineSpacing() const { return minimumLineSpacing_; }
  void setMinimumLineSpacing(double s) { minimumLineSpacing_ = s; invalidateLayout(); }
  double minimumInteritemSpacing() const { return minimumInteritemSpacing_; }
  void setMinimumInteritemSpacing(double s) { minimumInteritemSpacing_ = s; invalidateLayout(); }
  EdgeInsets sectionInset() const { return sectionInset_; }
  void setSectionInset(EdgeInsets in) { sectionInset_ = in; invalidateLayout(); }
  Size headerReferenceSize() const { return headerReferenceSize_; }
  void setHeaderReferenceSize(Size s) { headerReferenceSize_ = s; invalidateLayout(); }
  Size footerReferenceSize() const { return footerReferenceSize_; }
  void setFooterReferenceSize(Size s) { footerReferenceSize_ = s; invalidateLayout(); }
  CollectionViewScrollDirection scrollDirection() const { return scrollDirection_; }
  void setScrollDirection(CollectionViewScrollDirection d) { scrollDirection_ = d; invalidateLayout(); }

  void prepare() override;
  std::vector<CollectionViewLayoutAttributes::Ptr> layoutAttributesForElements(Rect rect) override;
  CollectionViewLayoutAttributes::Ptr layoutAttributesForItem(const IndexPath& indexPath) override;
  CollectionViewLayoutAttributes::Ptr layoutAttributesForSupplementaryView(const std::string& kind,
                                                                           const IndexPath& indexPath) override;
  Size collectionViewContentSize() override { return contentSize_; }
  // A change of the size across the scrolling direction lays out again.
  bool shouldInvalidateLayoutForBoundsChange(Rect newBounds) override;
  bool shouldInvalidateLayoutForPreferredLayoutAttributes(const CollectionViewLayoutAttributes& preferred,
                                                          const CollectionViewLayoutAttributes& original) override;
  // Index paths change: sizes preferred so far are measured again.
  void prepareForCollectionViewUpdates(const std::vector<CollectionViewUpdateItem>& updateItems) override;

 private:
  struct SectionLayout {
    CollectionViewLayoutAttributes::Ptr header;
    CollectionViewLayoutAttributes::Ptr footer;
    std::vector<CollectionViewLayoutAttributes::Ptr> items;
  };

  Size sizeFor(const IndexPath& indexPath);

  Size itemSize_{50, 50};
  Size estimatedItemSize_;
  double minimumLineSpacing_ = 10;
  double minimumInteritemSpacing_ = 10;
  EdgeInsets sectionInset_;
  Size headerReferenceSize_;
  Size footerReferenceSize_;
  CollectionViewScrollDirection scrollDirection_ = CollectionViewScrollDirection::Vertical;

  std::vector<SectionLayout> sections_;
  Size contentSize_;
  Size preparedFor_;
  // Sizes self-sizing cells asked for, by index path.
  std::map<IndexPath, Size> preferredSizes_;
};

}  // namespace platform::ui
