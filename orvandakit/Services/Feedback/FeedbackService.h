#pragma once

// Meeting screens that offer feedback hand the request to the host, which
// gathers every running guest's data and shows its own form.

#include <memory>

#include "app/ServiceRegistry/SRLBindings.h"
#include "app/Util/EUKAccountID.h"
#include "platform/ui/Image.h"
#include "qem/Services/HostDependencies/QEMHostPeerServices.h"

class SRLBindingsModuleBuilder;

class FeedbackService {
 public:
  virtual ~FeedbackService() = default;
  // |screenshot| (may be null) is attached to the report.
  virtual void presentFeedback(platform::ui::Image::Ptr screenshot) = 0;
};

SRL_API(FeedbackService, SRLScopeTypeAccount);

class QemFeedbackServiceImpl final : public FeedbackService {
 public:
  // The host's identifier of the calls guest.
  static constexpr int64_t kCallsGuestAppIdentifier = 4;

  QemFeedbackServiceImpl(EUKAccountIDRef accountID, std::shared_ptr<QEMHostFeedbackService> hostFeedbackService)
      : accountID_(std::move(accountID)), hostFeedbackService_(std::move(hostFeedbackService)) {}

  void presentFeedback(platform::ui::Image::Ptr screenshot) override;

 private:
  const EUKAccountIDRef accountID_;
  const std::shared_ptr<QEMHostFeedbackService> hostFeedbackService_;
};

std::shared_ptr<QemFeedbackServiceImpl> QemFeedbackServiceImplMake(SRLRegistry& registry, const SRLScopeTagRef& tag0);

SRL_IMPLEMENTATION(QemFeedbackServiceImpl, SRLScopeTypeAccount, SRLLifetimeMemoized, FeedbackService) {
  return QemFeedbackServiceImplMake(context.registry(), context.tag(0));
}

void TUOAddFeedbackServiceBindings(SRLBindingsModuleBuilder& builder);
