#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/ViewController.h"
#include "qem/Services/AppRouter/QEMAppRouterNeighbourServices.h"

// Accessibility identifiers of the routing dialogs' buttons.
inline constexpr const char* kQEMAppRouterUIActivateButton = "AppRouterUIActivateButton";
inline constexpr const char* kQEMAppRouterUICancelButton = "AppRouterUICancelButton";
inline constexpr const char* kQEMAppRouterUIManageAccountsButton = "AppRouterUIManageAccountsButton";
inline constexpr const char* kQEMAppRouterUIOkButton = "AppRouterUIOkButton";

// The app's name as the activation dialog shows it.
inline constexpr const char* kQEMAppRouterUIBundleName = "Orvanda";

// The dialogs of the routing flow, presented from the top screen of the key
// window. Main thread.
class QEMAppRouterUI {
 public:
  using Block = std::function<void()>;

  // Asks to use an account that is on the device but inactive; the retry form
  // after a failed or cancelled activation.
  static void askUserToActivateAccount(const qem_router_deps::OIVAccount& account, bool isRetry,
                                       const std::shared_ptr<qem_router_deps::QEMColorScheme>& colorScheme,
                                       Block completionOnApproval, Block completionOnCancel);
  // Tells that the account a user activity names is not on the device.
  static void displayDialogForMissingAccount(const std::optional<std::string>& account,
                                             const std::shared_ptr<qem_router_deps::QEMColorScheme>& colorScheme,
                                             Block completionOnApproval);
  static void presentFromTopViewController(const platform::ui::ViewController::Ptr& controller);
  // From the key window's root, the last controller presented and not being
  // dismissed; null without a key window.
  static platform::ui::ViewController::Ptr topViewController();
};
