#include "metrics/Vandle/Collectible/Crash/VDLBreakpadControllerProxy.h"

#include <cmath>
#include <system_error>

#include "app/Logging/EUKLog.h"
#include "platform/dispatch/Clock.h"
#include "platform/storage/UserDefaults.h"
#include "qem/Services/CrashReport/ZintraBreakpadController.h"

namespace fs = std::filesystem;
using platform::dispatch::DispatchQueue;
using platform::dispatch::QoS;
using Date = VDLBreakpadControllerProxy::Date;

namespace {

constexpr const char* kClassName = "VDLBreakpadControllerProxy";

#define VDL_LOG(format, ...) EUK_LOG_FAULT(format __VA_OPT__(, ) __VA_ARGS__)

// Dates are kept to the microsecond, so that a date persisted as seconds
// since 1970 reads back equal to the file date it came from.
Date truncateToMicroseconds(std::chrono::system_clock::time_point date) {
  return std::chrono::time_point_cast<std::chrono::microseconds>(date);
}

double secondsSince1970(Date date) {
  return static_cast<double>(
             std::chrono::duration_cast<std::chrono::microseconds>(date.time_since_epoch()).count()) /
         1e6;
}

Date dateFromSecondsSince1970(double seconds) {
  return Date(std::chrono::microseconds(std::llround(seconds * 1e6)));
}

std::optional<Date> modificationDate(const fs::directory_entry& entry) {
  std::error_code ec;
  const auto written = entry.last_write_time(ec);
  if (ec) return std::nullopt;
  return truncateToMicroseconds(std::chrono::file_clock::to_sys(written));
}

platform::storage::UserDefaults::Ptr crashSuite() {
  return platform::storage::UserDefaults::suite(VDLBreakpadControllerProxy::kSuiteName);
}

class ZintraRealController : public VDLBreakpadRealController {
 public:
  explicit ZintraRealController(std::shared_ptr<ZintraBreakpadController> controller)
      : controller_(std::move(controller)) {}
  void start(bool onMainThread) override { controller_->start(onMainThread); }
  bool isStarted() const override { return controller_->isStarted(); }
  void setUploadingEnabled(bool enabled) override { controller_->setUploadingEnabled(enabled); }
  void addUploadParameter(const std::string& value, const std::string& key) override {
    controller_->addUploadParameter(value, key);
  }
  void removeUploadParameter(const std::string& key) override { controller_->removeUploadParameter(key); }
  std::map<std::string, std::string> uploadParameters() const override { return controller_->uploadParameters(); }
  fs::path minidumpLocation() const override { return controller_->settings().folder; }

 private:
  const std::shared_ptr<ZintraBreakpadController> controller_;
};

}  // namespace

std::shared_ptr<VDLBreakpadRealController> VDLBreakpadRealControllerFor(
    std::shared_ptr<ZintraBreakpadController> controller) {
  if (!controller) return nullptr;
  return std::make_shared<ZintraRealController>(std::move(controller));
}

// --- Pending report blocks ---

std::shared_ptr<VDLBreakpadControllerProxyPendingReportBlock> VDLBreakpadControllerProxyPendingReportBlock::initWithQueue(
    platform::dispatch::QueuePtr queue, VDLBreakpadCrashCountReportBlock reportBlock) {
  if (!queue) {
    VDL_LOG("%@ requires a dispatch queue.", "VDLBreakpadControllerProxyPendingReportBlock");
    return nullptr;
  }
  if (!reportBlock) {
    VDL_LOG("%@ requires a report block.", "VDLBreakpadControllerProxyPendingReportBlock");
    return nullptr;
  }
  return std::make_shared<VDLBreakpadControllerProxyPendingReportBlock>(std::move(queue), std::move(reportBlock));
}

// --- The proxy ---

struct VDLBreakpadControllerProxy::CountProgress {
  fs::directory_iterator iterator;
  uint64_t count = 0;
  std::optional<Date> newestDate;
  std::optional<Date> priorDate;
  Date nowDate;
};

std::shared_ptr<VDLBreakpadControllerProxy> VDLBreakpadControllerProxy::init() {
  auto real = ZintraBreakpadController::sharedInstance();
  if (!real) {
    VDL_LOG("%@ couldn't acquire ZintraBreakpadController.", kClassName);
    return nullptr;
  }
  return initWithController(VDLBreakpadRealControllerFor(std::move(real)));
}

