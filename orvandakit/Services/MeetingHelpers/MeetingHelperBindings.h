#pragma once

// Binds the meeting model's space and permission helpers for the app-layer
// services that use them (meeting-space service, user-permission service).
// The helpers reach the meetings API through the meeting dependencies
// factory, which the signalling layer binds; without it, and without an
// account delegate that is the call kit's, the factories make no helper and
// the services fall back as they do when unbound.

#include <memory>

#include "app/ServiceRegistry/SRLBindings.h"
#include "orvandakit/Services/MeetingSpaceService/MeetingSpaceDeps.h"
#include "orvandakit/Services/UserPermissionService/UserPermissionMeetingModel.h"
#include "voskkit/Signaling/WDFMeetingDependenciesFactory.h"

class SRLRegistry;
class SRLBindingsModuleBuilder;

SRL_API(WDFMeetingDependenciesFactory, SRLScopeTypeApplication);

class WDFMeetingSpaceHelperFactoryImpl : public meeting_space_deps::WDFMeetingSpaceHelperFactory {
 public:
  explicit WDFMeetingSpaceHelperFactoryImpl(std::shared_ptr<WDFMeetingDependenciesFactory> dependencies)
      : dependencies_(std::move(dependencies)) {}
  std::shared_ptr<meeting_space_deps::WDFMeetingSpaceHelper> initWithAuthDelegate(
      std::shared_ptr<meeting_space_deps::BOJLoksetClientDelegate> authDelegate,
      std::shared_ptr<meeting_space_deps::ImpressionReporter> impressionReporter, uint32_t meetingsClientEnvironment,
      uint32_t rtcSupportEnvironment) override;

 private:
  std::shared_ptr<WDFMeetingDependenciesFactory> dependencies_;
};

class WDFUserPermissionHelperFactoryImpl : public userpermissionservice_deps::WDFUserPermissionHelperFactory {
 public:
  // |registry| outlives the factory (both are the application's).
  WDFUserPermissionHelperFactoryImpl(std::shared_ptr<WDFMeetingDependenciesFactory> dependencies, SRLRegistry* registry)
      : dependencies_(std::move(dependencies)), registry_(registry) {}
  std::shared_ptr<userpermissionservice_deps::WDFUserPermissionHelper> makeHelper(
      const EUKAccountIDRef& accountID, uint32_t meetingsClientEnvironment, uint32_t rtcSupportEnvironment,
      const userpermissionservice_deps::WDFRequestRetryPolicy& retryPolicy) override;

 private:
  std::shared_ptr<WDFMeetingDependenciesFactory> dependencies_;
  SRLRegistry* registry_;
};

std::shared_ptr<WDFMeetingDependenciesFactory> WDFMeetingHelperDependencies(SRLRegistry& registry);

SRL_IMPLEMENTATION(WDFMeetingSpaceHelperFactoryImpl, SRLScopeTypeApplication, SRLLifetimeMemoized,
                   meeting_space_deps::WDFMeetingSpaceHelperFactory) {
  return std::make_shared<WDFMeetingSpaceHelperFactoryImpl>(WDFMeetingHelperDependencies(context.registry()));
}
SRL_IMPLEMENTATION(WDFUserPermissionHelperFactoryImpl, SRLScopeTypeApplication, SRLLifetimeMemoized,
                   userpermissionservice_deps::WDFUserPermissionHelperFactory) {
  return std::make_shared<WDFUserPermissionHelperFactoryImpl>(WDFMeetingHelperDependencies(context.registry()),
                                                              &context.registry());
}

void TUOAddMeetingHelperBindings(SRLBindingsModuleBuilder& builder);
