#include "qem/Services/CrashReport/QEMBreakpadHelper.h"

#include <algorithm>
#include <set>
#include <system_error>

#include "app/Dispatch/QEMDispatch.h"
#include "app/Logging/EUKLog.h"
#include "app/Logging/Host/OIVMainBundle.h"
#include "app/PubSub/PHSBroadcast.h"
#include "qem/Libraries/Logging/QEMLogMetadata.h"
#include "qem/QEMMediaTime.h"
#include "qem/QEMTracer.h"
#include "qem/Services/CrashReport/QEMCrashSignalHandler.h"
#include "qem/Services/CrashReport/ZintraBreakpadController.h"

namespace fs = std::filesystem;
using platform::dispatch::Duration;

namespace {

constexpr int64_t kApplicationStateBackground = 3;

std::mutex& providerMutex() {
  static auto* mutex = new std::mutex;
  return *mutex;
}
std::function<int64_t()>& sharedStateProvider() {
  static auto* provider = new std::function<int64_t()>;
  return *provider;
}

// A traced section: a period of the tracer, annotated with its level and,
// when it ends, its duration.
std::shared_ptr<QEMTracePeriod> beginSection(QEMTracer& tracer, const std::string& name, int level) {
  auto period = tracer.startTracePeriodWithName(name, 0);
  period->annotateDouble(level, "level");
  return period;
}

void endSection(const std::shared_ptr<QEMTracePeriod>& period) {
  if (period) period->annotateDouble(QEMCurrentMediaTime() - period->startTime(), "duration");
}

struct ScopedSection {
  ScopedSection(QEMTracer& tracer, const std::string& name, int level) : period(beginSection(tracer, name, level)) {}
  ~ScopedSection() { endSection(period); }
  std::shared_ptr<QEMTracePeriod> period;
};

}  // namespace

void QEMBreakpadUploadCallback(const platform::storage::UserDefaults::Ptr& defaults,
                               const std::optional<std::string>& reportID, const std::optional<Error>& error) {
  if (reportID) {
    EUK_LOG_WITH_METADATA(EUKLogLevelInfo, QEMLogMetadata(), "Uploaded crash report callback with ID: %@", *reportID);
    if (defaults) defaults->setString(kQEMMostRecentUploadedCrashIDKey, *reportID);
  }
  if (error) {
    EUK_LOG_WITH_METADATA(EUKLogLevelInfo, QEMLogMetadata(), "Uploaded crash report callback with error: %@",
                          error->description());
  }
}

QEMBreakpadHelper::Dependencies QEMBreakpadHelper::Dependencies::defaults() {
  Dependencies deps;
  deps.controller = [] { return ZintraBreakpadController::sharedInstance(); };
  deps.userDefaults = platform::storage::UserDefaults::standard();
  deps.applicationState = [] {
    std::function<int64_t()> provider;
    {
      std::lock_guard lock(providerMutex());
      provider = sharedStateProvider();
    }
    return provider ? provider() : 0;
  };
  deps.breakpadFolder = ZintraBreakpadControllerSettings::defaults().folder;
  deps.bundleIdentifier = OIVMainBundle::current().bundleIdentifier;
  deps.mainQueue = QEMDispatch::hostInstance()->mainQueue();
  deps.backgroundQueue = QEMDispatch::hostInstance()->backgroundQueue();
  return deps;
}

QEMBreakpadHelper& QEMBreakpadHelper::sharedHelper() {
  // Kept for the process's life; the static holds the owning pointer itself.
  static std::shared_ptr<QEMBreakpadHelper>* helper = [] {
    auto deps = Dependencies::defaults();
    // An id of an earlier process says nothing about this one's uploads.
    if (deps.userDefaults) deps.userDefaults->removeObjectForKey(kQEMMostRecentUploadedCrashIDKey);
    return new std::shared_ptr<QEMBreakpadHelper>(create(std::move(deps)));
  }();
  return **helper;
}

void QEMBreakpadHelper::setApplicationStateProvider(std::function<int64_t()> provider) {
  std::lock_guard lock(providerMutex());
  sharedStateProvider() = std::move(provider);
}

std::shared_ptr<QEMBreakpadHelper> QEMBreakpadHelper::create(Dependencies dependencies) {
  return std::shared_ptr<QEMBreakpadHelper>(new QEMBreakpadHelper(std::move(dependencies)));
}

QEMBreakpadHelper::QEMBreakpadHelper(Dependencies dependencies)
    : deps_(std::move(dependencies)),
      previousLaunchCount_(deps_.userDefaults ? deps_.userDefaults->integerForKey(kQEMBreakpadCrashReportCountKey).value_or(0)
                                              : 0),
      tracer_(QEMTracer::tracerWithName("QEMBreakpadHelper")) {
  if (!deps_.mainQueue) deps_.mainQueue = platform::dispatch::DispatchQueue::main();
  if (!deps_.backgroundQueue) deps_.backgroundQueue = platform::dispatch::DispatchQueue::global(platform::dispatch::QoS::Background);
  breakpadLifecycleBroadcast_ = PHSBroadcast::createWithQueue(deps_.mainQueue);
}

