#pragma once

// The component kit's alert: the platform alert with the roles the meeting
// client's alerts need (attributed message, two generations of action
// buttons, a title icon, a delegate, scrim-tap closing), and the client's
// additions: a factory that makes an alert close itself when the
// application resigns active, the brand styling step every alert maker runs
// last, and interaction-logging instrumentation of its action buttons.
//
// Main thread only.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/PubSub/PSObject.h"
#include "logging/HUVVisualElements.h"
#include "platform/storage/NotificationCenter.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/text/AttributedString.h"
#include "platform/ui/text/ParagraphStyle.h"

namespace orvandakit {

using platform::ui::AlertAction;
using platform::ui::AlertActionEmphasis;

// What the alert's card shows, top to bottom.
struct AlertViewContent {
  std::string title;
  platform::ui::AttributedString message;
  platform::ui::TextAlignment titleAlignment = platform::ui::TextAlignment::Natural;
  platform::ui::View::Ptr accessory;
  std::vector<std::shared_ptr<platform::ui::Button>> buttons;
  double cornerRadius = 0;
};

// The alert's own view: a scrim over the whole screen with a card in its
// middle holding the title, the message, the accessory and the buttons. It
// also carries the title icon's insets.
class AlertView : public platform::ui::View {
 public:
  AlertView();
  const char* typeName() const override { return "AlertView"; }
  platform::ui::EdgeInsets titleIconInsets() const { return titleIconInsets_; }
  void setTitleIconInsets(platform::ui::EdgeInsets insets) { titleIconInsets_ = insets; }

  // Replaces what the card shows.
  void setContent(AlertViewContent content);
  const platform::ui::View::Ptr& card() const { return card_; }
  const std::shared_ptr<platform::ui::Label>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<platform::ui::Label>& messageLabel() const { return messageLabel_; }
  void layoutSubviews() override;

 private:
  platform::ui::EdgeInsets titleIconInsets_;
  AlertViewContent content_;
  platform::ui::View::Ptr card_;
  std::shared_ptr<platform::ui::Label> titleLabel_;
  std::shared_ptr<platform::ui::Label> messageLabel_;
};

class AlertController;

class AlertControllerDelegate {
 public:
  virtual ~AlertControllerDelegate() = default;
  virtual void alertControllerDidDisappear(AlertController& alert, bool animated) = 0;
};

class AlertController : public platform::ui::AlertController, public PSObject {
 public:
  using Ptr = std::shared_ptr<AlertController>;

  AlertController(std::optional<std::string> title, std::optional<std::string> message);
  const char* typeName() const override { return "OrvandaAlertController"; }

  // The kit's constructors: no self-closing on backgrounding.
  static Ptr create(std::optional<std::string> title, std::optional<std::string> message);
  static Ptr create(std::optional<std::string> title, platform::ui::AttributedString attributedMessage);

  // Makes an alert of class T (this class or a subclass). With
  // |dismissOnBackgrounding| the alert observes |center|'s will-resign-active
  // notification for as long as it lives and then closes itself (see
  // dismissOnBackgrounding()).
  template <class T = AlertController>
  static std::shared_ptr<T> make(std::optional<std::string> title, std::optional<std::string> message,
                                 bool dismissOnBackgrounding,
                                 platform::storage::NotificationCenter& center =
                                     platform::storage::NotificationCenter::defaultCenter()) {
    auto alert = std::make_shared<T>(std::move(title), std::move(message));
    if (dismissOnBackgrounding) alert->observeResignActive(center);
    return alert;
  }
  template <class T = AlertController>
  static std::shared_ptr<T> make(std::optional<std::string> title, platform::ui::AttributedString attributedMessage,
                                 bool dismissOnBackgrounding,
                                 platform::storage::NotificationCenter& center =
                                     platform::storage::NotificationCenter::defaultCenter()) {
    auto alert = make<T>(std::move(title), std::nullopt, dismissOnBackgrounding, center);
    alert->setAttributedMessage(std::move(attributedMessage));
    return alert;
  }

  // The message with its attributes; setting it also sets the plain message.
  const platform::ui::AttributedString& attributedMessage() const { return attributedMessage_; }
  void setAttributedMessage(platform::ui::AttributedString message);

  // Actions. Each added action gets a button of each generation.
  void addAction(const AlertAction::Ptr& action);
  void addActions(const std::vector<AlertAction::Ptr>& actions);
  // An action from a title, an optional handler and an emphasis.
  static AlertAction::Ptr makeAction(std::string title, AlertAction::Handler handler = nullptr,
                                     AlertActionEmphasis emphasis = AlertActionEmphasis::Low);

