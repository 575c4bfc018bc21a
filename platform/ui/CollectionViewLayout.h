#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/BatchUpdate.h"
#include "platform/ui/IndexPath.h"
#include "platform/ui/View.h"

namespace platform::ui {

class CollectionView;
class CollectionReusableView;

// Kinds of the supplementary views that flow layouts place.
struct CollectionElementKind {
  static constexpr const char* SectionHeader = "CollectionElementKindSectionHeader";
  static constexpr const char* SectionFooter = "CollectionElementKindSectionFooter";
};

enum class CollectionElementCategory : int { Cell = 0, SupplementaryView = 1, DecorationView = 2 };

// Where and how one element of a collection view shows. Layouts may hand
// out subclasses; copy() keeps the subclass.
class CollectionViewLayoutAttributes {
 public:
  using Ptr = std::shared_ptr<CollectionViewLayoutAttributes>;
  virtual ~CollectionViewLayoutAttributes() = default;

  static Ptr forCell(const IndexPath& indexPath);
  static Ptr forSupplementaryView(const std::string& kind, const IndexPath& indexPath);
  static Ptr forDecorationView(const std::string& kind, const IndexPath& indexPath);
  virtual Ptr copy() const { return std::make_shared<CollectionViewLayoutAttributes>(*this); }

  IndexPath indexPath;
  CollectionElementCategory representedElementCategory = CollectionElementCategory::Cell;
  // Empty for cells.
  std::string representedElementKind;
  Rect frame;
  double alpha = 1;
  int64_t zIndex = 0;
  bool hidden = false;

  Size size() const { return frame.size; }
  void setSize(Size s) { frame.size = s; }
  Point center() const { return {frame.midX(), frame.midY()}; }
  void setCenter(Point c) { frame.origin = {c.x - frame.width() / 2, c.y - frame.height() / 2}; }
};

// Places the elements of a collection view. Subclasses compute positions in
// prepare() and answer the queries from what they computed; the collection
// view calls prepare() again after invalidateLayout().
class CollectionViewLayout : public std::enable_shared_from_this<CollectionViewLayout> {
 public:
  using Ptr = std::shared_ptr<CollectionViewLayout>;
  using DecorationFactory = std::function<std::shared_ptr<CollectionReusableView>()>;

  virtual ~CollectionViewLayout() = default;

  // The collection view using the layout (nullptr when none).
  CollectionView* collectionView() const { return collectionView_; }

  virtual void prepare() {}
  virtual std::vector<CollectionViewLayoutAttributes::Ptr> layoutAttributesForElements(Rect rect) {
    (void)rect;
    return {};
  }
  virtual CollectionViewLayoutAttributes::Ptr layoutAttributesForItem(const IndexPath& indexPath) {
    (void)indexPath;
    return nullptr;
  }
  virtual CollectionViewLayoutAttributes::Ptr layoutAttributesForSupplementaryView(const std::string& kind,
                                                                                   const IndexPath& indexPath) {
    (void)kind;
    (void)indexPath;
    return nullptr;
  }
  virtual CollectionViewLayoutAttributes::Ptr layoutAttributesForDecorationView(const std::string& kind,
                                                                                const IndexPath& indexPath) {
    (void)kind;
    (void)indexPath;
    return nullptr;
  }
  virtual Size collectionViewContentSize() { return {}; }

  // Marks the layout stale; the collection view prepares it again before
  // its next use.
  virtual void invalidateLayout();
  bool isInvalidated() const { return invalidated_; }
  // Asked whenever the visible area moves or resizes.
  virtual bool shouldInvalidateLayoutForBoundsChange(Rect newBounds) {
    (void)newBounds;
    return false;
  }
  // Asked when a self-sizing cell prefers other attributes than it was given.
  virtual bool shouldInvalidateLayoutForPreferredLayoutAttributes(const CollectionViewLayoutAttributes& preferred,
                                                                  const CollectionViewLayoutAttributes& original) {
    (void)preferred;
    (void)original;
    return false;
  }
  virtual Point targetContentOffsetForProposedContentOffset(Point proposed) { return proposed; }

  // Updates: prepare is told what a batch changes, then the appearing and
  // disappearing elements' start and end attributes are asked for, then
  // finalize ends the batch. The defaults answer the element's attributes
  // faded out (alpha 0).
  virtual void prepareForCollectionViewUpdates(const std::vector<CollectionViewUpdateItem>& updateItems) {
    (void)updateItems;
  }
  virtual void finalizeCollectionViewUpdates() {}
  virtual CollectionViewLayoutAttributes::Ptr initialLayoutAttributesForAppearingItem(const IndexPath& indexPath);
  virtual CollectionViewLayoutAttributes::Ptr finalLayoutAttributesForDisappearingItem(const IndexPath& indexPath);
  virtual CollectionViewLayoutAttributes::Ptr initialLayoutAttributesForAppearingSupplementaryElement(
      const std::string& kind, const IndexPath& indexPath);
  virtual CollectionViewLayoutAttributes::Ptr finalLayoutAttributesForDisappearingSupplementaryElement(
      const std::string& kind, const IndexPath& indexPath);

  // Decoration views are the layout's own: it registers how to make them.
  void registerDecorationView(const std::string& kind, DecorationFactory factory) {
    decorations_[kind] = std::move(factory);
  }
  const DecorationFactory* decorationFactory(const std::string& kind) const;

 private:
  friend class CollectionView;
  CollectionView* collectionView_ = nullptr;
  bool invalidated_ = true;
  std::map<std::string, DecorationFactory> decorations_;
};

// A view a collection view shows for one element: cells, supplementary and
// decoration views.
class CollectionReusableView : public View {
 public:
  using Ptr = std::shared_ptr<CollectionReusableView>;
  using View::View;
  const char* typeName() const override { return "CollectionReusableView"; }

  const std::string& reuseIdentifier() const { return reuseIdentifier_; }
  void setReuseIdentifier(std::string id) { reuseIdentifier_ = std::move(id); }
  virtual void prepareForReuse() {}
  // Takes the frame, alpha and visibility; subclasses read their own
  // attribute subclasses here.
  virtual void applyLayoutAttributes(const CollectionViewLayoutAttributes& attributes);
  // Self-sizing: the attributes this view would like. The default keeps
  // the width and asks sizeThatFits for the height.
  virtual CollectionViewLayoutAttributes::Ptr preferredLayoutAttributesFitting(
      const CollectionViewLayoutAttributes& attributes);
  int64_t zIndex() const { return zIndex_; }

 private:
  std::string reuseIdentifier_;
  int64_t zIndex_ = 0;
};

// One item of a collection view; content goes into contentView.
class CollectionViewCell : public CollectionReusableView {
 public:
  using Ptr = std::shared_ptr<CollectionViewCell>;
  using CollectionReusableView::CollectionReusableView;
  const char* typeName() const override { return "CollectionViewCell"; }

  View::Ptr contentView();
  const View::Ptr& backgroundView() const { return backgroundView_; }
  void setBackgroundView(View::Ptr view);
  const View::Ptr& selectedBackgroundView() const { return selectedBackgroundView_; }
  void setSelectedBackgroundView(View::Ptr view);
  bool isSelected() const { return selected_; }
  virtual void setSelected(bool selected);
  bool isHighlighted() const { return highlighted_; }
  virtual void setHighlighted(bool highlighted) { highlighted_ = highlighted; }
  void layoutSubviews() override;

 private:
  View::Ptr contentView_;
  View::Ptr backgroundView_;
  View::Ptr selectedBackgroundView_;
  bool selected_ = false;
  bool highlighted_ = false;
};

}  // namespace platform::ui
