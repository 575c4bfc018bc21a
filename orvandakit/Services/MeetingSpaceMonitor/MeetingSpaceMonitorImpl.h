#pragma once

// Rebuilds the meeting space from the space collection's current resource on
// each resource event, then asks for a dial-in number suited to the device's
// region and republishes the space with that answer.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "app/PubSub/PSObject.h"
#include "app/ServiceRegistry/SRLBindings.h"
#include "app/ServiceRegistry/SRLBindingsModule.h"
#include "orvandakit/Common/PSTN/PSTNDialInfo.h"
#include "orvandakit/Services/MeetingSpaceMonitor/MeetingSpaceMonitor.h"
#include "platform/dispatch/DispatchQueue.h"

class WDFSpaceCollection;

// Chooses dial-in information for the device's region; calls the completion
// once, on any thread.
using MeetingSpaceDialInLookup =
    std::function<void(const PSTNDialInfo& dialInfo, std::function<void(std::optional<PSTNDialInfo>)> completion)>;

class MeetingSpaceMonitorImpl final : public MeetingSpaceMonitor,
                                      public PSObject,
                                      public std::enable_shared_from_this<MeetingSpaceMonitorImpl> {
 public:
  // Takes the collection's current resource (publishing it) and subscribes to
  // its resource events. Lookup answers are applied on |mainQueue|.
  static std::shared_ptr<MeetingSpaceMonitorImpl> create(std::shared_ptr<WDFSpaceCollection> spaceCollection,
                                                         MeetingSpaceDialInLookup dialInLookup,
                                                         platform::dispatch::QueuePtr mainQueue);

  std::optional<MeetingSpace> meetingSpace() const override { return meetingSpace_; }

  // Use create().
  MeetingSpaceMonitorImpl(std::shared_ptr<WDFSpaceCollection> spaceCollection, MeetingSpaceDialInLookup dialInLookup,
                          platform::dispatch::QueuePtr mainQueue);

 private:
  void takeCurrentResource();
  void registerForEvents();
  void setMeetingSpace(MeetingSpace space);
  void updatePSTNDialInfo();
  void applyDialInAnswer(uint64_t generation, std::optional<PSTNDialInfo> dialInfo);

  const std::shared_ptr<WDFSpaceCollection> spaceCollection_;
  const MeetingSpaceDialInLookup dialInLookup_;
  const platform::dispatch::QueuePtr mainQueue_;
  std::optional<MeetingSpace> meetingSpace_;
  // Counts the spaces built from resources; a lookup answer belongs to one.
  uint64_t spaceGeneration_ = 0;
};

// Reads tag 0 and tag 1 (stopping the process without them) and wires the
// call's meeting, dial-in data source and impression reporter.
std::shared_ptr<MeetingSpaceMonitorImpl> MeetingSpaceMonitorImplMake(SRLRegistry& registry,
                                                                     const SRLScopeTagSet& tags);

template <>
struct SRLImplementationDeclaration<MeetingSpaceMonitorImpl> {
  static constexpr char identifier[] = "MeetingSpaceMonitorImpl_2811938_MeetingSpaceMonitor";
  static constexpr SRLScopeType scope = SRLScopeTypeAccount | SRLScopeTypeCall;
  static constexpr SRLLifetime lifetime = SRLLifetimeMemoized;
  using APIs = SRLTypeList<MeetingSpaceMonitor>;
  static std::shared_ptr<MeetingSpaceMonitorImpl> make(const SRLFactoryContext<MeetingSpaceMonitorImpl>& context) {
    return MeetingSpaceMonitorImplMake(context.registry(), context.tags());
  }
};

void TUOAddMeetingSpaceMonitorBindings(SRLBindingsModuleBuilder& builder);
