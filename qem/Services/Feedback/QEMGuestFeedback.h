#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/ServiceRegistry/SRLAPI.h"

// What a guest puts into a feedback report.
class QEMGuestFeedbackData {
 public:
  virtual ~QEMGuestFeedbackData() = default;
};

class QEMFeedbackData : public QEMGuestFeedbackData {
 public:
  // Only values holding bytes (std::vector<uint8_t>) become attachments.
  std::map<std::string, std::any> binaryData;
  std::map<std::string, std::string> binaryDataMimeTypes;
  std::map<std::string, std::string> stringData;
  std::vector<std::string> experimentIds;
  std::string clientLog;
  std::string tag;
  std::string categoryTag;
};

// Implemented by each guest that takes part in feedback.
class QEMGuestFeedbackService {
 public:
  virtual ~QEMGuestFeedbackService() = default;
  // Calls |completion| once, on any thread.
  virtual void createFeedbackDataWithCompletion(std::function<void(std::shared_ptr<QEMFeedbackData>)> completion) = 0;
  // Told when a report with this guest's data was sent. Optional.
  virtual void feedbackDidSubmit() {}
};

// The guests' feedback services, each optional and per account.
class VKMFeedbackService : public QEMGuestFeedbackService {};
class RUQFeedbackService : public QEMGuestFeedbackService {};
class TUOGuestFeedbackService : public QEMGuestFeedbackService {};

SRL_API(VKMFeedbackService, SRLScopeTypeAccount);
SRL_API(RUQFeedbackService, SRLScopeTypeAccount);
SRL_API(TUOGuestFeedbackService, SRLScopeTypeAccount);

// One guest's answer, with the guest that gave it.
class QEMGuestFeedbackAppData {
 public:
  QEMGuestFeedbackAppData(int32_t appID, std::shared_ptr<QEMFeedbackData> feedbackData,
                          std::shared_ptr<QEMGuestFeedbackService> feedbackService)
      : appID_(appID), feedbackData_(std::move(feedbackData)), feedbackService_(std::move(feedbackService)) {}
  // A guest app identifier (0 inbox ... 5 jux).
  int32_t appID() const { return appID_; }
  const std::shared_ptr<QEMFeedbackData>& feedbackData() const { return feedbackData_; }
  const std::shared_ptr<QEMGuestFeedbackService>& feedbackService() const { return feedbackService_; }

 private:
  int32_t appID_;
  std::shared_ptr<QEMFeedbackData> feedbackData_;
  std::shared_ptr<QEMGuestFeedbackService> feedbackService_;
};