  bool usesNewerButtons() const { return usesNewerButtons_; }
  void setUsesNewerButtons(bool newer) { usesNewerButtons_ = newer; }
  // The button that shows |action| in one generation; none for an action of
  // another alert.
  std::shared_ptr<platform::ui::Button> newerButtonForAction(const AlertAction::Ptr& action) const;
  std::shared_ptr<platform::ui::Button> olderButtonForAction(const AlertAction::Ptr& action) const;

  const platform::ui::Image::Ptr& titleIcon() const { return titleIcon_; }
  void setTitleIcon(platform::ui::Image::Ptr icon) { titleIcon_ = std::move(icon); }
  platform::ui::TextAlignment titleIconAlignment() const { return titleIconAlignment_; }
  void setTitleIconAlignment(platform::ui::TextAlignment a) { titleIconAlignment_ = a; }
  platform::ui::TextAlignment titleAlignment() const { return titleAlignment_; }
  void setTitleAlignment(platform::ui::TextAlignment a) { titleAlignment_ = a; }
  bool titlePinnedToTop() const { return titlePinnedToTop_; }
  void setTitlePinnedToTop(bool pinned) { titlePinnedToTop_ = pinned; }
  double cornerRadius() const { return cornerRadius_; }
  void setCornerRadius(double radius) { cornerRadius_ = radius; }
  bool adjustsFontForContentSizeCategory() const { return adjustsFontForContentSizeCategory_; }
  void setAdjustsFontForContentSizeCategory(bool adjusts) { adjustsFontForContentSizeCategory_ = adjusts; }
  // The alert's view when it is the kit's alert view (always, unless a
  // subclass loads another view).
  std::shared_ptr<AlertView> alertView();

  std::weak_ptr<AlertControllerDelegate> delegate() const { return delegate_; }
  void setDelegate(std::weak_ptr<AlertControllerDelegate> delegate) { delegate_ = std::move(delegate); }

  // Closes the alert without animation because the application resigned
  // active, then publishes AlertDidDismissUponBackgroundingEvent. Only an
  // alert that is presented and not already going away is closed; otherwise
  // nothing happens and nothing is published.
  void dismissOnBackgrounding();

  // The last step of making any alert: the host variant's automatic-dismissal
  // guard, the brand alert style, scrim-tap closing off, action titles cut at
  // the tail.
  void applyOrvandaKitStyle();

  // Interaction logging of one action's button by a visual-element id.
  void instrument(const AlertAction::Ptr& action, int32_t visualElementID);

  // The alert's element is the element of its view.
  std::shared_ptr<HUVClientVisualElement> huv_clientVisualElement();
  void huv_setClientVisualElement(std::shared_ptr<HUVClientVisualElement> element);
  void huv_attachClientVisualElement(const std::shared_ptr<HUVClientVisualElement>& element,
                                     const platform::ui::View::Ptr& syntheticParentView);
  void huv_instrumentAlertAction(const AlertAction::Ptr& action,
                                 const std::shared_ptr<HUVClientVisualElement>& element);
  // The synthetic parent found by huv_attachClientVisualElement (none until then).
  std::shared_ptr<HUVClientVisualElement> huv_syntheticParent() const { return syntheticParent_.lock(); }

  // Whether the alert answers "setShouldPreventAutomaticDismissal:"; the kit
  // alert does not, subclasses that do override both members.
  virtual bool respondsToShouldPreventAutomaticDismissal() const { return false; }
  virtual void setShouldPreventAutomaticDismissal(bool) {}

 protected:
  void loadView() override;
  // Fills the card from the alert's title, message, accessory and buttons
  // of the generation in use.
  void viewWillAppear(bool animated) override;
  void viewDidDisappear(bool animated) override;

 private:
  void observeResignActive(platform::storage::NotificationCenter& center);
  void makeButtons(const AlertAction::Ptr& action);

  platform::ui::AttributedString attributedMessage_;
  bool usesNewerButtons_ = false;
  struct Buttons {
    std::shared_ptr<platform::ui::Button> older;
    std::shared_ptr<platform::ui::Button> newer;
  };
  std::map<const AlertAction*, Buttons> buttons_;
  platform::ui::Image::Ptr titleIcon_;
  platform::ui::TextAlignment titleIconAlignment_ = platform::ui::TextAlignment::Natural;
  platform::ui::TextAlignment titleAlignment_ = platform::ui::TextAlignment::Natural;
  bool titlePinnedToTop_ = true;
  double cornerRadius_ = 0;
  bool adjustsFontForContentSizeCategory_ = false;
  std::weak_ptr<AlertControllerDelegate> delegate_;
  platform::storage::NotificationObserverToken resignActiveObservation_;
  std::weak_ptr<HUVClientVisualElement> syntheticParent_;
};

}  // namespace orvandakit
