#include "qem/Services/CrashReport/ZintraBreakpadController.h"

#include <stdlib.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <fstream>
#include <system_error>
#include <vector>

#include "app/Logging/EUKLog.h"
#include "platform/storage/DataRoot.h"
#include "qem/Libraries/Logging/QEMLogMetadata.h"
#include "qem/Services/CrashReport/QEMCrashAnnotations.h"
#include "qem/Services/CrashReport/QEMCrashReport.h"
#include "qem/Services/CrashReport/QEMCrashReportUploader.h"
#include "qem/Services/CrashReport/QEMCrashSignalHandler.h"
#include "qem/Services/CrashReport/QEMCrashUploadEndpoint.h"

namespace fs = std::filesystem;

namespace {

std::mutex& sharedMutex() {
  static auto* mutex = new std::mutex;
  return *mutex;
}
std::optional<ZintraBreakpadControllerSettings>& sharedSettings() {
  static auto* settings = new std::optional<ZintraBreakpadControllerSettings>;
  return *settings;
}
std::shared_ptr<ZintraBreakpadController>& sharedController() {
  static auto* controller = new std::shared_ptr<ZintraBreakpadController>;
  return *controller;
}

std::string readSmallFile(const fs::path& file, size_t limit) {
  std::ifstream in(file, std::ios::binary);
  std::string text(limit, '\0');
  in.read(text.data(), static_cast<std::streamsize>(limit));
  text.resize(static_cast<size_t>(in.gcount()));
  return text;
}

// The report a Config file names: "report: <name>.dmp".
std::optional<std::string> reportNameFromConfig(const std::string& text) {
  constexpr std::string_view kPrefix = "report: ";
  if (!text.starts_with(kPrefix)) return std::nullopt;
  std::string name = text.substr(kPrefix.size(), text.find('\n') - kPrefix.size());
  if (!platform::storage::isPlainFileName(name) || !name.ends_with(ZintraBreakpadController::kDumpSuffix)) {
    return std::nullopt;
  }
  return name;
}

// A server report id usable as a file name: letters, digits, '-' and '_',
// at most 64 characters.
std::optional<std::string> safeReportName(const std::string& reportID) {
  if (reportID.empty() || reportID.size() > 64) return std::nullopt;
  for (char c : reportID) {
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_')) {
      return std::nullopt;
    }
  }
  return reportID;
}

std::vector<fs::path> pendingConfigs(const fs::path& folder) {
  std::vector<fs::path> configs;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    if (entry.path().filename().string().starts_with(ZintraBreakpadController::kConfigPrefix)) {
      configs.push_back(entry.path());
    }
  }
  std::sort(configs.begin(), configs.end());
  return configs;
}

void removeQuietly(const fs::path& file) {
  std::error_code ec;
  fs::remove(file, ec);
}

}  // namespace

ZintraBreakpadControllerSettings ZintraBreakpadControllerSettings::defaults() {
  ZintraBreakpadControllerSettings settings;
  const char* location = ::getenv("BreakpadMinidumpLocation");
  settings.folder = location && *location ? fs::path(location) : platform::storage::userCachesDirectory() / "Breakpad";
  settings.uploadURL = QEMCrashUploadEndpointSetting();
  if (const char* interval = ::getenv("BreakpadReportInterval")) {
    int64_t seconds = 0;
    const char* end = interval + strlen(interval);
    if (std::from_chars(interval, end, seconds).ec == std::errc() && seconds >= 0) {
      settings.reportInterval = std::chrono::seconds(seconds);
    }
  }
  return settings;
}

std::shared_ptr<ZintraBreakpadController> ZintraBreakpadController::sharedInstance() {
  std::lock_guard lock(sharedMutex());
  auto& controller = sharedController();
  if (!controller) controller = create(sharedSettings().value_or(ZintraBreakpadControllerSettings::defaults()));
  return controller;
}

void ZintraBreakpadController::setSharedSettings(ZintraBreakpadControllerSettings settings) {
  std::lock_guard lock(sharedMutex());
  sharedSettings() = std::move(settings);
}

std::shared_ptr<ZintraBreakpadController> ZintraBreakpadController::create(ZintraBreakpadControllerSettings settings) {
  return std::shared_ptr<ZintraBreakpadController>(new ZintraBreakpadController(std::move(settings)));
}

ZintraBreakpadController::ZintraBreakpadController(ZintraBreakpadControllerSettings settings)
    : settings_(std::move(settings)),
      queue_(platform::dispatch::DispatchQueue::create(
          "ZintraBreakpadController",
          platform::dispatch::QueueAttributes::serial(platform::dispatch::QoS::Utility))) {}

