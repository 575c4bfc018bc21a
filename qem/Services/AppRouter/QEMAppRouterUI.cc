#include "qem/Services/AppRouter/QEMAppRouterUI.h"

#include <algorithm>

#include "platform/ui/AlertController.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"
#include "qem/Services/AppRouter/QEMHostFault.h"
#include "qem/Services/AppRouter/QEMLinkRouterServiceStrings.h"

using namespace qem_router_deps;
using platform::ui::AlertAction;
using platform::ui::AlertController;
using platform::ui::Label;
using platform::ui::Rect;
using platform::ui::View;
using platform::ui::ViewController;

namespace {

std::shared_ptr<Label> makeAccountLabel(const std::string& text, const platform::ui::Font& font,
                                        const std::shared_ptr<QEMColorScheme>& colorScheme) {
  auto label = std::make_shared<Label>(text);
  label->setFont(font);
  if (colorScheme) label->setTextColor(colorScheme->primaryTextColor());
  label->setBackgroundColor(platform::ui::Color::clear());
  return label;
}

// The account's name above its e-mail address, each the full width.
View::Ptr accountAccessoryView(const OIVAccount& account, const std::shared_ptr<QEMColorScheme>& colorScheme) {
  auto nameLabel = makeAccountLabel(account.displayName().value_or(""), QEMFontManager::boldTextFont(), colorScheme);
  auto emailLabel = makeAccountLabel(account.emailAddress().value_or(""), QEMFontManager::textFont(), colorScheme);
  const auto nameSize = nameLabel->intrinsicContentSize();
  const auto emailSize = emailLabel->intrinsicContentSize();
  const double width = std::max(nameSize.width, emailSize.width);
  auto view = View::create(Rect::make(0, 0, width, nameSize.height + emailSize.height));
  nameLabel->setFrame(Rect::make(0, 0, width, nameSize.height));
  emailLabel->setFrame(Rect::make(0, nameSize.height, width, emailSize.height));
  view->addSubview(nameLabel);
  view->addSubview(emailLabel);
  return view;
}

AlertAction::Ptr makeAction(const std::string& titleKey, const char* identifier, QEMAppRouterUI::Block block) {
  AlertAction::Handler handler;
  if (block) handler = [block = std::move(block)](AlertAction&) { block(); };
  auto action = AlertAction::create(QEMLinkRouterServiceLocalizedString(titleKey), platform::ui::AlertActionStyle::Default,
                                    std::move(handler));
  action->setAccessibilityIdentifier(identifier);
  return action;
}

}  // namespace

void QEMAppRouterUI::askUserToActivateAccount(const OIVAccount& account, bool isRetry,
                                              const std::shared_ptr<QEMColorScheme>& colorScheme,
                                              Block completionOnApproval, Block completionOnCancel) {
  const char* titleKey = isRetry ? kQEMLinkRouterServiceActivateAccountRetryTitle : kQEMLinkRouterServiceActivateAccountTitle;
  auto alert = AlertController::create(QEMLinkRouterServiceLocalizedFormat(titleKey, kQEMAppRouterUIBundleName), "");
  alert->setDismissesOnBackgroundTap(false);
  alert->setAccessoryView(accountAccessoryView(account, colorScheme));
  alert->addAction(
      makeAction(kQEMLinkRouterServiceActivateAccountConfirm, kQEMAppRouterUIActivateButton, std::move(completionOnApproval)));
  alert->addAction(makeAction(kQEMLinkRouterServiceCancel, kQEMAppRouterUICancelButton, std::move(completionOnCancel)));
  presentFromTopViewController(alert);
}

void QEMAppRouterUI::displayDialogForMissingAccount(const std::optional<std::string>& account,
                                                    const std::shared_ptr<QEMColorScheme>& colorScheme,
                                                    Block completionOnApproval) {
  std::string message = account ? QEMLinkRouterServiceLocalizedFormat(kQEMLinkRouterServiceAccountNotFoundTitle, *account)
                                : QEMLinkRouterServiceLocalizedString(kQEMLinkRouterServiceUnknownAccountEmailTitle);
  auto alert = AlertController::create("", message);
  alert->setDismissesOnBackgroundTap(false);
  alert->addAction(makeAction(kQEMLinkRouterServiceManageAccounts, kQEMAppRouterUIManageAccountsButton,
                              std::move(completionOnApproval)));
  alert->addAction(makeAction(kQEMLinkRouterServiceOK, kQEMAppRouterUIOkButton, nullptr));
  (void)colorScheme;
  presentFromTopViewController(alert);
}

void QEMAppRouterUI::presentFromTopViewController(const ViewController::Ptr& controller) {
  auto top = topViewController();
  if (!top) {
    QEM_ROUTER_FAULT("No window to present %@ from", controller ? controller->typeName() : "(null)");
    return;
  }
  top->present(controller, true);
}

ViewController::Ptr QEMAppRouterUI::topViewController() {
  auto window = platform::ui::Window::keyWindow();
  if (!window) return nullptr;
  ViewController::Ptr current = window->rootViewController();
  while (current) {
    auto presented = current->presentedViewController();
    if (!presented || presented->isBeingDismissed()) break;
    current = presented;
  }
  return current;
}
