#pragma once

// The least of the feedback library, the host snackbar manager, the debug
// log archives and the data-loss prevention service that the host feedback
// service uses. Their own subsystems implement them.

#include <any>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/Async/Error.h"
#include "app/ServiceRegistry/SRLAPI.h"
#include "platform/dispatch/Clock.h"
#include "platform/ui/Image.h"
#include "platform/ui/ViewController.h"
#include "qem/Services/Snackbar/QEMSnackbarManager.h"
#include "qem/Libraries/Identity/PUZAuthorizationService.h"
#include "qem/Services/HostDependencies/SSOServiceInterfaces.h"

using QEMFeedbackBytes = std::vector<uint8_t>;

// --- Feedback library ---

// One feedback report's configuration.
class MWFeedbackServiceConfiguration {
 public:
  struct BinaryAttachment {
    QEMFeedbackBytes data;
    std::optional<std::string> mimeType;
  };

  void setStartDate(platform::dispatch::WallTime date) { startDate_ = date; }
  void configureDefaultAppBar() { defaultAppBar_ = true; }
  void setSsoService(std::shared_ptr<SSOService> service) { ssoService_ = std::move(service); }
  void setCategoryTag(std::string tag) { categoryTag_ = std::move(tag); }
  // 1: dark.
  void setColorTheme(int64_t theme) { colorTheme_ = theme; }
  void setScreenshot(platform::ui::Image::Ptr image) { screenshot_ = std::move(image); }
  void setProductSpecificValue(std::string value, const std::string& key) { values_[key] = std::move(value); }
  void setProductSpecificBinaryData(QEMFeedbackBytes data, const std::string& key) {
    binaryData_[key] = {std::move(data), std::nullopt};
  }
  void setProductSpecificBinaryData(QEMFeedbackBytes data, const std::string& key, std::string mimeType) {
    binaryData_[key] = {std::move(data), std::move(mimeType)};
  }
  void setSystemLogs(std::string logs) { systemLogs_ = std::move(logs); }

  const std::optional<platform::dispatch::WallTime>& startDate() const { return startDate_; }
  bool hasDefaultAppBar() const { return defaultAppBar_; }
  const std::shared_ptr<SSOService>& ssoService() const { return ssoService_; }
  const std::string& categoryTag() const { return categoryTag_; }
  const std::optional<int64_t>& colorTheme() const { return colorTheme_; }
  const platform::ui::Image::Ptr& screenshot() const { return screenshot_; }
  const std::map<std::string, std::string>& productSpecificValues() const { return values_; }
  const std::map<std::string, BinaryAttachment>& productSpecificBinaryData() const { return binaryData_; }
  const std::string& systemLogs() const { return systemLogs_; }

 private:
  std::optional<platform::dispatch::WallTime> startDate_;
  bool defaultAppBar_ = false;
  std::shared_ptr<SSOService> ssoService_;
  std::string categoryTag_;
  std::optional<int64_t> colorTheme_;
  platform::ui::Image::Ptr screenshot_;
  std::map<std::string, std::string> values_;
  std::map<std::string, BinaryAttachment> binaryData_;
  std::string systemLogs_;
};

class MWFeedbackServiceDelegate {
 public:
  virtual ~MWFeedbackServiceDelegate() = default;
  // 0: the report was sent.
  virtual void feedbackFlowDismissedWithDismissalState(int64_t state) = 0;
};

// One report flow of the feedback library.
class MWFeedbackService {
 public:
  virtual ~MWFeedbackService() = default;
  virtual void setDelegate(std::weak_ptr<MWFeedbackServiceDelegate> delegate) = 0;
  // Presents the form modally; false with |error| set when it cannot.
  virtual bool startFlowWithPresentingController(const platform::ui::ViewController::Ptr& presenter,
                                                 std::optional<Error>& error) = 0;
  // Uploads reports stored earlier.
  virtual void synchronizeWithZintraFeedback() = 0;
};

class MWFeedbackServiceFactory {
 public:
  virtual ~MWFeedbackServiceFactory() = default;
  virtual std::shared_ptr<MWFeedbackService> makeWithFetcherService(
      std::shared_ptr<QEMSessionFetcherService> fetcherService,
      std::shared_ptr<MWFeedbackServiceConfiguration> configuration) = 0;
};

SRL_API(MWFeedbackServiceFactory, SRLScopeTypeApplication);

// --- Host shell ---

// QEMSnackbarManager: qem/Services/Snackbar/QEMSnackbarManager.h (included above).

// The compressed log archives of the debug logging service, offered beside
// its other duties; found with dynamic_cast, so a service without them adds
// no host logs.
class QEMDebugLogArchives {
 public:
  virtual ~QEMDebugLogArchives() = default;
  // Entry key -> compressed log data, together at most |maxLength| bytes.
  virtual std::map<std::string, QEMFeedbackBytes> compressedClientLogsWithMaxLength(uint64_t maxLength) = 0;
  // The same for the logs of the cross-platform code.
  virtual std::map<std::string, QEMFeedbackBytes> compressedJavaLogsForWithMaxLength(uint64_t maxLength) = 0;
};

// --- Data-loss prevention ---

// Adds the data-loss prevention service's own values to a report.
class QEMFeedbackPSDGenerator {
 public:
  virtual ~QEMFeedbackPSDGenerator() = default;
  virtual void setProductSpecificDataForConfig(MWFeedbackServiceConfiguration& configuration) = 0;
};
