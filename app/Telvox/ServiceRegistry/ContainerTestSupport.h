#pragma once

// Helpers for the service-container tests.

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "app/Async/Promise.h"
#include "app/Telvox/Common/StandardLogger.h"
#include "app/Telvox/ServiceRegistry/Activity.h"
#include "app/Telvox/ServiceRegistry/ServiceContainerQueues.h"

namespace telvox::testing {

// An activity whose teardown the test triggers.
class TestActivity : public Activity {
 public:
  std::shared_ptr<const NUJActivityID> id() const override { return id_; }
  Promise<Void> didTearDown() const override { return didTearDown_; }
  std::optional<int64_t> workflowID() const override { return 42; }

  void tearDown() { didTearDown_.resolve(); }
  void failTearDown() { didTearDown_.reject(Error("TestActivity", 1)); }

 private:
  std::shared_ptr<const NUJActivityID> id_ = std::make_shared<NUJActivityID>();
  Promise<Void> didTearDown_;
};

// A service that records where and in which order it was released.
class TrackedService {
 public:
  struct Journal {
    std::mutex lock;
    std::vector<std::string> released;
    std::atomic<int> releasedOffDeallocationQueue{0};
  };

  TrackedService(std::string name, std::shared_ptr<Journal> journal)
      : name_(std::move(name)), journal_(std::move(journal)) {}
  ~TrackedService() {
    if (!serviceDeallocationQueue()->isCurrent()) ++journal_->releasedOffDeallocationQueue;
    std::lock_guard guard(journal_->lock);
    journal_->released.push_back(name_);
  }
  const std::string& name() const { return name_; }

 private:
  std::string name_;
  std::shared_ptr<Journal> journal_;
};

// Collects the lines of the telephony logger for the lifetime of the object.
class CapturedLog : public LogWriter {
 public:
  static std::shared_ptr<CapturedLog> install() {
    auto log = std::make_shared<CapturedLog>();
    log->previous_ = StandardLogger::setSharedForTesting(
        std::make_shared<StandardLogger>(std::vector<std::shared_ptr<LogWriter>>{log}, LogLevel::Info));
    return log;
  }
  void uninstall() { StandardLogger::setSharedForTesting(previous_); }

  void write(LogLevel, std::string_view line) override {
    std::lock_guard guard(lock_);
    lines_.emplace_back(line);
  }
  std::vector<std::string> lines() {
    std::lock_guard guard(lock_);
    return lines_;
  }

 private:
  std::mutex lock_;
  std::vector<std::string> lines_;
  std::shared_ptr<StandardLogger> previous_;
};

}  // namespace telvox::testing
