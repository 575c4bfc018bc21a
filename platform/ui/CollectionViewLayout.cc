#include "platform/ui/CollectionViewLayout.h"

#include <cmath>

#include "platform/ui/CollectionView.h"
#include "platform/ui/LayoutTypes.h"

namespace platform::ui {

CollectionViewLayoutAttributes::Ptr CollectionViewLayoutAttributes::forCell(const IndexPath& indexPath) {
  auto a = std::make_shared<CollectionViewLayoutAttributes>();
  a->indexPath = indexPath;
  return a;
}

CollectionViewLayoutAttributes::Ptr CollectionViewLayoutAttributes::forSupplementaryView(const std::string& kind,
                                                                                         const IndexPath& indexPath) {
  auto a = forCell(indexPath);
  a->representedElementCategory = CollectionElementCategory::SupplementaryView;
  a->representedElementKind = kind;
  return a;
}

CollectionViewLayoutAttributes::Ptr CollectionViewLayoutAttributes::forDecorationView(const std::string& kind,
                                                                                      const IndexPath& indexPath) {
  auto a = forCell(indexPath);
  a->representedElementCategory = CollectionElementCategory::DecorationView;
  a->representedElementKind = kind;
  return a;
}

void CollectionViewLayout::invalidateLayout() {
  invalidated_ = true;
  if (collectionView_) collectionView_->setNeedsLayout();
}

namespace {

CollectionViewLayoutAttributes::Ptr fadedCopy(const CollectionViewLayoutAttributes::Ptr& a) {
  if (!a) return nullptr;
  auto c = a->copy();
  c->alpha = 0;
  return c;
}

}  // namespace

CollectionViewLayoutAttributes::Ptr CollectionViewLayout::initialLayoutAttributesForAppearingItem(
    const IndexPath& indexPath) {
  return fadedCopy(layoutAttributesForItem(indexPath));
}

CollectionViewLayoutAttributes::Ptr CollectionViewLayout::finalLayoutAttributesForDisappearingItem(
    const IndexPath& indexPath) {
  return fadedCopy(layoutAttributesForItem(indexPath));
}

CollectionViewLayoutAttributes::Ptr CollectionViewLayout::initialLayoutAttributesForAppearingSupplementaryElement(
    const std::string& kind, const IndexPath& indexPath) {
  return fadedCopy(layoutAttributesForSupplementaryView(kind, indexPath));
}

CollectionViewLayoutAttributes::Ptr CollectionViewLayout::finalLayoutAttributesForDisappearingSupplementaryElement(
    const std::string& kind, const IndexPath& indexPath) {
  return fadedCopy(layoutAttributesForSupplementaryView(kind, indexPath));
}

const CollectionViewLayout::DecorationFactory* CollectionViewLayout::decorationFactory(const std::string& kind) const {
  auto it = decorations_.find(kind);
  return it == decorations_.end() ? nullptr : &it->second;
}

void CollectionReusableView::applyLayoutAttributes(const CollectionViewLayoutAttributes& a) {
  setFrame(a.frame);
  setAlpha(a.alpha);
  setHidden(a.hidden);
  zIndex_ = a.zIndex;
}

CollectionViewLayoutAttributes::Ptr CollectionReusableView::preferredLayoutAttributesFitting(
    const CollectionViewLayoutAttributes& attributes) {
  auto preferred = attributes.copy();
  // Content laid out by constraints sizes through them.
  View* content = this;
  if (auto* cell = dynamic_cast<CollectionViewCell*>(this)) content = cell->contentView().get();
  Size fits = content->constraints().empty()
                  ? sizeThatFits({attributes.frame.width(), 0})
                  : content->systemLayoutSizeFitting(
                        {attributes.frame.width(), 0}, LayoutPriorities::Required, LayoutPriorities::FittingSizeLevel);
  if (std::isfinite(fits.height) && fits.height >= 0) preferred->frame.size.height = fits.height;
  return preferred;
}

View::Ptr CollectionViewCell::contentView() {
  if (!contentView_) {
    contentView_ = View::create(bounds());
    addSubview(contentView_);
  }
  return contentView_;
}

void CollectionViewCell::setBackgroundView(View::Ptr view) {
  if (backgroundView_) backgroundView_->removeFromSuperview();
  backgroundView_ = std::move(view);
  if (backgroundView_) insertSubview(backgroundView_, 0);
  setNeedsLayout();
}

void CollectionViewCell::setSelectedBackgroundView(View::Ptr view) {
  if (selectedBackgroundView_) selectedBackgroundView_->removeFromSuperview();
  selectedBackgroundView_ = std::move(view);
  if (selectedBackgroundView_) {
    selectedBackgroundView_->setHidden(!selected_);
    insertSubview(selectedBackgroundView_, backgroundView_ ? 1 : 0);
  }
  setNeedsLayout();
}

void CollectionViewCell::setSelected(bool selected) {
  selected_ = selected;
  if (selectedBackgroundView_) selectedBackgroundView_->setHidden(!selected);
}

void CollectionViewCell::layoutSubviews() {
  for (const auto& v : {contentView_, backgroundView_, selectedBackgroundView_}) {
    if (v) v->setFrame(Rect{{}, bounds().size});
  }
}

}  // namespace platform::ui
