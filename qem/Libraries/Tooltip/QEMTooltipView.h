#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/Color.h"
#include "platform/ui/Label.h"
#include "platform/ui/Layer.h"
#include "platform/ui/View.h"
#include "qem/Libraries/Tooltip/QEMTextButton.h"
#include "qem/Libraries/Tooltip/QEMTooltipGeometry.h"
#include "qem/Libraries/Tooltip/QEMTooltipTypes.h"
#include "qem/Services/HostDependencies/QEMHostNeighbourServices.h"

// The speech bubble: optional bold title, body and up to two text actions,
// with an arrow pointing at its anchor. Make it with create() (subclasses
// with their own factory that calls setUp()), since laying it out asks the
// overridable colour roles.
class QEMTooltipView : public platform::ui::View {
 public:
  QEMTooltipView(std::string title, std::string body, std::string leftActionText, std::string rightActionText,
                 QEMTooltipArrowDirection direction);
  static std::shared_ptr<QEMTooltipView> create(std::string title, std::string body, std::string leftActionText,
                                                std::string rightActionText, QEMTooltipArrowDirection direction);
  const char* typeName() const override { return "QEMTooltipView"; }

  // Colour roles; the bubble fill, label texts and action titles go through
  // these, never the scheme directly.
  virtual platform::ui::Color tooltipBackgroundColor() const;
  virtual platform::ui::Color tooltipTextColor() const;

  // Sizes, places and shapes the bubble for |anchor| inside |container|
  // (the anchor's window, for the controller).
  void prepareToolTipForAnchorView(const platform::ui::View::Ptr& anchor, platform::ui::View& container);
  // Resolves automatic against |anchor|'s place in its window.
  QEMTooltipArrowDirection arrowDirectionForAnchorView(const platform::ui::View& anchor) const;

  void disableTooltipTouches() { handleTooltipTouches_ = false; }
  bool handleTooltipTouches() const { return handleTooltipTouches_; }
  void setLeftActionButtonSelected(bool selected);
  void setRightActionButtonSelected(bool selected);
  void setTitleAccessibilityLabel(const std::string& label);
  void setBodyAccessibilityLabel(const std::string& label);
  // Moves the screen reader to the bubble when it runs.
  void updateAccessibilityFocusElement();

  QEMTooltipLifeCycleDelegate* delegate() const { return delegate_; }
  void setDelegate(QEMTooltipLifeCycleDelegate* delegate) { delegate_ = delegate; }
  QEMTooltipArrowDirection direction() const { return direction_; }
  void setDirection(QEMTooltipArrowDirection direction) { direction_ = direction; }
  double arrowDistance() const { return arrowDistance_; }
  void setArrowDistance(double distance) { arrowDistance_ = distance; }
  const std::shared_ptr<QEMColorScheme>& colorScheme() const { return colorScheme_; }
  void setColorScheme(std::shared_ptr<QEMColorScheme> scheme);

  const platform::ui::View::Ptr& contentView() const { return contentView_; }
  const std::shared_ptr<platform::ui::Label>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<platform::ui::Label>& bodyLabel() const { return bodyLabel_; }
  const std::shared_ptr<QEMTextButton>& leftActionButton() const { return leftActionButton_; }
  const std::shared_ptr<QEMTextButton>& rightActionButton() const { return rightActionButton_; }
  const std::shared_ptr<platform::ui::ShapeLayer>& backgroundLayer() const { return backgroundLayer_; }
  const platform::ui::EdgeInsets& safeMargins() const { return safeMargins_; }
  platform::ui::View::Ptr highlightedView() const { return highlightedView_; }
  QEMTooltipArrowPosition arrowPosition() const { return arrowPosition_; }
  QEMTooltipArrowDirection placedDirection() const { return placedDirection_; }

  // The content's size for a target width and height (its own width limit
  // applies too).
  platform::ui::Size contentFittingSize(platform::ui::Size target) const;

  bool pointInside(platform::ui::Point point) const override;
  platform::ui::Size intrinsicContentSize() const override;
  void traitCollectionDidChange(const platform::ui::TraitCollection& previous) override;
  bool accessibilityPerformEscape() override;

 protected:
  // setupLayers and, with |withContent|, setupViewHierarchy.
  void setUp(bool withContent = true);

 private:
  void setupLayers();
  void setupViewHierarchy();
  void layoutContent(double width);
  void updateCGColors();
  void updateSafeMarginsForView(const platform::ui::View& view);
  std::shared_ptr<QEMTextButton> createActionButton(const std::string& title, QEMTooltipInteractionType type);
  void actionButtonTapped(QEMTooltipInteractionType type);
  std::shared_ptr<platform::ui::Label> makeLabel(const std::string& text, const platform::ui::Font& font);

  const std::string title_, body_, leftActionText_, rightActionText_;
  std::shared_ptr<platform::ui::Label> titleLabel_, bodyLabel_;
  std::shared_ptr<QEMTextButton> leftActionButton_, rightActionButton_;
  platform::ui::EdgeInsets safeMargins_{};
  std::shared_ptr<platform::ui::ShapeLayer> backgroundLayer_;
  platform::ui::View::Ptr highlightedView_;
  bool handleTooltipTouches_ = true;
  QEMTooltipLifeCycleDelegate* delegate_ = nullptr;
  QEMTooltipArrowDirection direction_;
  platform::ui::View::Ptr contentView_;
  std::shared_ptr<QEMColorScheme> colorScheme_;
  double arrowDistance_ = 0;
  QEMTooltipArrowPosition arrowPosition_ = QEMTooltipArrowPositionCenter;
  QEMTooltipArrowDirection placedDirection_ = QEMTooltipArrowDirectionUp;
};

// The full-window overlay holding the bubble.
class QEMTooltipContainerView : public platform::ui::View {
 public:
  const char* typeName() const override { return "QEMTooltipContainerView"; }
  bool shouldPassthroughTouches() const { return passthrough_; }
  void setShouldPassthroughTouches(bool passthrough) { passthrough_ = passthrough; }
  // The bubble's points, and everything else only without pass-through.
  bool pointInside(platform::ui::Point point) const override;

 private:
  bool passthrough_ = false;
};

// Invisible, behind the bubble, covering the container.
class QEMTooltipDismissButton : public platform::ui::Button {
 public:
  QEMTooltipDismissButton() : Button(platform::ui::ButtonType::Custom) {}
  const char* typeName() const override { return "QEMTooltipDismissButton"; }
  bool accessibilityActivate() override;
};