std::shared_ptr<VDLBreakpadControllerProxy> VDLBreakpadControllerProxy::initWithController(
    std::shared_ptr<VDLBreakpadRealController> realController) {
  if (!realController) {
    VDL_LOG("%@ couldn't acquire ZintraBreakpadController.", kClassName);
    return nullptr;
  }
  return std::make_shared<VDLBreakpadControllerProxy>(std::move(realController));
}

VDLBreakpadControllerProxy::VDLBreakpadControllerProxy(std::shared_ptr<VDLBreakpadRealController> realController)
    : realBreakpadController_(std::move(realController)), reportBlockQueue_(DispatchQueue::createSerial(kQueueLabel)) {}

bool VDLBreakpadControllerProxy::isStarted() const { return realBreakpadController_->isStarted(); }

void VDLBreakpadControllerProxy::addUploadParameter(const std::string& value, const std::string& key) {
  realBreakpadController_->addUploadParameter(value, key);
}

void VDLBreakpadControllerProxy::removeUploadParameter(const std::string& key) {
  realBreakpadController_->removeUploadParameter(key);
}

std::map<std::string, std::string> VDLBreakpadControllerProxy::uploadParameters() const {
  return realBreakpadController_->uploadParameters();
}

void VDLBreakpadControllerProxy::markCountUnavailableLocked(bool wasImmediateCount) {
  countComplete_ = true;
  crashCountValid_ = false;
  crashCount_ = 0;
  crashCountDate_.reset();
  crashCountReported_ = false;
  wasImmediateCount_ = wasImmediateCount;
  countCondition_.notify_all();
}

void VDLBreakpadControllerProxy::start(bool onMainThread) {
  bool countWanted = false;
  {
    std::lock_guard lock(mutex_);
    if (!proxyStarted_) {
      proxyStarted_ = true;
      if (realBreakpadController_->isStarted()) {
        markCountUnavailableLocked(true);
        VDL_LOG("%@ cannot be started after [[ZintraBreakpadController sharedInstance] start:].", kClassName);
      } else {
        countWanted = true;
      }
    }
  }
  realBreakpadController_->start(onMainThread);
  if (countWanted) {
    if (realBreakpadController_->isStarted()) {
      startCounting(false);
    } else {
      // Breakpad did not start, so no count will come: waiters must not
      // wait for ever.
      std::lock_guard lock(mutex_);
      if (!countComplete_) markCountUnavailableLocked(false);
    }
  }
  handlePendingReportBlocks();
}

void VDLBreakpadControllerProxy::setUploadingEnabled(bool enabled) {
  bool immediateCountWanted = false;
  {
    std::lock_guard lock(mutex_);
    if (proxyStarted_) {
      immediateCountWanted = !countComplete_;
    } else {
      markCountUnavailableLocked(true);
      VDL_LOG("%@ cannot enable uploads without being started.", kClassName);
    }
  }
  if (immediateCountWanted && realBreakpadController_->isStarted()) startCounting(true);
  realBreakpadController_->setUploadingEnabled(enabled);
  handlePendingReportBlocks();
}

void VDLBreakpadControllerProxy::startCounting(bool immediateCount) {
  const fs::path dumpPath = realBreakpadController_->minidumpLocation();
  if (dumpPath.empty()) {
    VDL_LOG("%@ cannot start counting crashes, bad dump directory.", kClassName);
    {
      std::lock_guard lock(mutex_);
      if (!countComplete_) markCountUnavailableLocked(immediateCount);
    }
    handlePendingReportBlocks();
    return;
  }
  if (immediateCount) {
    countCrashesInDumpPath(dumpPath, true);
    return;
  }
  DispatchQueue::global(QoS::Utility)->async(
      [self = shared_from_this(), dumpPath] { self->countCrashesInDumpPath(dumpPath, false); });
}

void VDLBreakpadControllerProxy::countCrashesInDumpPath(const fs::path& dumpPath, bool immediateCount) {
  {
    std::lock_guard lock(mutex_);
    if (countComplete_) return;
  }
  std::optional<Date> priorDate;
  const uint64_t priorCount = persistedCrashCount(priorDate);
  const Date now = truncateToMicroseconds(platform::dispatch::clock().wallNow());

  if (priorDate && *priorDate > now) {
    // The clock went back: start again from now.
    bool stored = false;
    {
      std::lock_guard lock(mutex_);
      if (!countComplete_) {
        crashCount_ = 0;
        crashCountDate_ = now;
        persistCrashCount(0, now);
        countComplete_ = true;
        crashCountValid_ = true;
        crashCountReported_ = false;
        wasImmediateCount_ = immediateCount;
        countCondition_.notify_all();
        stored = true;
      }
    }
    if (stored) handlePendingReportBlocks();
    return;
  }

  if (immediateCount) {
    immediateCountInDumpPath(dumpPath, priorCount, priorDate, now);
    return;
  }
  auto progress = std::make_shared<CountProgress>();
  std::error_code ec;
  progress->iterator = fs::directory_iterator(dumpPath, ec);
  progress->count = priorCount;
  progress->priorDate = priorDate;
  progress->nowDate = now;
  lowPriorityCountStep(std::move(progress));
}

