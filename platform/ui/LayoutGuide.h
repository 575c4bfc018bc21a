#pragma once

#include <memory>
#include <string>

#include "platform/ui/Geometry.h"
#include "platform/ui/LayoutAnchor.h"
#include "platform/ui/solver/Expression.h"

namespace platform::ui {

class View;

// The solver's variables for one view or guide: its rectangle in the
// coordinates of the root of its tree.
struct LayoutVariables {
  solver::Variable left{"left"};
  solver::Variable top{"top"};
  solver::Variable width{"width"};
  solver::Variable height{"height"};
};

// A rectangle that takes part in layout without being a view: constraints
// place it, other constraints refer to it. A view owns its guides
// (View::addLayoutGuide); the layout margins, safe area and readable content
// guides are kept in place by their view.
class LayoutGuide : public std::enable_shared_from_this<LayoutGuide> {
 public:
  using Ptr = std::shared_ptr<LayoutGuide>;
  enum class Kind { Custom, LayoutMargins, SafeArea, ReadableContent };

  static Ptr create(std::string identifier = {}) {
    auto guide = std::make_shared<LayoutGuide>();
    guide->identifier_ = std::move(identifier);
    return guide;
  }

  const std::string& identifier() const { return identifier_; }
  void setIdentifier(std::string identifier) { identifier_ = std::move(identifier); }
  std::shared_ptr<View> owningView() const { return owner_.lock(); }
  Kind kind() const { return kind_; }

  // The guide's rectangle in its owning view's coordinates, as of the last
  // layout pass.
  Rect layoutFrame() const;

  LayoutXAxisAnchor leadingAnchor() const { return x(LayoutAttribute::Leading); }
  LayoutXAxisAnchor trailingAnchor() const { return x(LayoutAttribute::Trailing); }
  LayoutXAxisAnchor leftAnchor() const { return x(LayoutAttribute::Left); }
  LayoutXAxisAnchor rightAnchor() const { return x(LayoutAttribute::Right); }
  LayoutXAxisAnchor centerXAnchor() const { return x(LayoutAttribute::CenterX); }
  LayoutYAxisAnchor topAnchor() const { return y(LayoutAttribute::Top); }
  LayoutYAxisAnchor bottomAnchor() const { return y(LayoutAttribute::Bottom); }
  LayoutYAxisAnchor centerYAnchor() const { return y(LayoutAttribute::CenterY); }
  LayoutDimension widthAnchor() const { return LayoutDimension(item(), LayoutAttribute::Width); }
  LayoutDimension heightAnchor() const { return LayoutDimension(item(), LayoutAttribute::Height); }

  const LayoutVariables& variables() const { return variables_; }

 private:
  friend class View;
  friend class ViewLayout;
  LayoutItem item() const { return LayoutItem(std::const_pointer_cast<LayoutGuide>(shared_from_this())); }
  LayoutXAxisAnchor x(LayoutAttribute a) const { return LayoutXAxisAnchor(item(), a); }
  LayoutYAxisAnchor y(LayoutAttribute a) const { return LayoutYAxisAnchor(item(), a); }

  std::string identifier_;
  std::weak_ptr<View> owner_;
  Kind kind_ = Kind::Custom;
  LayoutVariables variables_;
};

}  // namespace platform::ui
