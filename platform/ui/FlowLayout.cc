#include "platform/ui/FlowLayout.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/CollectionView.h"
#include "platform/ui/Diagnostics.h"

namespace platform::ui {
namespace {

bool intersects(const Rect& a, const Rect& b) {
  return a.minX() < b.maxX() && a.maxX() > b.minX() && a.minY() < b.maxY() && a.maxY() > b.minY();
}

double usable(double v) { return std::isfinite(v) && v > 0 ? v : 0; }

}  // namespace

void CollectionViewFlowLayout::prepareForCollectionViewUpdates(const std::vector<CollectionViewUpdateItem>&) {
  if (!preferredSizes_.empty()) {
    preferredSizes_.clear();
    prepare();
  }
}

Size CollectionViewFlowLayout::sizeFor(const IndexPath& indexPath) {
  bool selfSizing = estimatedItemSize_ != Size{};
  if (selfSizing) {
    auto it = preferredSizes_.find(indexPath);
    if (it != preferredSizes_.end()) return it->second;
  }
  Size size = selfSizing ? estimatedItemSize_ : itemSize_;
  CollectionView* cv = collectionView();
  if (auto flow = cv ? std::dynamic_pointer_cast<CollectionViewDelegateFlowLayout>(cv->delegate()) : nullptr) {
    if (auto asked = flow->sizeForItem(*cv, indexPath)) size = *asked;
  }
  if (!std::isfinite(size.width) || !std::isfinite(size.height) || size.width < 0 || size.height < 0) {
    warn("Unusable item size for " + indexPath.description() + " replaced by 0");
    size = {usable(size.width), usable(size.height)};
  }
  return size;
}

void CollectionViewFlowLayout::prepare() {
  sections_.clear();
  contentSize_ = {};
  CollectionView* cv = collectionView();
  if (!cv) return;
  const bool vertical = scrollDirection_ == CollectionViewScrollDirection::Vertical;
  auto flow = std::dynamic_pointer_cast<CollectionViewDelegateFlowLayout>(cv->delegate());
  EdgeInsets cvInset = cv->adjustedContentInset();
  Rect bounds = cv->bounds();
  preparedFor_ = bounds.size;
  // Lengths across the scrolling direction ("cross") and along it ("main").
  const double cross = std::max(0.0, vertical ? bounds.width() - cvInset.left - cvInset.right
                                              : bounds.height() - cvInset.top - cvInset.bottom);
  auto rect = [vertical](double c, double m, double cs, double ms) {
    return vertical ? Rect::make(c, m, cs, ms) : Rect::make(m, c, ms, cs);
  };
  auto crossOf = [vertical](Size s) { return vertical ? s.width : s.height; };
  auto mainOf = [vertical](Size s) { return vertical ? s.height : s.width; };

  double pos = 0;
  const int64_t sectionCount = cv->numberOfSections();
  for (int64_t section = 0; section < sectionCount; ++section) {
    SectionLayout out;
    EdgeInsets in = sectionInset_;
    double lineSpacing = minimumLineSpacing_;
    double itemSpacing = minimumInteritemSpacing_;
    Size headerSize = headerReferenceSize_;
    Size footerSize = footerReferenceSize_;
    if (flow) {
      in = flow->insetForSection(*cv, section).value_or(in);
      lineSpacing = flow->minimumLineSpacingForSection(*cv, section).value_or(lineSpacing);
      itemSpacing = flow->minimumInteritemSpacingForSection(*cv, section).value_or(itemSpacing);
      headerSize = flow->referenceSizeForHeader(*cv, section).value_or(headerSize);
      footerSize = flow->referenceSizeForFooter(*cv, section).value_or(footerSize);
    }
    const double crossLead = vertical ? in.left : in.top;
    const double crossTrail = vertical ? in.right : in.bottom;
    const double available = std::max(0.0, cross - crossLead - crossTrail);

    if (double h = usable(mainOf(headerSize)); h > 0) {
      out.header = CollectionViewLayoutAttributes::forSupplementaryView(CollectionElementKind::SectionHeader,
                                                                        IndexPath{section, 0});
      out.header->frame = rect(0, pos, cross, h);
      pos += h;
    }
    pos += vertical ? in.top : in.left;

    const int64_t count = cv->numberOfItems(section);
    std::vector<Size> sizes;
    for (int64_t item = 0; item < count; ++item) sizes.push_back(sizeFor({section, item}));
    // Greedy lines: as many items as fit with the minimum spacing.
    int64_t first = 0;
    while (first < count) {
      int64_t end = first;
      double used = 0;
      while (end < count) {
        double c = crossOf(sizes[static_cast<size_t>(end)]);
        double next = end == first ? c : used + itemSpacing + c;
        if (end > first && next > available) break;
        used = next;
        ++end;
      }
      const int64_t n = end - first;
      const bool lastLine = end == count;
      double lineMain = 0;
      double itemsCross = 0;
      for (int64_t i = first; i < end; ++i) {
        lineMain = std::max(lineMain, mainOf(sizes[static_cast<size_t>(i)]));
        itemsCross += crossOf(sizes[static_cast<size_t>(i)]);
      }
      double c = crossLead;
      double gap = itemSpacing;
      if (!lastLine) {
        if (n > 1) {
          gap = (available - itemsCross) / static_cast<double>(n - 1);
        } else {
          c = crossLead + (available - itemsCross) / 2;
        }
      }
      for (int64_t i = first; i < end; ++i) {
        Size s = sizes[static_cast<size_t>(i)];
        auto a = CollectionViewLayoutAttributes::forCell({section, i});
        a->frame = rect(c, pos + (lineMain - mainOf(s)) / 2, crossOf(s), mainOf(s));
        out.items.push_back(a);
        c += crossOf(s) + gap;
      }
      pos += lineMain;
      if (!lastLine) pos += lineSpacing;
      first = end;
    }
    pos += vertical ? in.bottom : in.right;

    if (double f = usable(mainOf(footerSize)); f > 0) {
      out.footer = CollectionViewLayoutAttributes::forSupplementaryView(CollectionElementKind::SectionFooter,
                                                                        IndexPath{section, 0});
      out.footer->frame = rect(0, pos, cross, f);
      pos += f;
    }
    sections_.push_back(std::move(out));
  }
  contentSize_ = vertical ? Size{cross, pos} : Size{pos, cross};
}

std::vector<CollectionViewLayoutAttributes::Ptr> CollectionViewFlowLayout::layoutAttributesForElements(Rect r) {
  std::vector<CollectionViewLayoutAttributes::Ptr> out;
  auto take = [&](const CollectionViewLayoutAttributes::Ptr& a) {
    if (a && intersects(a->frame, r)) out.push_back(a->copy());
  };
  for (const auto& s : sections_) {
    take(s.header);
    for (const auto& a : s.items) take(a);
    take(s.footer);
  }
  return out;
}

CollectionViewLayoutAttributes::Ptr CollectionViewFlowLayout::layoutAttributesForItem(const IndexPath& p) {
  if (p.section < 0 || p.section >= static_cast<int64_t>(sections_.size())) return nullptr;
  const auto& items = sections_[static_cast<size_t>(p.section)].items;
  if (p.item < 0 || p.item >= static_cast<int64_t>(items.size())) return nullptr;
  return items[static_cast<size_t>(p.item)]->copy();
}

CollectionViewLayoutAttributes::Ptr CollectionViewFlowLayout::layoutAttributesForSupplementaryView(
    const std::string& kind, const IndexPath& p) {
  if (p.section < 0 || p.section >= static_cast<int64_t>(sections_.size())) return nullptr;
  const auto& s = sections_[static_cast<size_t>(p.section)];
  const auto& a = kind == CollectionElementKind::SectionHeader   ? s.header
                  : kind == CollectionElementKind::SectionFooter ? s.footer
                                                                 : nullptr;
  return a ? a->copy() : nullptr;
}

bool CollectionViewFlowLayout::shouldInvalidateLayoutForBoundsChange(Rect newBounds) {
  return scrollDirection_ == CollectionViewScrollDirection::Vertical ? newBounds.width() != preparedFor_.width
                                                                     : newBounds.height() != preparedFor_.height;
}

bool CollectionViewFlowLayout::shouldInvalidateLayoutForPreferredLayoutAttributes(
    const CollectionViewLayoutAttributes& preferred, const CollectionViewLayoutAttributes& original) {
  if (estimatedItemSize_ == Size{} || original.representedElementCategory != CollectionElementCategory::Cell) {
    return false;
  }
  preferredSizes_[original.indexPath] = preferred.frame.size;
  return true;
}

}  // namespace platform::ui