void QEMBreakpadHelper::registerCrashHandlers() {
  ScopedSection section(*tracer_, "registerCrashHandlers", 3);
  if (auto controller = deps_.controller ? deps_.controller() : nullptr) controller->start(true);
  handlersRegistered_.store(true);
}

void QEMBreakpadHelper::startUploading() {
  ScopedSection section(*tracer_, "startUploading", 3);
  if (deps_.bundleIdentifier.empty()) {
    EUK_LOG_WITH_METADATA(EUKLogLevelFault, QEMLogMetadata(), "CFBundleIdentifier must always exist.");
  } else {
    setUploadParameter(deps_.bundleIdentifier, "appId");
  }
  std::optional<std::string> experiment =
      deps_.userDefaults ? deps_.userDefaults->stringForKey(kQEMModeExperimentStateForBreakpadKey) : std::nullopt;
  setUploadParameter(experiment.value_or("missing"), "QemExperiment");

  const int64_t count = crashReportsCount();
  {
    std::lock_guard lock(monitor_);
    initialDumpIDs_ = fetchDumpIDs();
  }
  if (deps_.userDefaults) {
    deps_.userDefaults->setInteger(kQEMBreakpadCrashReportCountKey, count);
    deps_.userDefaults->synchronize();
  }
  if (count <= 0) {
    EUK_LOG_WITH_METADATA(EUKLogLevelDebug, QEMLogMetadata(), "No crash Reports found.");
    notifyAppLifecycleBreakpadComplete();
  } else {
    EUK_LOG_WITH_METADATA(EUKLogLevelInfo, QEMLogMetadata(), "Uploading crash reports.");
    waitForCrashReportsToBeSent();
    // No new crash since the previous launch: nothing worth waiting for.
    if (previousLaunchCount_ == 0 || previousLaunchCount_ >= count) notifyAppLifecycleBreakpadComplete();
  }
  {
    std::lock_guard lock(monitor_);
    breakpadUploadTraceSection_ = beginSection(*tracer_, "IOS_BREAKPAD_UPLOAD", 0);
  }
  if (auto controller = deps_.controller ? deps_.controller() : nullptr) {
    controller->setUploadCallback([defaults = deps_.userDefaults](const std::optional<std::string>& reportID,
                                                                  const std::optional<Error>& error) {
      QEMBreakpadUploadCallback(defaults, reportID, error);
    });
    controller->setUploadingEnabled(true);
  }
  uploading_.store(true);
}

void QEMBreakpadHelper::setUploadParameter(const std::string& value, const std::string& key) {
  if (auto controller = deps_.controller ? deps_.controller() : nullptr) controller->addUploadParameter(value, key);
}

std::optional<std::string> QEMBreakpadHelper::mostRecentUploadedCrashID() const {
  return deps_.userDefaults ? deps_.userDefaults->stringForKey(kQEMMostRecentUploadedCrashIDKey) : std::nullopt;
}

void QEMBreakpadHelper::subscribeToBreakpadStatusWithChannel(std::shared_ptr<PHSChannel> channel) {
  breakpadLifecycleBroadcast_->addSubchannel(std::move(channel));
}

bool QEMBreakpadHelper::hasCrashReportsFromLastLaunch() { return sharedHelper().previousLaunchCount_ > 0; }

bool QEMBreakpadHelper::isStartUploadComplete() const {
  std::lock_guard lock(monitor_);
  return startUploadComplete_;
}

bool QEMBreakpadHelper::appStarted() const {
  std::lock_guard lock(monitor_);
  return appStarted_;
}

double QEMBreakpadHelper::secondsNow() const {
  return std::chrono::duration<double>(platform::dispatch::clock().now().time_since_epoch()).count();
}

void QEMBreakpadHelper::waitForCrashReportsToBeSent() {
  {
    std::lock_guard lock(monitor_);
    startTime_ = secondsNow();
  }
  pollForCrashReportsAfterDelay();
}

void QEMBreakpadHelper::pollForCrashReportsAfterDelay() {
  Duration delay;
  {
    std::lock_guard lock(monitor_);
    delay = appStarted_ ? kPollAfterStart : kPollBeforeStart;
  }
  std::weak_ptr<QEMBreakpadHelper> weak = weak_from_this();
  deps_.mainQueue->after(delay, [weak] {
    if (auto self = weak.lock()) self->pollForCrashReports();
  });
}

