#pragma once

// Creates and holds the meeting of one call. Built on the first lookup in a
// call scope (account id, call id): it builds the video-call options, fills
// the meeting configuration and asks the account's meeting provider for the
// meeting, which then lives as long as the call scope. The meeting's
// delegate is a forwarding proxy; the real delegate can be set, replaced or
// cleared at any time and is held weakly.
// Threading: no lock; built on the thread of the first lookup, used on the
// main queue.

#include <memory>

#include "app/ServiceRegistry/SRLBindings.h"
#include "orvandakit/Services/InCall/MeetingDelegateProxy.h"
#include "orvandakit/Services/InCall/MeetingServiceImplDependencies.h"
#include "orvandakit/VoskKitShim/API/Meeting.h"
#include "orvandakit/VoskKitShim/API/MeetingInfo.h"

class BOJLayoutInfoStats;

class InCallMeetingProvider {
 public:
  virtual ~InCallMeetingProvider() = default;
  virtual std::shared_ptr<Meeting> meeting() const = 0;
  virtual std::shared_ptr<WDFMeetingDelegate> meetingDelegate() const = 0;
  // Also becomes the proxy's delegate; held weakly.
  virtual void setMeetingDelegate(const std::shared_ptr<WDFMeetingDelegate>& delegate) = 0;
  virtual std::shared_ptr<BOJLayoutInfoStats> layoutInfoStats() const = 0;
};

SRL_API(InCallMeetingProvider, SRLScopeTypeAccount | SRLScopeTypeCall);

// The meeting configuration of a call, as the provider hands it over.
MeetingInfo InCallMakeMeetingInfo(MeetingServiceImplDependencies& deps, const ConferenceIdentifier& identifier,
                                  std::shared_ptr<WDFMeetingDelegate> meetingDelegate,
                                  std::shared_ptr<BOJLayoutInfoStats> layoutInfoStats, std::string uuidPerAppInstall);

class InCallMeetingProviderImpl final : public InCallMeetingProvider {
 public:
  // Creates the meeting now. A meeting provider that gives none leaves the
  // provider without a meeting (logged).
  explicit InCallMeetingProviderImpl(std::shared_ptr<MeetingServiceImplDependencies> deps);

  std::shared_ptr<Meeting> meeting() const override { return meeting_; }
  std::shared_ptr<WDFMeetingDelegate> meetingDelegate() const override { return meetingDelegate_.lock(); }
  void setMeetingDelegate(const std::shared_ptr<WDFMeetingDelegate>& delegate) override;
  std::shared_ptr<BOJLayoutInfoStats> layoutInfoStats() const override { return layoutInfoStats_; }

  const std::shared_ptr<MeetingDelegateProxy>& meetingDelegateProxy() const { return meetingDelegateProxy_; }

 private:
  std::shared_ptr<Meeting> makeMeeting(const std::string& uuidPerAppInstall);

  const std::shared_ptr<MeetingServiceImplDependencies> deps_;
  const std::shared_ptr<MeetingDelegateProxy> meetingDelegateProxy_;
  const std::shared_ptr<BOJLayoutInfoStats> layoutInfoStats_;
  std::weak_ptr<WDFMeetingDelegate> meetingDelegate_;
  std::shared_ptr<Meeting> meeting_;
};

std::shared_ptr<InCallMeetingProviderImpl> InCallMeetingProviderImplMake(SRLRegistry& registry,
                                                                         const SRLScopeTagSet& tags);

template <>
struct SRLImplementationDeclaration<InCallMeetingProviderImpl> {
  static constexpr char identifier[] = "InCallMeetingProviderImpl_4078832_InCallMeetingProvider";
  static constexpr SRLScopeType scope = SRLScopeTypeAccount | SRLScopeTypeCall;
  static constexpr SRLLifetime lifetime = SRLLifetimeMemoized;
  using APIs = SRLTypeList<InCallMeetingProvider>;
  static std::shared_ptr<InCallMeetingProviderImpl> make(const SRLFactoryContext<InCallMeetingProviderImpl>& context) {
    return InCallMeetingProviderImplMake(context.registry(), context.tags());
  }
};

// The call's provider in the shared registry; stops the process without both
// tags or when the bound object is no InCallMeetingProvider.
std::shared_ptr<InCallMeetingProvider> SRLRegistryResolveInCallMeetingProvider(const EUKAccountIDRef& accountID,
                                                                               const TUOCallIDRef& callID);
