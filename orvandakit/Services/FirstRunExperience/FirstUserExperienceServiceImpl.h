#pragma once

// The account's first-run service: whether the first-run screen is due (the
// camera or microphone answer is still unknown and the host has not switched
// it off for this account), and the screen itself.

#include <memory>

#include "app/ServiceRegistry/SRLBindings.h"
#include "orvandakit/Services/FirstRunExperience/FirstUserExperienceServiceDependencies.h"
#include "qem/Services/HostDependencies/QEMHostNeighbourServices.h"

class FirstUserExperienceServiceImpl final : public QEMFirstUserExperienceService {
 public:
  // Stops the process when |accountID| is null.
  FirstUserExperienceServiceImpl(EUKAccountIDRef accountID,
                                 std::shared_ptr<FirstUserExperienceServiceDependencies> dependencies);

  bool firstUserExperienceExternallyDisabled() const override { return firstUserExperienceExternallyDisabled_; }
  void setFirstUserExperienceExternallyDisabled(bool disabled) { firstUserExperienceExternallyDisabled_ = disabled; }
  void disableFirstUserExperience() override { firstUserExperienceExternallyDisabled_ = true; }
  bool shouldShowFirstUserExperience() override;
  platform::ui::ViewController::Ptr firstUserExperienceViewControllerUsingChannel(
      std::shared_ptr<PHSChannel> channel) override;

  const EUKAccountIDRef& accountID() const { return accountID_; }

 private:
  const EUKAccountIDRef accountID_;
  const std::shared_ptr<FirstUserExperienceServiceDependencies> dependencies_;
  // In memory only: a new process (or account scope) starts with false.
  bool firstUserExperienceExternallyDisabled_ = false;
};

std::shared_ptr<FirstUserExperienceServiceImpl> FirstUserExperienceServiceImplMake(SRLRegistry& registry,
                                                                                   const SRLScopeTagSet& tags);

SRL_IMPLEMENTATION(FirstUserExperienceServiceImpl, SRLScopeTypeAccount, SRLLifetimeMemoized,
                   QEMFirstUserExperienceService) {
  return FirstUserExperienceServiceImplMake(context.registry(), context.tags());
}

class SRLBindingsModuleBuilder;
// Binds "QEMFirstUserExperienceService_API" and
// "FirstUserExperienceServiceDependencies_API" in the account scope.
void FirstUserExperienceAddBindings(SRLBindingsModuleBuilder& builder);
