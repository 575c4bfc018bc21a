#include "qem/Services/CrashReport/VDLCrashpadController.h"

#include <algorithm>
#include <fstream>
#include <system_error>

#include "app/Async/YOXPromise.h"
#include "app/Logging/EUKLog.h"
#include "app/Logging/Host/OIVMainBundle.h"
#include "app/Logging/Host/VDLPerformanceLogging.h"
#include "platform/storage/DataRoot.h"
#include "qem/Services/CrashReport/QEMCrashAnnotations.h"
#include "qem/Services/CrashReport/QEMCrashReportUploader.h"
#include "qem/Services/CrashReport/QEMCrashSignalHandler.h"
#include "qem/Services/CrashReport/VDLMetricExtension.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kReportSuffix = ".crash";

fs::path databaseDirectoryFor(const VDLCrashProcessingConfiguration& configuration) {
  if (!configuration.databaseDirectory().empty()) return configuration.databaseDirectory();
  return platform::storage::dataRoot() / "crashpad";
}

Error crashError(long code, std::string description) {
  return Error(kVDLCrashReportingErrorDomain, code, {{kErrorLocalizedDescriptionKey, std::move(description)}});
}

// The finished report files of |directory|, by name.
std::vector<fs::path> reportFiles(const fs::path& directory) {
  std::vector<fs::path> files;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(directory, ec)) {
    const auto name = entry.path().filename().string();
    if (entry.is_regular_file(ec) && name.size() > 6 && name.ends_with(kReportSuffix) && name[0] != '.') {
      files.push_back(entry.path());
    }
  }
  std::sort(files.begin(), files.end());
  return files;
}

bool moveInto(const fs::path& file, const fs::path& directory) {
  std::error_code ec;
  if (!platform::storage::createPrivateDirectories(directory)) return false;
  fs::rename(file, directory / file.filename(), ec);
  return !ec;
}

std::string readWhole(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::string text(QEMCrashReport::kMaxFileSize, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<size_t>(in.gcount()));
  return text;
}

}  // namespace

VDLCrashpadController::VDLCrashpadController(std::shared_ptr<const VDLCrashProcessingConfiguration> configuration)
    : configuration_(std::move(configuration)),
      databaseDirectory_(databaseDirectoryFor(*configuration_)),
      queue_(platform::dispatch::DispatchQueue::create("VDLCrashpadController",
                                                       platform::dispatch::QueueAttributes::serial(
                                                           platform::dispatch::QoS::Utility))) {}

bool VDLCrashpadController::start(std::optional<Error>& error) {
  const std::string version =
      configuration_->version().empty() ? OIVMainBundle::current().bundleVersion : configuration_->version();
  const std::string platformName = configuration_->platform().empty() ? "Linux" : configuration_->platform();
  QEMCrashAnnotations::setText("ver", version);
  QEMCrashAnnotations::setText("prod", configuration_->productID());
  QEMCrashAnnotations::setText("plat", platformName);
  if (auto installError = QEMCrashSignalHandler::install({pendingDirectory(), kReportSuffix, std::nullopt})) {
    error = crashError(VDLCrashReportingErrorHandlerStart, installError->localizedDescription());
    return false;
  }
  started_.store(true);
  return true;
}

std::shared_ptr<YOXPromise> VDLCrashpadController::processCrashReports() {
  // The block keeps the controller alive until processing is done.
  return YOXPromise::promiseWithQueue(queue_, [self = shared_from_this()]() -> std::any {
    return self->processOnQueue();
  });
}

std::vector<VDLIosCrashReport> VDLCrashpadController::processOnQueue() {
  const bool uploads = configuration_->crashProcessingBehavior().uploads();
  std::vector<VDLIosCrashReport> processed;
  for (const fs::path& file : reportFiles(pendingDirectory())) {
    std::string error;
    auto report = QEMCrashReport::readFile(file.string(), &error);
    if (!report) {
      EUK_LOG_WITH_METADATA(EUKLogLevelError, VDLLogMetadata(), "Dropping unreadable crash report %@: %@",
                            file.filename().string(), error);
      std::error_code ec;
      fs::remove(file, ec);
      continue;
    }
    if (!moveInto(file, uploads ? awaitingUploadDirectory() : completedDirectory())) {
      EUK_LOG_WITH_METADATA(EUKLogLevelError, VDLLogMetadata(), "Cannot move crash report %@ out of pending.",
                            file.filename().string());
      continue;
    }
    processed.push_back(std::move(*report));
  }
  const auto endpoint = configuration_->crashProcessingBehavior().endpoint();
  if (uploads && uploadConsent_ && endpoint) uploadAwaitingReportsOnQueue(*endpoint);
  pruneCompletedOnQueue();
  return processed;
}

void VDLCrashpadController::uploadAwaitingReportsOnQueue(const std::string& endpoint) {
  for (const fs::path& file : reportFiles(awaitingUploadDirectory())) {
    const std::string contents = readWhole(file);
    auto report = QEMCrashReport::parse(contents);
    QEMCrashUploadRequest request;
    request.endpoint = endpoint;
    if (report) request.parameters = report->annotations;
    request.parameters["prod"] = configuration_->productID();
    request.fileName = file.filename().string();
    request.fileContents = contents;
    const QEMCrashUploadResult result = QEMUploadCrashReport(request);
    if (result.error) {
      // The server is unreachable or refused: the rest waits for the next run.
      EUK_LOG_WITH_METADATA(EUKLogLevelError, VDLLogMetadata(), "Crash report upload failed: %@",
                            result.error->description());
      return;
    }
    EUK_LOG_WITH_METADATA(EUKLogLevelInfo, VDLLogMetadata(), "Uploaded crash report %@ as %@.",
                          file.filename().string(), result.reportID.value_or(""));
    moveInto(file, completedDirectory());
  }
}

void VDLCrashpadController::pruneCompletedOnQueue() {
  auto files = reportFiles(completedDirectory());
  if (files.size() <= kCompletedReportsKept) return;
  std::error_code ec;
  std::sort(files.begin(), files.end(), [&](const fs::path& a, const fs::path& b) {
    return fs::last_write_time(a, ec) < fs::last_write_time(b, ec);
  });
  for (size_t i = 0; i + kCompletedReportsKept < files.size(); ++i) fs::remove(files[i], ec);
}

std::optional<Error> VDLCrashpadController::setMetricExtension(const VDLMetricExtension& extension) {
  const std::string bytes = extension.serialize();
  if (bytes.empty()) return crashError(VDLCrashReportingErrorNoData, "The metric extension has no data.");
  if (bytes.size() > kVDLMaxMetricExtensionSize) {
    return crashError(VDLCrashReportingErrorTooLarge, "The metric extension is larger than 5120 bytes.");
  }
  switch (QEMCrashAnnotations::setBinary(kMetricExtensionAnnotation, bytes)) {
    case QEMCrashAnnotations::SetResult::Stored:
      return std::nullopt;
    case QEMCrashAnnotations::SetResult::LockTimeout:
      return crashError(VDLCrashReportingErrorLockTimeout, "The crash annotation lock was not obtained in time.");
    default:
      return crashError(VDLCrashReportingErrorStorage, "The crash annotation could not be stored.");
  }
}

void VDLCrashpadController::setUploadConsent(bool consent) {
  queue_->async([self = shared_from_this(), consent] { self->uploadConsent_ = consent; });
}
