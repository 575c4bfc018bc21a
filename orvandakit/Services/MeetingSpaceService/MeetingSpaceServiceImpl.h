#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "app/Async/YOXPromise.h"
#include "app/ServiceRegistry/SRLBindings.h"
#include "orvandakit/Services/MeetingSpaceService/MeetingSpaceDeps.h"

// Creates meeting spaces and resolves meeting codes for app-layer code that
// holds no meeting. Each promise's value is a meeting_space_deps::MeetingSpace.
class MeetingSpaceService {
 public:
  virtual ~MeetingSpaceService() = default;
  virtual YOXPromisePtr createMeetingSpace(int32_t startAction) = 0;
  virtual YOXPromisePtr resolveMeetingSpace(const std::string& meetingCode, bool treatAsAlias,
                                            int32_t startAction) = 0;
};

SRL_API(MeetingSpaceService, SRLScopeTypeAccount);

class MeetingSpaceServiceImpl : public MeetingSpaceService {
 public:
  explicit MeetingSpaceServiceImpl(std::shared_ptr<meeting_space_deps::WDFMeetingSpaceHelper> wdfMeetingSpaceHelper);

  // Failures are logged once and passed on unchanged.
  YOXPromisePtr createMeetingSpace(int32_t startAction) override;
  YOXPromisePtr resolveMeetingSpace(const std::string& meetingCode, bool treatAsAlias, int32_t startAction) override;

 private:
  YOXPromisePtr convert(const YOXPromisePtr& helperPromise, bool creating);

  const std::shared_ptr<meeting_space_deps::WDFMeetingSpaceHelper> wdfMeetingSpaceHelper_;
};

// Resolves the account's REST delegate, back-end configuration and impression
// service and makes the helper through the meeting model's factory.
std::shared_ptr<MeetingSpaceServiceImpl> MeetingSpaceServiceImplMake(SRLRegistry& registry, const SRLScopeTagSet& tags);

SRL_IMPLEMENTATION(MeetingSpaceServiceImpl, SRLScopeTypeAccount, SRLLifetimeMemoized, MeetingSpaceService) {
  return MeetingSpaceServiceImplMake(context.registry(), context.tags());
}
