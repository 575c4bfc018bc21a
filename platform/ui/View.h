#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/TraitCollection.h"

namespace platform::ui {

class GestureRecognizer;
class ViewController;
class Window;

// Drawing properties of a view's backing layer. Nothing is drawn yet; the
// renderer will read these.
struct Layer {
  double cornerRadius = 0;
  double borderWidth = 0;
  // Layers keep concrete colours: set a colour resolved for the view's traits.
  std::optional<Color> borderColor;
  bool masksToBounds = false;
  std::optional<Color> shadowColor;
  double shadowOpacity = 0;
  Size shadowOffset{0, -3};
  double shadowRadius = 3;
};

// A rectangle in the view tree. Views are always owned by shared_ptr (make
// them with std::make_shared or View::create): superviews own their
// subviews, subviews point back weakly.
class View : public std::enable_shared_from_this<View> {
 public:
  using Ptr = std::shared_ptr<View>;
  using TraitChangeHandler = std::function<void(View& view, const TraitCollection& previous)>;

  View() = default;
  explicit View(Rect frame);
  virtual ~View();
  View(const View&) = delete;
  View& operator=(const View&) = delete;

  static Ptr create(Rect frame = {}) { return std::make_shared<View>(frame); }

  // The class name, for log lines and hierarchy dumps.
  virtual const char* typeName() const { return "View"; }

  // Geometry. The frame is in the superview's coordinates; bounds.origin
  // shifts the content (scroll views move it).
  Rect frame() const { return frame_; }
  void setFrame(Rect frame);
  Rect bounds() const { return Rect{boundsOrigin_, frame_.size}; }
  void setBounds(Rect bounds);
  Point center() const { return {frame_.midX(), frame_.midY()}; }
  void setCenter(Point center);
  // |point| in this view's coordinates expressed in |other|'s (the window's
  // or root's when |other| is null). Both views must share a root.
  Point convertPoint(Point point, const View* other) const;
  Rect convertRect(Rect rect, const View* other) const;

  bool isHidden() const { return hidden_; }
  void setHidden(bool hidden) { hidden_ = hidden; }
  double alpha() const { return alpha_; }
  void setAlpha(double alpha);
  bool isOpaque() const { return opaque_; }
  void setOpaque(bool opaque) { opaque_ = opaque; }
  bool clipsToBounds() const { return layer_.masksToBounds; }
  void setClipsToBounds(bool clips) { layer_.masksToBounds = clips; }
  const std::optional<Color>& backgroundColor() const { return backgroundColor_; }
  void setBackgroundColor(std::optional<Color> color) { backgroundColor_ = std::move(color); }
  // The own tint or, without one, the nearest ancestor's; system blue at the
  // root.
  Color tintColor() const;
  void setTintColor(std::optional<Color> color) { tintColor_ = std::move(color); }
  Layer& layer() { return layer_; }
  const Layer& layer() const { return layer_; }

  int64_t tag() const { return tag_; }
  void setTag(int64_t tag) { tag_ = tag; }
  // This view or the first descendant (depth first) with the tag.
  Ptr viewWithTag(int64_t tag);
  // This view or the first descendant (depth first) with the identifier.
  Ptr findViewWithAccessibilityIdentifier(const std::string& identifier);

  // Accessibility.
  const std::string& accessibilityIdentifier() const { return accessibilityIdentifier_; }
  void setAccessibilityIdentifier(std::string id) { accessibilityIdentifier_ = std::move(id); }
  const std::optional<std::string>& accessibilityLabel() const { return accessibilityLabel_; }
  void setAccessibilityLabel(std::optional<std::string> label) { accessibilityLabel_ = std::move(label); }
  const std::optional<std::string>& accessibilityValue() const { return accessibilityValue_; }
  void setAccessibilityValue(std::optional<std::string> value) { accessibilityValue_ = std::move(value); }
  const std::optional<std::string>& accessibilityHint() const { return accessibilityHint_; }
  void setAccessibilityHint(std::optional<std::string> hint) { accessibilityHint_ = std::move(hint); }
  bool isAccessibilityElement() const { return isAccessibilityElement_; }
  void setIsAccessibilityElement(bool element) { isAccessibilityElement_ = element; }

  bool isUserInteractionEnabled() const { return userInteractionEnabled_; }
  void setUserInteractionEnabled(bool enabled) { userInteractionEnabled_ = enabled; }

  // Hierarchy. Adding a view that has another superview moves it.
  const std::vector<Ptr>& subviews() const { return subviews_; }
  Ptr superview() const { return superview_.lock(); }
  void addSubview(const Ptr& view);
  void insertSubview(const Ptr& view, size_t index);
  void insertSubviewAbove(const Ptr& view, const Ptr& sibling);
  void insertSubviewBelow(const Ptr& view, const Ptr& sibling);
  void bringSubviewToFront(const Ptr& view);
  void sendSubviewToBack(const Ptr& view);
  void removeFromSuperview();
  bool isDescendantOf(const View& ancestor) const;  // true for the view itself
  // The window at the root of this view's tree, if the root is a window.
  std::shared_ptr<Window> window() const;
  // The controller whose root view this is (not inherited by subviews).
  std::shared_ptr<ViewController> owningViewController() const { return owner_.lock(); }
  // The nearest controller owning this view or an ancestor.
  std::shared_ptr<ViewController> enclosingViewController() const;

