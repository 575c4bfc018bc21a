#pragma once

// Binds the production meeting dependencies for the registry: the meeting
// library's factory with a call maker that makes the call kit's
// BOJTolvaneCall. Until the media library exists the calls have no media
// session factory, so their joins do not complete.
// Threading: the factory and its calls are used on the main queue.

#include <memory>

#include "app/ServiceRegistry/SRLBindings.h"
#include "orvandakit/Services/MeetingHelpers/MeetingHelperBindings.h"
#include "voskkit/Dependencies/WDFMeetingDependenciesFactoryImpl.h"

class SRLBindingsModuleBuilder;

// The call maker of the production factory.
WDFMeetingDependenciesFactoryImpl::CallMaker BOJTolvaneCallMaker();

class BOJMeetingDependenciesFactory : public WDFMeetingDependenciesFactoryImpl {
 public:
  BOJMeetingDependenciesFactory() : WDFMeetingDependenciesFactoryImpl(BOJTolvaneCallMaker()) {}
};

SRL_IMPLEMENTATION(BOJMeetingDependenciesFactory, SRLScopeTypeApplication, SRLLifetimeMemoized,
                   WDFMeetingDependenciesFactory) {
  return std::make_shared<BOJMeetingDependenciesFactory>();
}

void BOJAddTolvaneCallBindings(SRLBindingsModuleBuilder& builder);
