#pragma once

#include <memory>
#include <string>

#include "platform/ui/LayoutTypes.h"

namespace platform::ui {

class View;
class LayoutGuide;
class LayoutConstraint;

// What a constraint refers to: a view or a layout guide, held weakly.
class LayoutItem {
 public:
  LayoutItem() = default;
  LayoutItem(std::weak_ptr<View> view) : view_(std::move(view)) {}  // NOLINT: implicit on purpose
  LayoutItem(std::weak_ptr<LayoutGuide> guide) : guide_(std::move(guide)) {}  // NOLINT

  std::shared_ptr<View> view() const { return view_.lock(); }
  std::shared_ptr<LayoutGuide> guide() const { return guide_.lock(); }
  // The view itself, or the view that owns the guide.
  std::shared_ptr<View> hostView() const;
  bool isNull() const { return !view_.lock() && !guide_.lock(); }
  // For log lines: the type and accessibility identifier, or the guide's identifier.
  std::string description() const;

  bool operator==(const LayoutItem& other) const;

 private:
  std::weak_ptr<View> view_;
  std::weak_ptr<LayoutGuide> guide_;
};

// One attribute of one item. Constraints are made from anchors of the same
// kind only (x with x, y with y, sizes with sizes), which the typed anchors
// below enforce at compile time.
class LayoutAnchorBase {
 public:
  LayoutAnchorBase(LayoutItem item, LayoutAttribute attribute) : item_(std::move(item)), attribute_(attribute) {}
  const LayoutItem& item() const { return item_; }
  LayoutAttribute attribute() const { return attribute_; }

 protected:
  std::shared_ptr<LayoutConstraint> make(LayoutRelation relation, const LayoutAnchorBase* other, double multiplier,
                                         double constant) const;

 private:
  LayoutItem item_;
  LayoutAttribute attribute_;
};

template <typename Self>
class LayoutAxisAnchor : public LayoutAnchorBase {
 public:
  using LayoutAnchorBase::LayoutAnchorBase;
  // this = other + constant (and the inequalities).
  std::shared_ptr<LayoutConstraint> constraintEqualTo(const Self& other, double constant = 0) const {
    return make(LayoutRelation::Equal, &other, 1, constant);
  }
  std::shared_ptr<LayoutConstraint> constraintGreaterThanOrEqualTo(const Self& other, double constant = 0) const {
    return make(LayoutRelation::GreaterThanOrEqual, &other, 1, constant);
  }
  std::shared_ptr<LayoutConstraint> constraintLessThanOrEqualTo(const Self& other, double constant = 0) const {
    return make(LayoutRelation::LessThanOrEqual, &other, 1, constant);
  }
};

class LayoutXAxisAnchor : public LayoutAxisAnchor<LayoutXAxisAnchor> {
 public:
  using LayoutAxisAnchor::LayoutAxisAnchor;
};

class LayoutYAxisAnchor : public LayoutAxisAnchor<LayoutYAxisAnchor> {
 public:
  using LayoutAxisAnchor::LayoutAxisAnchor;
};

class LayoutDimension : public LayoutAxisAnchor<LayoutDimension> {
 public:
  using LayoutAxisAnchor::LayoutAxisAnchor;
  using LayoutAxisAnchor::constraintEqualTo;
  using LayoutAxisAnchor::constraintGreaterThanOrEqualTo;
  using LayoutAxisAnchor::constraintLessThanOrEqualTo;

  // this = other * multiplier + constant.
  std::shared_ptr<LayoutConstraint> constraintEqualTo(const LayoutDimension& other, double multiplier,
                                                      double constant) const {
    return make(LayoutRelation::Equal, &other, multiplier, constant);
  }
  std::shared_ptr<LayoutConstraint> constraintGreaterThanOrEqualTo(const LayoutDimension& other, double multiplier,
                                                                   double constant) const {
    return make(LayoutRelation::GreaterThanOrEqual, &other, multiplier, constant);
  }
  std::shared_ptr<LayoutConstraint> constraintLessThanOrEqualTo(const LayoutDimension& other, double multiplier,
                                                                double constant) const {
    return make(LayoutRelation::LessThanOrEqual, &other, multiplier, constant);
  }
  // this = constant.
  std::shared_ptr<LayoutConstraint> constraintEqualToConstant(double constant) const {
    return make(LayoutRelation::Equal, nullptr, 0, constant);
  }
  std::shared_ptr<LayoutConstraint> constraintGreaterThanOrEqualToConstant(double constant) const {
    return make(LayoutRelation::GreaterThanOrEqual, nullptr, 0, constant);
  }
  std::shared_ptr<LayoutConstraint> constraintLessThanOrEqualToConstant(double constant) const {
    return make(LayoutRelation::LessThanOrEqual, nullptr, 0, constant);
  }
};

}  // namespace platform::ui
