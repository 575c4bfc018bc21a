#pragma once

#include <memory>
#include <string>

#include "app/ServiceRegistry/SRLBindings.h"
#include "platform/ui/ViewController.h"
#include "qem/Services/HostDependencies/QEMHostNeighbourServices.h"

struct QEMWelcomeOptions {
  std::string title = "Vosk";
  std::string iconName = "Logo";
  // The title of the button that goes on without an account.
  std::string guestUserTitle;
};

// Accessibility identifiers of the welcome screen's parts.
inline constexpr const char* kQEMWelcomeViewAccessibilityIdentifier = "QEMWelcomeView";
inline constexpr const char* kQEMWelcomeTitleAccessibilityIdentifier = "QEMWelcomeTitle";
inline constexpr const char* kQEMWelcomeIconAccessibilityIdentifier = "QEMWelcomeIcon";
inline constexpr const char* kQEMWelcomeSignInAccessibilityIdentifier = "QEMWelcomeSignIn";
inline constexpr const char* kQEMWelcomeGuestAccessibilityIdentifier = "QEMWelcomeGuest";

// The screen shown with no signed-in account: the product's icon and title,
// a sign-in entry and, when the build names one, the guest entry. Signing in
// itself belongs to the sign-in service; this screen only offers the way in.
class QEMWelcomeUIServiceImpl : public QEMWelcomeUIService {
 public:
  explicit QEMWelcomeUIServiceImpl(std::shared_ptr<const QEMWelcomeOptions> options);
  // A new screen on every call.
  platform::ui::ViewController::Ptr welcomeViewController() override;
  const std::shared_ptr<const QEMWelcomeOptions>& options() const { return options_; }

 private:
  const std::shared_ptr<const QEMWelcomeOptions> options_;
};

SRL_CONFIGURED_IMPLEMENTATION(QEMWelcomeUIServiceImpl, QEMWelcomeOptions, false, SRLScopeTypeApplication,
                              SRLLifetimeMemoized, QEMWelcomeUIService) {
  auto options = context.configuration();
  return std::make_shared<QEMWelcomeUIServiceImpl>(options ? options : std::make_shared<QEMWelcomeOptions>());
}
