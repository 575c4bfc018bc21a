#include "orvandakit/Services/MeetingSpaceService/WDFMeetingsAPIServiceFactories.h"

#include "app/ServiceRegistry/SRLBindingsModule.h"
#include "orvandakit/Services/MeetingSpaceService/FEKMeetingsAPIStubs.h"
#include "orvandakit/Services/MeetingSpaceService/MeetingSpaceServiceImpl.h"

namespace meeting_space_deps {

std::shared_ptr<FEKMediaSessionService> FEKMediaSessionServiceInitWithHost(const std::string& host) {
  return std::make_shared<FEKMediaSessionServiceStub>(host);
}

std::shared_ptr<FEKMeetingAbuseService> FEKMeetingAbuseServiceInitWithHost(const std::string& host) {
  return std::make_shared<FEKMeetingAbuseServiceStub>(host);
}

std::shared_ptr<FEKMeetingSpaceService> FEKMeetingSpaceServiceInitWithHost(const std::string& host) {
  return std::make_shared<FEKMeetingSpaceServiceStub>(host);
}

}  // namespace meeting_space_deps

std::shared_ptr<meeting_space_deps::FEKMediaSessionService> WDFMediaSessionServiceFactoryImpl::makeWithHost(
    const std::string& host) {
  return meeting_space_deps::FEKMediaSessionServiceInitWithHost(host);
}

std::shared_ptr<meeting_space_deps::FEKMeetingAbuseService> WDFMeetingAbuseServiceFactoryImpl::makeWithHost(
    const std::string& host) {
  return meeting_space_deps::FEKMeetingAbuseServiceInitWithHost(host);
}

std::shared_ptr<meeting_space_deps::FEKMeetingSpaceService> WDFMeetingSpaceServiceFactoryImpl::makeWithHost(
    const std::string& host) {
  return meeting_space_deps::FEKMeetingSpaceServiceInitWithHost(host);
}

void TUOAddMeetingSpaceBindings(SRLBindingsModuleBuilder& builder) {
  builder.bind<MeetingSpaceService, MeetingSpaceServiceImpl>();
  builder.bind<WDFMediaSessionServiceFactory, WDFMediaSessionServiceFactoryImpl>();
  builder.bind<WDFMeetingAbuseServiceFactory, WDFMeetingAbuseServiceFactoryImpl>();
  builder.bind<WDFMeetingSpaceServiceFactory, WDFMeetingSpaceServiceFactoryImpl>();
}
