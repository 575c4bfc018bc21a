#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "qem/Services/Feedback/QEMFeedbackNeighbourServices.h"
#include "qem/Services/Feedback/QEMGuestFeedback.h"

// Everything a feedback report is made of.
struct QEMFeedbackReportInputs {
  int64_t guestAppIdentifier = -1;
  std::shared_ptr<QEMFeedbackPSDGenerator> dxpGenerator;
  std::vector<std::shared_ptr<QEMGuestFeedbackAppData>> appData;
  std::map<std::string, std::string> productSpecificValues;
  std::optional<std::string> reportTagSuffix;
  std::string reportTag;
  std::string buildType;
  std::shared_ptr<SSOService> ssoService;
  platform::ui::Image::Ptr screenshot;
  // The length of the screenshot's JPEG encoding at quality 1.0.
  uint64_t screenshotJPEGSize = 0;
  std::shared_ptr<QEMDebugLogArchives> logArchives;
  std::string deviceIdentifier;
  // Already empty when the crash-report start-up service is in use.
  std::optional<std::string> mostRecentCrashID;
  int64_t userType = 0;
  bool darkInterface = false;
  platform::dispatch::WallTime now;
};

inline constexpr uint64_t kQEMFeedbackSizeBudget = 7340032;
inline constexpr size_t kQEMFeedbackClientLogLimit = 1048576;
inline constexpr uint64_t kQEMFeedbackBinaryDataLimit = 4194303;

// The report configuration: category tag, theme, screenshot, the guests'
// sections, host logs within what is left of the size budget (never below
// zero), the host's values, then the caller's values.
std::shared_ptr<MWFeedbackServiceConfiguration> QEMBuildFeedbackConfiguration(const QEMFeedbackReportInputs& inputs);

// Adds the guests' logs and values; returns the bytes added.
uint64_t QEMPopulateFeedbackConfig(MWFeedbackServiceConfiguration& configuration,
                                   const std::vector<std::shared_ptr<QEMGuestFeedbackAppData>>& appData);

// "qem.inbox" ... "qem.jux"; "qem.unknown" outside 0 to 5.
std::string QEMFeedbackGuestAppName(int64_t guestAppIdentifier);
// "zintrar", "pomrik", "consumer", "consumer" for 1 to 4; "unknown" otherwise.
std::string QEMFeedbackUserTypeName(int64_t userType);
