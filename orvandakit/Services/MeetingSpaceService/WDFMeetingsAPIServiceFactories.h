#pragma once

#include <memory>
#include <string>

#include "app/ServiceRegistry/SRLBindings.h"

namespace meeting_space_deps {

// A meetings-API gRPC service stub bound to one host (port 443). The channel
// connects on the first call.
class FEKServiceStub {
 public:
  virtual ~FEKServiceStub() = default;
  virtual const std::string& host() const = 0;
  // "host:443" as the channel targets it.
  virtual std::string target() const = 0;
};

class FEKMediaSessionService : public FEKServiceStub {};
class FEKMeetingAbuseService : public FEKServiceStub {};
class FEKMeetingSpaceService : public FEKServiceStub {};

std::shared_ptr<FEKMediaSessionService> FEKMediaSessionServiceInitWithHost(const std::string& host);
std::shared_ptr<FEKMeetingAbuseService> FEKMeetingAbuseServiceInitWithHost(const std::string& host);
std::shared_ptr<FEKMeetingSpaceService> FEKMeetingSpaceServiceInitWithHost(const std::string& host);

}  // namespace meeting_space_deps

class WDFMediaSessionServiceFactory {
 public:
  virtual ~WDFMediaSessionServiceFactory() = default;
  virtual std::shared_ptr<meeting_space_deps::FEKMediaSessionService> makeWithHost(const std::string& host) = 0;
};
class WDFMeetingAbuseServiceFactory {
 public:
  virtual ~WDFMeetingAbuseServiceFactory() = default;
  virtual std::shared_ptr<meeting_space_deps::FEKMeetingAbuseService> makeWithHost(const std::string& host) = 0;
};
class WDFMeetingSpaceServiceFactory {
 public:
  virtual ~WDFMeetingSpaceServiceFactory() = default;
  virtual std::shared_ptr<meeting_space_deps::FEKMeetingSpaceService> makeWithHost(const std::string& host) = 0;
};

SRL_API(WDFMediaSessionServiceFactory, SRLScopeTypeApplication);
SRL_API(WDFMeetingAbuseServiceFactory, SRLScopeTypeApplication);
SRL_API(WDFMeetingSpaceServiceFactory, SRLScopeTypeApplication);

// Each call makes a new stub.
class WDFMediaSessionServiceFactoryImpl : public WDFMediaSessionServiceFactory {
 public:
  std::shared_ptr<meeting_space_deps::FEKMediaSessionService> makeWithHost(const std::string& host) override;
};
class WDFMeetingAbuseServiceFactoryImpl : public WDFMeetingAbuseServiceFactory {
 public:
  std::shared_ptr<meeting_space_deps::FEKMeetingAbuseService> makeWithHost(const std::string& host) override;
};
class WDFMeetingSpaceServiceFactoryImpl : public WDFMeetingSpaceServiceFactory {
 public:
  std::shared_ptr<meeting_space_deps::FEKMeetingSpaceService> makeWithHost(const std::string& host) override;
};

SRL_IMPLEMENTATION(WDFMediaSessionServiceFactoryImpl, SRLScopeTypeApplication, SRLLifetimeMemoized,
                   WDFMediaSessionServiceFactory) {
  return std::make_shared<WDFMediaSessionServiceFactoryImpl>();
}
SRL_IMPLEMENTATION(WDFMeetingAbuseServiceFactoryImpl, SRLScopeTypeApplication, SRLLifetimeMemoized,
                   WDFMeetingAbuseServiceFactory) {
  return std::make_shared<WDFMeetingAbuseServiceFactoryImpl>();
}
SRL_IMPLEMENTATION(WDFMeetingSpaceServiceFactoryImpl, SRLScopeTypeApplication, SRLLifetimeMemoized,
                   WDFMeetingSpaceServiceFactory) {
  return std::make_shared<WDFMeetingSpaceServiceFactoryImpl>();
}

class SRLBindingsModuleBuilder;
// The meeting-space service and the three stub factories.
void TUOAddMeetingSpaceBindings(SRLBindingsModuleBuilder& builder);
