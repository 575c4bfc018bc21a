#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Layer.h"
#include "platform/ui/LayoutAnchor.h"
#include "platform/ui/LayoutTypes.h"
#include "platform/ui/Responder.h"
#include "platform/ui/TraitCollection.h"

namespace platform::ui {

class GestureRecognizer;
struct AccessibilityCustomAction;
struct AccessibilityCustomRotor;
struct AccessibilityState;
enum class AccessibilityContainerType : int;
class LayoutConstraint;
class LayoutGuide;
struct ViewLayoutState;
class GraphicsContext;
class ViewController;
class Window;

// A rectangle in the view tree. Views are always owned by shared_ptr (make
// them with std::make_shared or View::create): superviews own their
// subviews, subviews point back weakly.
class View : public Responder, public std::enable_shared_from_this<View> {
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
  // Applied about the centre of the bounds; point conversion and hit testing
  // go through it. The frame stays the untransformed rectangle.
  AffineTransform transform() const { return layer_.transform; }
  void setTransform(const AffineTransform& transform);

  bool isHidden() const { return hidden_; }
  // Hiding an arranged view of a stack view collapses it.
  void setHidden(bool hidden);
  double alpha() const { return alpha_; }
  void setAlpha(double alpha);
  bool isOpaque() const { return opaque_; }
  void setOpaque(bool opaque) { opaque_ = opaque; }
  bool clipsToBounds() const { return layer_.masksToBounds; }
  void setClipsToBounds(bool clips) { layer_.masksToBounds = clips; }
  const std::optional<Color>& backgroundColor() const { return backgroundColor_; }
  void setBackgroundColor(std::optional<Color> color);
  // The own tint or, without one, the nearest ancestor's; system blue at the
  // root.
  Color tintColor() const;
  void setTintColor(std::optional<Color> color) { tintColor_ = std::move(color); }
  Layer& layer() { return layer_; }
  const Layer& layer() const { return layer_; }
  // Own content drawn by the renderer over the background, in the bounds'
  // coordinates (image views draw their image here).
  virtual void draw(GraphicsContext& context) const { (void)context; }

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
  // Traits, actions, rotors and containers (Accessibility.h; AccessibilityView.cc).
  uint64_t accessibilityTraits() const;
  void setAccessibilityTraits(uint64_t traits);
  const std::vector<AccessibilityCustomAction>& accessibilityCustomActions() const;
  void setAccessibilityCustomActions(std::vector<AccessibilityCustomAction> actions);
  const std::vector<AccessibilityCustomRotor>& accessibilityCustomRotors() const;
  void setAccessibilityCustomRotors(std::vector<AccessibilityCustomRotor> rotors);
  // An explicit reading order for this container; nullopt reads the subviews
  // by position. Held weakly.
  std::optional<std::vector<Ptr>> accessibilityElements() const;
  void setAccessibilityElements(std::optional<std::vector<Ptr>> elements);
  AccessibilityContainerType accessibilityContainerType() const;
  void setAccessibilityContainerType(AccessibilityContainerType type);
  bool accessibilityViewIsModal() const;
  void setAccessibilityViewIsModal(bool modal);
  bool accessibilityElementsHidden() const;
  void setAccessibilityElementsHidden(bool hidden);
  bool shouldGroupAccessibilityChildren() const;
  void setShouldGroupAccessibilityChildren(bool group);
  // The view's bounds on screen (window frame included).
  Rect accessibilityFrame() const;
  // A double tap on the element; false lets the reader tap its centre.
  virtual bool accessibilityActivate() { return false; }
  // Swipes up and down on an adjustable element.
  virtual void accessibilityIncrement() {}
  virtual void accessibilityDecrement() {}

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
  // Also asks for a layout pass at the end of the current main-queue turn.
  void setNeedsLayout();
  bool needsLayout() const { return needsLayout_; }
  void layoutIfNeeded();
  virtual void layoutSubviews() {}
  // Size the view would like within |size|; the default keeps its own size.
  virtual Size sizeThatFits(Size size) const;
  void sizeToFit();
  // Natural size, or -1 per dimension without one.
  virtual Size intrinsicContentSize() const { return {-1, -1}; }
  bool translatesAutoresizingMaskIntoConstraints() const { return translatesAutoresizingMask_; }
  void setTranslatesAutoresizingMaskIntoConstraints(bool t);
  // The part of the view covered by the window's safe-area insets and the
  // additional insets of enclosing controllers.
  EdgeInsets safeAreaInsets() const;