void QEMBreakpadHelper::pollForCrashReports() {
  std::lock_guard lock(monitor_);
  ScopedSection section(*tracer_, "pollForCrashReports", 1);
  const double elapsed = secondsNow() - startTime_;
  const bool background = deps_.applicationState && deps_.applicationState() == kApplicationStateBackground;
  const double startUpLimit = background ? kStartUpLimitBackground : kStartUpLimitForeground;
  if (!appStarted_ && elapsed > startUpLimit) {
    tracer_->instantWithName("startupTimeout", 1);
    notifyAppLifecycleBreakpadComplete();
  }
  const bool reportsPending = crashReportsCount() > 0;
  if (elapsed > kWaitLimit) {
    if (reportsPending) {
      tracer_->instantWithName("backgroundTimeoutUpload", 1);
      EUK_LOG_WITH_METADATA(EUKLogLevelError, QEMLogMetadata(), "Timeout waiting for crash reports to be uploaded.");
    } else {
      tracer_->instantWithName("backgroundTimeoutDumpFiles", 1);
      EUK_LOG_WITH_METADATA(EUKLogLevelError, QEMLogMetadata(), "Timeout waiting for dump files to be renamed.");
    }
    return;
  }
  if (reportsPending) {
    pollForCrashReportsAfterDelay();
    return;
  }
  const std::vector<std::string> current = fetchDumpIDs();
  const std::set<std::string> initial(initialDumpIDs_.begin(), initialDumpIDs_.end());
  const bool renamedDumpAppeared =
      std::any_of(current.begin(), current.end(), [&](const std::string& id) { return !initial.count(id); });
  if (renamedDumpAppeared) {
    initialDumpIDs_ = current;
    notifyAppLifecycleBreakpadComplete();
  } else {
    pollForCrashReportsAfterDelay();
  }
}

void QEMBreakpadHelper::notifyAppLifecycleBreakpadComplete() {
  {
    std::lock_guard lock(monitor_);
    startUploadComplete_ = true;
  }
  tracer_->instantWithName("notifyAppLifecycleBreakpadComplete", 3);
  std::weak_ptr<QEMBreakpadHelper> weak = weak_from_this();
  deps_.mainQueue->after(Duration::zero(), [weak] {
    if (auto self = weak.lock()) self->notifyAppLifecycleBreakpadCompleteAfterDelay();
  });
}

void QEMBreakpadHelper::closeUploadTraceSection() {
  std::shared_ptr<QEMTracePeriod> section;
  {
    std::lock_guard lock(monitor_);
    section = std::move(breakpadUploadTraceSection_);
  }
  endSection(section);
}

void QEMBreakpadHelper::notifyAppLifecycleBreakpadCompleteAfterDelay() {
  closeUploadTraceSection();
  EUK_LOG_WITH_METADATA(EUKLogLevelInfo, QEMLogMetadata(), "Breakpad startup completed.");
  tracer_->instantWithName("QEMBreakpadStatusComplete", 3);
  breakpadLifecycleBroadcast_->send(QEMBreakpadStatusEvent(QEMBreakpadStatusEvent::kStatusStartUpComplete));
  std::lock_guard lock(monitor_);
  appStarted_ = true;
}

void QEMBreakpadHelper::cleanupSubmittedReports(std::function<void()> done) {
  std::weak_ptr<QEMBreakpadHelper> weak = weak_from_this();
  deps_.backgroundQueue->async([weak, done = std::move(done)] {
    if (auto self = weak.lock()) {
      ScopedSection section(*self->tracer_, "cleanupSubmittedReports", 3);
      std::error_code ec;
      for (const auto& entry : fs::directory_iterator(self->deps_.breakpadFolder, ec)) {
        const std::string name = entry.path().filename().string();
        if (!name.ends_with(".dmp") || name.starts_with("Config-")) continue;
        // A dump whose config is still there has not been sent yet.
        const std::string id = entry.path().stem().string();
        if (fs::exists(self->deps_.breakpadFolder / ("Config-" + id), ec)) continue;
        fs::remove(self->deps_.breakpadFolder / name, ec);
      }
    }
    if (done) done();
  });
}

std::string QEMBreakpadHelper::uuidString() {
  // A version-4 UUID's 32 digits.
  std::string id = QEMCrashNewReportID();
  id[12] = '4';
  id[16] = "89ab"[std::stoi(id.substr(16, 1), nullptr, 16) & 3];
  return id;
}

int64_t QEMBreakpadHelper::crashReportsCount() const {
  int64_t count = 0;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(deps_.breakpadFolder, ec)) {
    if (entry.path().filename().string().starts_with("Config-")) ++count;
  }
  return count;
}

std::vector<std::string> QEMBreakpadHelper::fetchDumpIDs() const {
  std::vector<std::string> ids;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(deps_.breakpadFolder, ec)) {
    if (entry.path().extension() == ".dmp") ids.push_back(entry.path().stem().string());
  }
  std::sort(ids.begin(), ids.end());
  return ids;
}