namespace {

// Adds |entry| to the running count when it is a report newer than the
// prior count's date.
void countEntry(const fs::directory_entry& entry, const std::optional<Date>& priorDate, uint64_t& count,
                std::optional<Date>& newestDate) {
  if (!VDLBreakpadControllerProxy::fileNameIsBreakpadConfig(entry.path().filename().string())) return;
  const auto date = modificationDate(entry);
  if (!date) return;
  if (priorDate && !(*date > *priorDate)) return;
  ++count;
  if (!newestDate || *date > *newestDate) newestDate = *date;
}

Date finalCountDate(const std::optional<Date>& priorDate, const std::optional<Date>& newestDate, Date now) {
  if (priorDate && newestDate) return std::max(*priorDate, *newestDate);
  if (priorDate) return *priorDate;
  if (newestDate) return *newestDate;
  return now;
}

}  // namespace

void VDLBreakpadControllerProxy::immediateCountInDumpPath(const fs::path& dumpPath, uint64_t priorCount,
                                                          std::optional<Date> priorDate, Date nowDate) {
  uint64_t count = priorCount;
  std::optional<Date> newestDate;
  std::error_code ec;
  for (fs::directory_iterator it(dumpPath, ec), end; !ec && it != end; it.increment(ec)) {
    countEntry(*it, priorDate, count, newestDate);
  }
  finishCounting(count, finalCountDate(priorDate, newestDate, nowDate), true);
}

void VDLBreakpadControllerProxy::lowPriorityCountStep(std::shared_ptr<CountProgress> progress) {
  {
    std::lock_guard lock(mutex_);
    // An immediate count won meanwhile.
    if (countComplete_) return;
  }
  std::error_code ec;
  const fs::directory_iterator end;
  size_t looked = 0;
  while (progress->iterator != end && looked < kLowPriorityBatchSize) {
    countEntry(*progress->iterator, progress->priorDate, progress->count, progress->newestDate);
    ++looked;
    progress->iterator.increment(ec);
    if (ec) progress->iterator = end;
  }
  if (progress->iterator != end) {
    DispatchQueue::global(QoS::Utility)->async(
        [self = shared_from_this(), progress] { self->lowPriorityCountStep(progress); });
    return;
  }
  finishCounting(progress->count, finalCountDate(progress->priorDate, progress->newestDate, progress->nowDate), false);
}

void VDLBreakpadControllerProxy::finishCounting(uint64_t count, Date countDate, bool wasImmediateCount) {
  bool stored = false;
  {
    std::lock_guard lock(mutex_);
    if (!countComplete_) {
      crashCount_ = count;
      crashCountDate_ = countDate;
      countComplete_ = true;
      crashCountValid_ = true;
      crashCountReported_ = false;
      wasImmediateCount_ = wasImmediateCount;
      persistCrashCount(count, countDate);
      countCondition_.notify_all();
      stored = true;
    }
  }
  if (stored) handlePendingReportBlocks();
}

void VDLBreakpadControllerProxy::reportCrashCountCompleteOnQueue(platform::dispatch::QueuePtr queue,
                                                                 VDLBreakpadCrashCountReportBlock reportBlock) {
  if (!queue) {
    VDL_LOG("%@ requires a queue to callback for count report blocks.", kClassName);
    return;
  }
  if (!reportBlock) {
    VDL_LOG("%@ requires a block to callback for count report blocks.", kClassName);
    return;
  }
  auto pending = VDLBreakpadControllerProxyPendingReportBlock::initWithQueue(std::move(queue), std::move(reportBlock));
  {
    std::lock_guard lock(mutex_);
    pendingReportBlocks_.push_back(std::move(pending));
  }
  handlePendingReportBlocks();
}

