#include "uikit/components/Snackbar/ZUVSnackbarManager.h"

#include <algorithm>
#include <cctype>

#include "uikit/components/Button/ZUVButton.h"

using platform::ui::Color;

ZUVSnackbarMessageView::ZUVSnackbarMessageView() : messageLabel_(std::make_shared<platform::ui::Label>()) {}

void ZUVSnackbarMessageView::setActionButton(std::shared_ptr<platform::ui::Button> button) {
  if (actionButton_) actionButton_->removeFromSuperview();
  actionButton_ = std::move(button);
}

ZUVSnackbarManager& ZUVSnackbarManager::defaultManager() {
  static ZUVSnackbarManager* manager = new ZUVSnackbarManager();
  return *manager;
}

void ZUVSnackbarManager::setButtonTitleColor(std::optional<Color> color, uint32_t state) {
  if (color) {
    buttonTitleColors_[state] = *color;
  } else {
    buttonTitleColors_.erase(state);
  }
}

std::optional<Color> ZUVSnackbarManager::buttonTitleColor(uint32_t state) const {
  auto it = buttonTitleColors_.find(state);
  if (it == buttonTitleColors_.end()) return std::nullopt;
  return it->second;
}

std::shared_ptr<ZUVSnackbarMessageView> ZUVSnackbarManager::messageViewForMessage(
    const std::string& message, const std::optional<std::string>& actionTitle) {
  auto view = std::make_shared<ZUVSnackbarMessageView>();
  view->addSubview(view->messageLabel());
  view->messageLabel()->setText(message);
  if (messageTextColor) view->messageLabel()->setTextColor(*messageTextColor);
  if (messageFont) view->messageLabel()->setFont(*messageFont);
  if (messageViewBackgroundColor) view->setBackgroundColor(messageViewBackgroundColor);
  if (messageViewShadowColor) view->layer().shadowColor = messageViewShadowColor;
  if (actionTitle) {
    auto button = ZUVButton::create();
    std::string title = *actionTitle;
    if (uppercaseButtonTitle) {
      std::transform(title.begin(), title.end(), title.begin(), [](unsigned char c) { return std::toupper(c); });
    }
    button->setUppercaseTitle(uppercaseButtonTitle);
    button->setTitle(title);
    button->setDisabledAlpha(disabledButtonAlpha);
    button->setInkColor(buttonInkColor);
    if (buttonFont) button->setTitleFontForState(buttonFont, platform::ui::ControlState::Normal);
    for (const auto& [state, color] : buttonTitleColors_) button->setTitleColor(color, state);
    view->setActionButton(button);
    view->addSubview(button);
  }
  if (auto delegate = delegate_.lock()) delegate->willPresentSnackbarWithMessageView(*view);
  return view;
}