  // Constraint-based layout (LayoutConstraint.h; ViewLayout*.cc). A view that
  // translates its autoresizing mask keeps the frame it is given (resized
  // with its superview by its mask); the others get their frames from the
  // constraints, solved by one engine per window in each layout pass.
  LayoutXAxisAnchor leadingAnchor() const { return xAnchor(LayoutAttribute::Leading); }
  LayoutXAxisAnchor trailingAnchor() const { return xAnchor(LayoutAttribute::Trailing); }
  LayoutXAxisAnchor leftAnchor() const { return xAnchor(LayoutAttribute::Left); }
  LayoutXAxisAnchor rightAnchor() const { return xAnchor(LayoutAttribute::Right); }
  LayoutXAxisAnchor centerXAnchor() const { return xAnchor(LayoutAttribute::CenterX); }
  LayoutYAxisAnchor topAnchor() const { return yAnchor(LayoutAttribute::Top); }
  LayoutYAxisAnchor bottomAnchor() const { return yAnchor(LayoutAttribute::Bottom); }
  LayoutYAxisAnchor centerYAnchor() const { return yAnchor(LayoutAttribute::CenterY); }
  LayoutDimension widthAnchor() const { return LayoutDimension(layoutItem(), LayoutAttribute::Width); }
  LayoutDimension heightAnchor() const { return LayoutDimension(layoutItem(), LayoutAttribute::Height); }
  // The baselines of the first and last lines of text (BaselineAnchors.cc).
  // Constraints on them follow changes of the text at each layout pass.
  LayoutYAxisAnchor firstBaselineAnchor() const { return yAnchor(LayoutAttribute::FirstBaseline); }
  LayoutYAxisAnchor lastBaselineAnchor() const { return yAnchor(LayoutAttribute::LastBaseline); }
  // Where the baselines sit in the frame; a view without text has both at
  // its bottom.
  virtual BaselinePosition firstBaselinePosition() const { return {}; }
  virtual BaselinePosition lastBaselinePosition() const { return {}; }
  // Guides owned by this view (created on first use for the system ones).
  std::shared_ptr<LayoutGuide> layoutMarginsGuide() const;
  std::shared_ptr<LayoutGuide> safeAreaLayoutGuide() const;
  std::shared_ptr<LayoutGuide> readableContentGuide() const;
  void addLayoutGuide(const std::shared_ptr<LayoutGuide>& guide);
  void removeLayoutGuide(const std::shared_ptr<LayoutGuide>& guide);
  std::vector<std::shared_ptr<LayoutGuide>> layoutGuides() const;
  // Active constraints held by this view (their items' nearest common ancestor).
  std::vector<std::shared_ptr<LayoutConstraint>> constraints() const;
  // Margins as set (a controller's root view also respects the controller's
  // system minimum); the margins guide adds the safe area and, when
  // preserving, the superview's margins.
  DirectionalEdgeInsets directionalLayoutMargins() const;
  void setDirectionalLayoutMargins(const DirectionalEdgeInsets& margins);
  EdgeInsets layoutMargins() const;
  void setLayoutMargins(const EdgeInsets& margins);
  bool preservesSuperviewLayoutMargins() const;
  void setPreservesSuperviewLayoutMargins(bool preserves);
  bool insetsLayoutMarginsFromSafeArea() const;
  void setInsetsLayoutMarginsFromSafeArea(bool insets);
  virtual void layoutMarginsDidChange() {}
  virtual void safeAreaInsetsDidChange() {}
  LayoutPriority contentHuggingPriority(LayoutConstraintAxis axis) const;
  void setContentHuggingPriority(LayoutPriority priority, LayoutConstraintAxis axis);
  LayoutPriority contentCompressionResistancePriority(LayoutConstraintAxis axis) const;
  void setContentCompressionResistancePriority(LayoutPriority priority, LayoutConstraintAxis axis);
  // Call when what intrinsicContentSize returns has changed.
  void invalidateIntrinsicContentSize();
  uint32_t autoresizingMask() const;
  void setAutoresizingMask(uint32_t mask);
  bool autoresizesSubviews() const;
  void setAutoresizesSubviews(bool autoresizes);
  // Right-to-left layouts swap leading and trailing.
  SemanticContentAttribute semanticContentAttribute() const;
  void setSemanticContentAttribute(SemanticContentAttribute attribute);
  UserInterfaceLayoutDirection effectiveUserInterfaceLayoutDirection() const;
  // updateConstraints runs (leaves first) in the next layout pass for views
  // that asked for it; overrides call the base last.
  void setNeedsUpdateConstraints();
  bool needsUpdateConstraints() const;
  void updateConstraintsIfNeeded();
  virtual void updateConstraints() {}
  // The smallest size the subtree's constraints allow nearest |target|, each
  // dimension held to its target at the given priority.
  Size systemLayoutSizeFitting(Size target, LayoutPriority horizontalFitting = LayoutPriorities::FittingSizeLevel,
                               LayoutPriority verticalFitting = LayoutPriorities::FittingSizeLevel);

