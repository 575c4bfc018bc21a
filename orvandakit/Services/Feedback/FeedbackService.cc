#include "orvandakit/Services/Feedback/FeedbackService.h"

#include "app/Concurrency/ProgrammingError.h"
#include "app/ServiceRegistry/SRLBindingsModule.h"
#include "app/ServiceRegistry/SRLRegistry.h"

void QemFeedbackServiceImpl::presentFeedback(platform::ui::Image::Ptr screenshot) {
  if (screenshot) hostFeedbackService_->storeScreenshot(std::move(screenshot));
  hostFeedbackService_->presentFeedbackForGuestAppIdentifier(kCallsGuestAppIdentifier);
}

std::shared_ptr<QemFeedbackServiceImpl> QemFeedbackServiceImplMake(SRLRegistry& registry, const SRLScopeTagRef& tag0) {
  auto accountID = std::dynamic_pointer_cast<const EUKAccountID>(tag0);
  if (!accountID) vantrel::fatalProgrammingError("accountID is required to construct QemFeedbackServiceImpl");
  auto host = std::static_pointer_cast<QEMHostFeedbackService>(
      registry.internalService(&SRLAPIRecord<QEMHostFeedbackService>, SRLScopeTagSetCreateWithOneTag(tag0)));
  if (!host) vantrel::fatalProgrammingError("QEMHostFeedbackService_API gave no QEMHostFeedbackService");
  return std::make_shared<QemFeedbackServiceImpl>(std::move(accountID), std::move(host));
}

void TUOAddFeedbackServiceBindings(SRLBindingsModuleBuilder& builder) {
  builder.bind<FeedbackService, QemFeedbackServiceImpl>();
}
