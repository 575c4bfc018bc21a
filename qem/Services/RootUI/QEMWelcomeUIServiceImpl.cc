#include "qem/Services/RootUI/QEMWelcomeUIServiceImpl.h"

#include "platform/ui/Label.h"
#include "platform/ui/View.h"

using platform::ui::Label;
using platform::ui::View;
using platform::ui::ViewController;

QEMWelcomeUIServiceImpl::QEMWelcomeUIServiceImpl(std::shared_ptr<const QEMWelcomeOptions> options)
    : options_(options ? std::move(options) : std::make_shared<const QEMWelcomeOptions>()) {}

namespace {

std::shared_ptr<Label> makeLabel(const std::string& text, const char* identifier) {
  auto label = std::make_shared<Label>(text);
  label->setAccessibilityIdentifier(identifier);
  label->setTextAlignment(platform::ui::TextAlignment::Center);
  return label;
}

}  // namespace

ViewController::Ptr QEMWelcomeUIServiceImpl::welcomeViewController() {
  auto controller = std::make_shared<ViewController>();
  controller->setTitle(options_->title);
  auto root = View::create();
  root->setAccessibilityIdentifier(kQEMWelcomeViewAccessibilityIdentifier);
  auto icon = View::create();
  // The icon's image name doubles as its label until images are drawn.
  icon->setAccessibilityIdentifier(kQEMWelcomeIconAccessibilityIdentifier);
  icon->setAccessibilityLabel(options_->iconName);
  root->addSubview(icon);
  root->addSubview(makeLabel(options_->title, kQEMWelcomeTitleAccessibilityIdentifier));
  root->addSubview(makeLabel("Sign in", kQEMWelcomeSignInAccessibilityIdentifier));
  if (!options_->guestUserTitle.empty()) {
    root->addSubview(makeLabel(options_->guestUserTitle, kQEMWelcomeGuestAccessibilityIdentifier));
  }
  controller->setView(root);
  return controller;
}
