#include "orvandakit/Services/Feedback/TUOGuestFeedbackServiceImpl.h"

#include "app/Concurrency/ProgrammingError.h"
#include "app/Logging/EUKLog.h"
#include "app/ServiceRegistry/SRLBindingsModule.h"

void TUOGuestFeedbackServiceImpl::createFeedbackDataWithCompletion(
    std::function<void(std::shared_ptr<QEMFeedbackData>)> completion) {
  auto data = std::make_shared<QEMFeedbackData>();
  EUK_LOG_INFO("TUOGuestFeedbackService: Populating feedback data.");
  const GuestFeedbackSnapshot snapshot = sources_.snapshot ? sources_.snapshot() : GuestFeedbackSnapshot{};
  for (auto& [key, value] : GuestFeedbackTable(snapshot)) data->stringData[key] = std::move(value);
  if (completion) completion(data);
}

void TUOGuestFeedbackServiceImpl::feedbackDidSubmit() {
  EUK_LOG_INFO("TUOGuestFeedbackService: Sending vintaspe logs after feedback submission.");
  if (sources_.reportImpression) sources_.reportImpression(kTUOImpressionVoskFeedbackSubmitted);
  if (!logsUploadResolved_) {
    logsUploadResolved_ = true;
    if (sources_.resolveLogsUpload) sendLogs_ = sources_.resolveLogsUpload();
  }
  if (sendLogs_) sendLogs_();
}

std::shared_ptr<TUOGuestFeedbackServiceImpl> TUOGuestFeedbackServiceImplMake(const SRLScopeTagRef& tag0) {
  auto accountID = std::dynamic_pointer_cast<const EUKAccountID>(tag0);
  if (!accountID) vantrel::fatalProgrammingError("accountID is required to construct GuestFeedbackServiceImpl");
  return std::make_shared<TUOGuestFeedbackServiceImpl>(accountID, TUOGuestFeedbackRegistrySources(accountID));
}

void TUOAddGuestFeedbackServiceBindings(SRLBindingsModuleBuilder& builder) {
  builder.bind<TUOGuestFeedbackService, TUOGuestFeedbackServiceImpl>();
}