void VDLBreakpadControllerProxy::handlePendingReportBlocks() {
  std::vector<std::shared_ptr<VDLBreakpadControllerProxyPendingReportBlock>> taken;
  bool valid = false;
  {
    std::lock_guard lock(mutex_);
    if (!countComplete_) return;
    taken.swap(pendingReportBlocks_);
    valid = crashCountValid_;
  }
  // An unavailable count drops the blocks without calling them.
  if (!valid) return;
  for (auto& pending : taken) {
    reportBlockQueue_->async([self = shared_from_this(), pending] {
      uint64_t count = 0;
      {
        std::lock_guard lock(self->mutex_);
        count = self->crashCount_;
      }
      bool consumed = false;
      pending->queue()->sync([&] { consumed = pending->reportBlock()(count); });
      if (!consumed) return;
      std::lock_guard lock(self->mutex_);
      if (self->crashCountReported_) return;
      self->crashCountReported_ = true;
      self->crashCount_ = 0;
      self->persistCrashCount(0, self->crashCountDate_);
    });
  }
}

uint64_t VDLBreakpadControllerProxy::persistedCrashCount(std::optional<Date>& upToDate) const {
  upToDate.reset();
  auto suite = crashSuite();
  if (!suite) return 0;
  const auto record = suite->dictionaryForKey(kCrashDataKey);
  if (!record) return 0;
  const auto count = record->find(kCrashCountKey);
  const auto date = record->find(kCrashCountDateKey);
  if (count == record->end() || date == record->end()) return 0;
  const auto countValue = count->second.asInteger();
  auto dateValue = date->second.asReal();
  if (!dateValue) {
    if (auto whole = date->second.asInteger()) dateValue = static_cast<double>(*whole);
  }
  if (!countValue || *countValue < 0 || !dateValue || !std::isfinite(*dateValue)) return 0;
  upToDate = dateFromSecondsSince1970(*dateValue);
  return static_cast<uint64_t>(*countValue);
}

void VDLBreakpadControllerProxy::persistCrashCount(uint64_t count, std::optional<Date> countDate) const {
  auto suite = crashSuite();
  if (!suite) return;
  platform::storage::PropertyDictionary record;
  record[kCrashCountKey] = platform::storage::PropertyValue(static_cast<long long>(count));
  if (countDate) record[kCrashCountDateKey] = platform::storage::PropertyValue(secondsSince1970(*countDate));
  suite->setDictionary(kCrashDataKey, std::move(record));
  suite->synchronize();
}

void VDLBreakpadControllerProxy::resetCrashCountPersistence() {
  if (auto suite = crashSuite()) {
    suite->removeObjectForKey(kCrashDataKey);
    suite->synchronize();
  }
}

bool VDLBreakpadControllerProxy::fileNameIsBreakpadConfig(const std::string& fileName) {
  return fileName.starts_with("Config-");
}

bool VDLBreakpadControllerProxy::isCrashCountValid() const {
  std::unique_lock lock(mutex_);
  countCondition_.wait(lock, [&] { return countComplete_; });
  return crashCountValid_;
}

uint64_t VDLBreakpadControllerProxy::crashCount() const {
  std::unique_lock lock(mutex_);
  countCondition_.wait(lock, [&] { return countComplete_; });
  return crashCount_;
}

std::optional<Date> VDLBreakpadControllerProxy::crashCountDate() const {
  std::unique_lock lock(mutex_);
  countCondition_.wait(lock, [&] { return countComplete_; });
  return crashCountDate_;
}

bool VDLBreakpadControllerProxy::wasImmediateCount() const {
  std::unique_lock lock(mutex_);
  countCondition_.wait(lock, [&] { return countComplete_; });
  return wasImmediateCount_;
}

bool VDLBreakpadControllerProxy::isProxyStarted() const {
  std::lock_guard lock(mutex_);
  return proxyStarted_;
}

bool VDLBreakpadControllerProxy::crashCountReported() const {
  std::lock_guard lock(mutex_);
  return crashCountReported_;
}

// --- The shared controller ---

namespace {

std::mutex& sharedProxyMutex() {
  static auto* mutex = new std::mutex;
  return *mutex;
}

std::shared_ptr<VDLBreakpadControllerProxy>& sharedProxy() {
  static auto* proxy = new std::shared_ptr<VDLBreakpadControllerProxy>;
  return *proxy;
}

}  // namespace

std::shared_ptr<VDLBreakpadControllerProxy> VDLBreakpadController::sharedInstance() {
  std::lock_guard lock(sharedProxyMutex());
  auto& proxy = sharedProxy();
  if (!proxy) proxy = VDLBreakpadControllerProxy::init();
  return proxy;
}

void VDLBreakpadController::setSharedInstanceForTesting(std::shared_ptr<VDLBreakpadControllerProxy> proxy) {
  std::lock_guard lock(sharedProxyMutex());
  sharedProxy() = std::move(proxy);
}
