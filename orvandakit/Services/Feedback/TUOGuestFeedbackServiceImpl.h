#pragma once

// The meeting guest's answer when the host gathers feedback data, and its
// follow-up once the report was sent. One per account; runs on the caller's
// thread and calls the completion before returning.

#include <functional>
#include <memory>

#include "app/ServiceRegistry/SRLBindings.h"
#include "app/Util/EUKAccountID.h"
#include "orvandakit/Services/Feedback/GuestFeedbackData.h"
#include "qem/Services/Feedback/QEMGuestFeedback.h"

class SRLBindingsModuleBuilder;

// The feedback-submitted impression.
inline constexpr int32_t kTUOImpressionVoskFeedbackSubmitted = 7728;

class TUOGuestFeedbackServiceImpl final : public TUOGuestFeedbackService {
 public:
  struct Sources {
    // Read afresh for every request.
    std::function<GuestFeedbackSnapshot()> snapshot;
    std::function<void(int32_t impression)> reportImpression;
    // Resolves the account's diagnostic-log upload; asked once, on first need.
    std::function<std::function<void()>()> resolveLogsUpload;
  };

  TUOGuestFeedbackServiceImpl(EUKAccountIDRef accountID, Sources sources)
      : accountID_(std::move(accountID)), sources_(std::move(sources)) {}

  void createFeedbackDataWithCompletion(std::function<void(std::shared_ptr<QEMFeedbackData>)> completion) override;
  void feedbackDidSubmit() override;

 private:
  const EUKAccountIDRef accountID_;
  const Sources sources_;
  bool logsUploadResolved_ = false;
  std::function<void()> sendLogs_;
};

// The sources of |accountID| from the shared registry; services this build
// does not bind leave their rows at their empty values.
TUOGuestFeedbackServiceImpl::Sources TUOGuestFeedbackRegistrySources(const EUKAccountIDRef& accountID);

std::shared_ptr<TUOGuestFeedbackServiceImpl> TUOGuestFeedbackServiceImplMake(const SRLScopeTagRef& tag0);

SRL_IMPLEMENTATION(TUOGuestFeedbackServiceImpl, SRLScopeTypeAccount, SRLLifetimeMemoized, TUOGuestFeedbackService) {
  return TUOGuestFeedbackServiceImplMake(context.tag(0));
}

void TUOAddGuestFeedbackServiceBindings(SRLBindingsModuleBuilder& builder);
