#pragma once

// The kit's snackbar manager, view side: the look every message view it
// shows takes (background, text colour and font, action-button font, ink,
// title colours and disabled alpha, shadow colour, uppercase titles) and a
// delegate that sees each message view just before it is shown. Which
// message shows when is the host's queue (qem/Services/Snackbar); this makes
// and styles the view for one message.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

// One shown message: the text and, when the message has an action, its
// button (a kit button unless a caller put another button in).
class ZUVSnackbarMessageView : public platform::ui::View {
 public:
  ZUVSnackbarMessageView();
  const char* typeName() const override { return "ZUVSnackbarMessageView"; }

  const std::shared_ptr<platform::ui::Label>& messageLabel() const { return messageLabel_; }
  const std::shared_ptr<platform::ui::Button>& actionButton() const { return actionButton_; }
  void setActionButton(std::shared_ptr<platform::ui::Button> button);

  const std::optional<platform::ui::Color>& shadowColor() const { return layer().shadowColor; }

 private:
  std::shared_ptr<platform::ui::Label> messageLabel_;
  std::shared_ptr<platform::ui::Button> actionButton_;
};

class ZUVSnackbarManagerDelegate {
 public:
  virtual ~ZUVSnackbarManagerDelegate() = default;
  virtual void willPresentSnackbarWithMessageView(ZUVSnackbarMessageView& messageView) = 0;
};

class ZUVSnackbarManager {
 public:
  // The kit's shared manager.
  static ZUVSnackbarManager& defaultManager();

  std::optional<platform::ui::Color> messageViewBackgroundColor;
  std::optional<platform::ui::Color> messageTextColor;
  std::optional<platform::ui::Font> messageFont;
  std::optional<platform::ui::Font> buttonFont;
  std::optional<platform::ui::Color> buttonInkColor;
  std::optional<platform::ui::Color> messageViewShadowColor;
  double disabledButtonAlpha = 0.12;
  bool uppercaseButtonTitle = true;

  void setButtonTitleColor(std::optional<platform::ui::Color> color, uint32_t state);
  std::optional<platform::ui::Color> buttonTitleColor(uint32_t state) const;

  // Held weakly: the delegate's owner keeps it alive.
  void setDelegate(std::weak_ptr<ZUVSnackbarManagerDelegate> delegate) { delegate_ = std::move(delegate); }
  std::shared_ptr<ZUVSnackbarManagerDelegate> delegate() const { return delegate_.lock(); }

  // The view for |message| (with an action button when |actionTitle| is
  // given), styled with the settings above, after the delegate saw it.
  std::shared_ptr<ZUVSnackbarMessageView> messageViewForMessage(const std::string& message,
                                                                 const std::optional<std::string>& actionTitle);

 private:
  std::map<uint32_t, platform::ui::Color> buttonTitleColors_;
  std::weak_ptr<ZUVSnackbarManagerDelegate> delegate_;
};