  // Subclass hooks, called after the change.
  virtual void willMoveToSuperview(View* newSuperview) { (void)newSuperview; }
  virtual void didMoveToSuperview() {}
  virtual void didAddSubview(View& subview) { (void)subview; }
  virtual void willRemoveSubview(View& subview) { (void)subview; }

  // Traits: the environment's collection with the owning controller's and
  // this view's overrides laid over it.
  TraitCollection traitCollection() const;
  // Overrides applied to this view and inherited by its subviews. An
  // unspecified field overrides nothing.
  const TraitCollection& traitOverrides() const { return traitOverrides_; }
  void setTraitOverrides(const TraitCollection& overrides);
  void setOverrideUserInterfaceStyle(UserInterfaceStyle style);
  // Called when the resolved collection changed since it was last delivered.
  virtual void traitCollectionDidChange(const TraitCollection& previous);
  // A block run after traitCollectionDidChange, for code that styles a view
  // it does not subclass.
  void setTraitCollectionDidChangeHandler(TraitChangeHandler handler) { traitChangeHandler_ = std::move(handler); }
  bool hasTraitCollectionDidChangeHandler() const { return static_cast<bool>(traitChangeHandler_); }

  // Layout. layoutSubviews is where subclasses (and, later, constraints)
  // place subviews; layoutIfNeeded runs it top-down where needed.
  void setNeedsLayout() { needsLayout_ = true; }
  bool needsLayout() const { return needsLayout_; }
  void layoutIfNeeded();
  virtual void layoutSubviews() {}
  // Size the view would like within |size|; the default keeps its own size.
  virtual Size sizeThatFits(Size size) const;
  void sizeToFit();
  // Natural size, or -1 per dimension without one.
  virtual Size intrinsicContentSize() const { return {-1, -1}; }
  bool translatesAutoresizingMaskIntoConstraints() const { return translatesAutoresizingMask_; }
  void setTranslatesAutoresizingMaskIntoConstraints(bool t) { translatesAutoresizingMask_ = t; }
  // The part of the view covered by the window's safe-area insets.
  EdgeInsets safeAreaInsets() const;

  // Hit testing: the deepest visible, interactive view containing |point|
  // (in this view's coordinates), front-most subviews first.
  virtual Ptr hitTest(Point point);
  virtual bool pointInside(Point point) const;

  // Gesture recognisers attached to this view.
  void addGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer);
  void removeGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer);
  const std::vector<std::shared_ptr<GestureRecognizer>>& gestureRecognizers() const { return gestureRecognizers_; }

  // Animations apply their changes at once; the completion (finished = true)
  // runs on a later turn of the main queue, like the end of a real animation.
  static void animate(double duration, const std::function<void()>& animations,
                      std::function<void(bool finished)> completion = nullptr);
  static void performWithoutAnimation(const std::function<void()>& changes) { changes(); }

  // One line per view, indented by depth: type, frame, identifier, hidden.
  std::string recursiveDescription() const;

  // Re-evaluates traits in this subtree and delivers changes. Called by the
  // layer itself whenever the environment changes.
  void propagateTraitChanges();

 protected:
  // One description line (without indentation) for recursiveDescription.
  virtual std::string debugDescription() const;

 private:
  friend class ViewController;
  void attachSubview(const Ptr& view, size_t index);
  void detachFromSuperview();
  const View* rootView() const;
  Point originInRoot() const;
  void describe(std::string& out, int depth) const;

  Rect frame_;
  Point boundsOrigin_;
  bool hidden_ = false;
  double alpha_ = 1.0;
  bool opaque_ = true;
  std::optional<Color> backgroundColor_;
  std::optional<Color> tintColor_;
  Layer layer_;
  int64_t tag_ = 0;
  std::string accessibilityIdentifier_;
  std::optional<std::string> accessibilityLabel_;
  std::optional<std::string> accessibilityValue_;
  std::optional<std::string> accessibilityHint_;
  bool isAccessibilityElement_ = false;
  bool userInteractionEnabled_ = true;
  bool needsLayout_ = true;
  bool translatesAutoresizingMask_ = true;

  std::vector<Ptr> subviews_;
  std::weak_ptr<View> superview_;
  std::weak_ptr<ViewController> owner_;
  std::vector<std::shared_ptr<GestureRecognizer>> gestureRecognizers_;

  TraitCollection traitOverrides_;
  std::optional<TraitCollection> deliveredTraits_;
  TraitChangeHandler traitChangeHandler_;
};

}  // namespace platform::ui
