#pragma once

// The crash-reporting services of the performance library: the public one
// (metric extension, upload consent) and the private one the host and the
// crash collectibles drive (handler, processing of pending reports).

#include <memory>
#include <optional>

#include "app/Async/Error.h"
#include "app/ServiceRegistry/SRLAPI.h"
#include "qem/Services/CrashReport/QEMCrashReport.h"
#include "qem/Services/CrashReport/VDLCrashProcessingConfiguration.h"

class VDLMetricExtension;
class YOXPromise;

// A processed crash report.
using VDLIosCrashReport = QEMCrashReport;

inline constexpr const char* kVDLCrashReportingErrorDomain = "com.zintra.vandle.CrashReporting";
enum VDLCrashReportingErrorCode : long {
  VDLCrashReportingErrorHandlerStart = 1,
  VDLCrashReportingErrorNoData = 3,
  VDLCrashReportingErrorTooLarge = 4,
  VDLCrashReportingErrorLockTimeout = 7,
  // The annotation table had no room left.
  VDLCrashReportingErrorStorage = 8,
};

// The metric extension annotation holds at most this many bytes.
inline constexpr size_t kVDLMaxMetricExtensionSize = 5120;

class VDLCrashpadService {
 public:
  virtual ~VDLCrashpadService() = default;
  // Serialises |extension| into the crash annotation. Errors: no data (3),
  // 5121 bytes or more (4), annotation lock not obtained in 100 ms (7).
  virtual std::optional<Error> setMetricExtension(const VDLMetricExtension& extension) = 0;
  // Records, asynchronously on the service's queue, whether uploads are
  // permitted.
  virtual void setUploadConsent(bool consent) = 0;
};

class VDLCrashpadPrivateService {
 public:
  virtual ~VDLCrashpadPrivateService() = default;
  // Starts the in-process handler and its report database. On failure
  // |error| says why.
  virtual bool start(std::optional<Error>& error) = 0;
  virtual bool started() const = 0;
  virtual std::shared_ptr<const VDLCrashProcessingConfiguration> crashProcessingConfiguration() const = 0;
  // A promise of the newly processed reports (std::vector<VDLIosCrashReport>),
  // settled on the service's own queue. Uploads follow when the
  // configuration asks for them and consent was given.
  virtual std::shared_ptr<YOXPromise> processCrashReports() = 0;
};

SRL_API(VDLCrashpadService, SRLScopeTypeApplication);
SRL_API(VDLCrashpadPrivateService, SRLScopeTypeApplication);
