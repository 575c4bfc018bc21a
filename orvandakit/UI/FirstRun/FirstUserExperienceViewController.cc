#include "orvandakit/UI/FirstRun/FirstUserExperienceViewController.h"

#include "app/PubSub/PSTypedSubscriptions.h"
#include "platform/dispatch/DispatchQueue.h"
#include "platform/ui/LayoutConstraint.h"
#include "platform/ui/Transitioning.h"

using platform::ui::LayoutConstraint;

std::shared_ptr<FirstUserExperienceViewController> FirstUserExperienceViewController::create(
    EUKAccountIDRef accountID, std::shared_ptr<PHSChannel> continueChannel, Collaborators collaborators) {
  auto controller = std::make_shared<FirstUserExperienceViewController>(std::move(accountID),
                                                                        std::move(continueChannel),
                                                                        std::move(collaborators));
  controller->subscribeToEmailOptInAllowedChanges();
  return controller;
}

FirstUserExperienceViewController::FirstUserExperienceViewController(EUKAccountIDRef accountID,
                                                                     std::shared_ptr<PHSChannel> continueChannel,
                                                                     Collaborators collaborators)
    : accountID_(std::move(accountID)),
      continueChannel_(std::move(continueChannel)),
      collaborators_(std::move(collaborators)) {}

std::weak_ptr<FirstUserExperienceViewController> FirstUserExperienceViewController::weakSelf() {
  return std::static_pointer_cast<FirstUserExperienceViewController>(shared_from_this());
}

bool FirstUserExperienceViewController::emailOptInShouldBeVisible() const {
  const auto& manager = collaborators_.emailOptInManager;
  return manager && manager->isEmailOptInAllowed() && !manager->isEmailSubscriptionOn();
}

void FirstUserExperienceViewController::subscribeToEmailOptInAllowedChanges() {
  const auto& manager = collaborators_.emailOptInManager;
  if (!manager) return;
  auto weak = weakSelf();
  PSAddTypedSubscriber<IsEmailOptInAllowedForUserValueChangedEvent>(
      *manager, subscriptionOwner_, [weak](const std::shared_ptr<const IsEmailOptInAllowedForUserValueChangedEvent>&) {
        auto self = weak.lock();
        if (!self) return;
        self->collaborators_.emailOptInManager->fetchEmailOptInPreferenceFromBackendWithCompletion(
            [weak](std::optional<bool>) {
              // The view belongs to the main queue, wherever the manager
              // answers.
              platform::dispatch::DispatchQueue::main()->async([weak] {
                if (auto self = weak.lock()) {
                  self->firstUserExperienceView()->setIsEmailOptInVisible(self->emailOptInShouldBeVisible());
                }
              });
            });
      });
}

const std::shared_ptr<FirstUserExperienceView>& FirstUserExperienceViewController::firstUserExperienceView() {
  if (!firstUserExperienceView_) {
    auto self = std::static_pointer_cast<FirstUserExperienceViewController>(shared_from_this());
    firstUserExperienceView_ = FirstUserExperienceView::create(
        accountID_, collaborators_.colorScheme, collaborators_.visualElementLoggingService,
        std::shared_ptr<FirstUserExperienceViewDelegate>(self, static_cast<FirstUserExperienceViewDelegate*>(this)));
    firstUserExperienceView_->setTranslatesAutoresizingMaskIntoConstraints(false);
    firstUserExperienceView_->setIsEmailOptInVisible(emailOptInShouldBeVisible());
  }
  return firstUserExperienceView_;
}

void FirstUserExperienceViewController::viewWillAppear(bool animated) {
  ViewController::viewWillAppear(animated);
  const auto root = view();
  if (collaborators_.colorScheme) root->setBackgroundColor(*collaborators_.colorScheme->backgroundColor());
  const auto& screen = firstUserExperienceView();
  root->addSubview(screen);
  LayoutConstraint::activate({screen->leadingAnchor().constraintEqualTo(root->leadingAnchor()),
                              screen->topAnchor().constraintEqualTo(root->topAnchor()),
                              screen->widthAnchor().constraintEqualTo(root->widthAnchor()),
                              screen->heightAnchor().constraintEqualTo(root->heightAnchor())});
}

void FirstUserExperienceViewController::viewWillTransitionToSize(platform::ui::Size size,
                                                                 platform::ui::TransitionCoordinator& coordinator) {
  ViewController::viewWillTransitionToSize(size, coordinator);
  std::weak_ptr<platform::ui::View> root = view();
  coordinator.animateAlongsideTransition(
      [root] {
        if (auto view = root.lock()) view->layoutIfNeeded();
      },
      nullptr);
}

void FirstUserExperienceViewController::firstUserExperienceViewDidChooseEmailOptIn(FirstUserExperienceView& view,
                                                                                   bool isOn) {
  if (!view.isEmailOptInVisible() || !collaborators_.emailOptInManager) return;
  auto weak = weakSelf();
  collaborators_.emailOptInManager->setEmailOptInPreferenceAndUpdateBackend(isOn, [weak, isOn] {
    auto self = weak.lock();
    if (!self || !self->collaborators_.impressionReporter) return;
    self->collaborators_.impressionReporter->reportImpression(isOn ? kEmailOptInSavedOn : kEmailOptInSavedOff);
  });
}

void FirstUserExperienceViewController::requestAccessIfNeeded(PermissionResourceType resource,
                                                              void (FirstUserExperienceViewController::*next)()) {
  const auto& permissions = collaborators_.permissionManager;
  if (!permissions || permissions->authorizationStatus(resource) != PermissionAuthorizationStatusNotDetermined) {
    (this->*next)();
    return;
  }
  // The continuation keeps the controller alive until the user answers.
  auto self = std::static_pointer_cast<FirstUserExperienceViewController>(shared_from_this());
  permissions->requestAccess(resource, /*showsSettingsPrompt=*/true, [self, next](int64_t) {
    platform::dispatch::DispatchQueue::main()->async([self, next] { ((*self).*next)(); });
  });
}

void FirstUserExperienceViewController::firstUserExperienceViewDidTapContinue(FirstUserExperienceView&) {
  requestAccessIfNeeded(PermissionResourceType::microphone,
                        &FirstUserExperienceViewController::requestCameraAccessIfNeeded);
}

void FirstUserExperienceViewController::requestCameraAccessIfNeeded() {
  requestAccessIfNeeded(PermissionResourceType::camera,
                        &FirstUserExperienceViewController::requestNotificationAccessIfNeeded);
}

void FirstUserExperienceViewController::requestNotificationAccessIfNeeded() {
  const auto& center = collaborators_.userNotificationCenter;
  if (!center) {
    finishFirstUserExperience();
    return;
  }
  auto weak = weakSelf();
  center->getNotificationSettings([weak](UNUserNotificationCenter::AuthorizationStatus status) {
    auto self = weak.lock();
    if (!self) return;
    if (status != UNUserNotificationCenter::AuthorizationStatus::notDetermined) {
      self->finishFirstUserExperience();
      return;
    }
    self->collaborators_.userNotificationCenter->requestAuthorization(
        UNUserNotificationCenter::kAuthorizationOptionAlert, [weak](bool) {
          if (auto self = weak.lock()) self->finishFirstUserExperience();
        });
  });
}

void FirstUserExperienceViewController::finishFirstUserExperience() {
  if (continueChannel_) continueChannel_->send(PHSMessage{});
}