  // Hit testing: the deepest visible, interactive view containing |point|
  // (in this view's coordinates), front-most subviews first.
  virtual Ptr hitTest(Point point);
  virtual bool pointInside(Point point) const;

  // Gesture recognisers attached to this view.
  void addGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer);
  void removeGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer);
  const std::vector<std::shared_ptr<GestureRecognizer>>& gestureRecognizers() const { return gestureRecognizers_; }

  // Responder chain: a controller's root view leads to the controller, other
  // views to their superview. Only a view in a window becomes first
  // responder; it is the window's until it resigns.
  Responder* nextResponder() const override;
  bool becomeFirstResponder() override;
  bool resignFirstResponder() override;
  bool isFirstResponder() const override;
  // Resigns the first responder if it is this view or inside it; |force|
  // ignores its refusal. Returns whether none is left inside.
  bool endEditing(bool force);

  // Animation blocks (Animation.h): changes made in the block apply at once
  // and animate the presentation over the duration; the completion runs on
  // the main queue once the process clock passes the end (finished = false
  // when the animations were removed first). |options| are AnimationOption
  // bits (AnimationTiming.h).
  static void animate(double duration, const std::function<void()>& animations,
                      std::function<void(bool finished)> completion = nullptr);
  static void animate(double duration, double delay, uint64_t options, const std::function<void()>& animations,
                      std::function<void(bool finished)> completion = nullptr);
  // A spring that settles over |duration|.
  static void animate(double duration, double delay, double dampingRatio, double initialVelocity, uint64_t options,
                      const std::function<void()>& animations,
                      std::function<void(bool finished)> completion = nullptr);
  static void animateKeyframes(double duration, double delay, uint64_t options,
                               const std::function<void()>& animations,
                               std::function<void(bool finished)> completion = nullptr);
  // Inside animateKeyframes: changes of |animations| happen over this part
  // (relative, 0...1) of the whole.
  static void addKeyframe(double relativeStartTime, double relativeDuration, const std::function<void()>& animations);
  // Content transitions of |view| (cross-dissolve, flips...).
  static void transition(const Ptr& view, double duration, uint64_t options, const std::function<void()>& animations,
                         std::function<void(bool finished)> completion = nullptr);
  // Replaces |fromView| by |toView| in its superview (or hides one and shows
  // the other with AnimationOption::showHideTransitionViews).
  static void transition(const Ptr& fromView, const Ptr& toView, double duration, uint64_t options,
                         std::function<void(bool finished)> completion = nullptr);
  static void performWithoutAnimation(const std::function<void()>& changes);
  static void setAnimationsEnabled(bool enabled);
  static bool areAnimationsEnabled();
  // The duration of the enclosing animation block, 0 outside one.
  static double inheritedAnimationDuration();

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
  friend class ViewLayout;
  LayoutItem layoutItem() const { return LayoutItem(std::const_pointer_cast<View>(shared_from_this())); }
  LayoutXAxisAnchor xAnchor(LayoutAttribute a) const { return LayoutXAxisAnchor(layoutItem(), a); }
  LayoutYAxisAnchor yAnchor(LayoutAttribute a) const { return LayoutYAxisAnchor(layoutItem(), a); }
  ViewLayoutState& layoutState() const;
  // The old body of layoutIfNeeded: layoutSubviews top-down where needed.
  void layoutSubtreeIfNeeded();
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
  // Created on first use (ViewLayout.cc).
  struct LayoutStateDeleter {
    void operator()(ViewLayoutState* state) const;
  };
  mutable std::unique_ptr<ViewLayoutState, LayoutStateDeleter> layoutState_;
  struct AccessibilityStateDeleter {
    void operator()(AccessibilityState* state) const;
  };
  AccessibilityState& accessibilityState() const;
  mutable std::unique_ptr<AccessibilityState, AccessibilityStateDeleter> accessibilityState_;
};

}  // namespace platform::ui