void ZintraBreakpadController::start(bool) {
  if (auto error = QEMCrashSignalHandler::install({settings_.folder, kDumpSuffix, std::string(kConfigPrefix)})) {
    EUK_LOG_WITH_METADATA(EUKLogLevelError, QEMLogMetadata(), "Cannot start crash handling: %@",
                          error->description());
    return;
  }
  started_.store(true);
}

void ZintraBreakpadController::addUploadParameter(const std::string& value, const std::string& key) {
  {
    std::lock_guard lock(mutex_);
    parameters_[key] = value;
  }
  if (QEMCrashAnnotations::setText(key, value) != QEMCrashAnnotations::SetResult::Stored) {
    EUK_LOG_WITH_METADATA(EUKLogLevelError, QEMLogMetadata(), "Upload parameter %@ is not kept for crashes.", key);
  }
}

void ZintraBreakpadController::removeUploadParameter(const std::string& key) {
  {
    std::lock_guard lock(mutex_);
    parameters_.erase(key);
  }
  QEMCrashAnnotations::remove(key);
}

std::map<std::string, std::string> ZintraBreakpadController::uploadParameters() const {
  std::lock_guard lock(mutex_);
  return parameters_;
}

void ZintraBreakpadController::setUploadCallback(UploadCallback callback) {
  std::lock_guard lock(mutex_);
  callback_ = std::move(callback);
}

void ZintraBreakpadController::setUploadingEnabled(bool enabled) {
  uploadingEnabled_.store(enabled);
  if (enabled) uploadPendingReports();
}

void ZintraBreakpadController::uploadPendingReports(std::function<void()> done) {
  queue_->async([self = shared_from_this(), done = std::move(done)] {
    self->uploadPassOnQueue();
    if (done) done();
  });
}

void ZintraBreakpadController::uploadPassOnQueue() {
  if (!uploadingEnabled_.load()) return;
  if (!settings_.uploadURL) {
    EUK_LOG_WITH_METADATA(EUKLogLevelInfo, QEMLogMetadata(), "No crash upload endpoint is set; reports stay on disk.");
    return;
  }
  for (const fs::path& config : pendingConfigs(settings_.folder)) {
    if (!uploadOneOnQueue(config)) break;
  }
  scheduleNextPassIfPending();
}

bool ZintraBreakpadController::uploadOneOnQueue(const fs::path& config) {
  const auto reportName = reportNameFromConfig(readSmallFile(config, 4096));
  const fs::path dump = reportName ? settings_.folder / *reportName : fs::path();
  std::string contents = reportName ? readSmallFile(dump, QEMCrashReport::kMaxFileSize + 1) : std::string();
  std::string parseError = "The report's config names no report.";
  auto report = reportName ? QEMCrashReport::parse(contents, &parseError) : std::nullopt;
  if (!report) {
    // An unreadable report can never be sent; it must not block the others.
    EUK_LOG_WITH_METADATA(EUKLogLevelError, QEMLogMetadata(), "Dropping crash report %@: %@",
                          config.filename().string(), parseError);
    removeQuietly(config);
    if (reportName) removeQuietly(dump);
    return true;
  }

  QEMCrashUploadRequest request;
  request.endpoint = *settings_.uploadURL;
  request.parameters = uploadParameters();
  for (const auto& [key, value] : report->annotations) request.parameters[key] = value;
  request.fileName = *reportName;
  request.fileContents = std::move(contents);
  const QEMCrashUploadResult result = QEMUploadCrashReport(request);

  UploadCallback callback;
  {
    std::lock_guard lock(mutex_);
    callback = callback_;
  }
  if (result.error) {
    if (callback) callback(std::nullopt, result.error);
    return false;
  }
  // The uploaded dump takes the server's id as its name.
  removeQuietly(config);
  std::string newName = safeReportName(*result.reportID).value_or(report->reportID) + kDumpSuffix;
  std::error_code ec;
  if (fs::exists(settings_.folder / newName, ec)) newName = report->reportID + "-uploaded" + kDumpSuffix;
  fs::rename(dump, settings_.folder / newName, ec);
  if (callback) callback(result.reportID, std::nullopt);
  return true;
}

void ZintraBreakpadController::scheduleNextPassIfPending() {
  if (!uploadingEnabled_.load() || pendingConfigs(settings_.folder).empty()) return;
  if (nextPassScheduled_.exchange(true)) return;
  std::weak_ptr<ZintraBreakpadController> weak = weak_from_this();
  queue_->after(settings_.reportInterval, [weak] {
    auto self = weak.lock();
    if (!self) return;
    self->nextPassScheduled_.store(false);
    self->uploadPassOnQueue();
  });
}
