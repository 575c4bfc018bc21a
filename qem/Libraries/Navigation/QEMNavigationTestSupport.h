#pragma once

// Test helpers for code that drives navigation stacks through the queue.

#include <memory>
#include <string>
#include <vector>

#include "platform/dispatch/DispatchQueue.h"
#include "platform/dispatch/MainRunLoop.h"
#include "platform/ui/ViewController.h"
#include "qem/Libraries/Navigation/QEMNavigationOperation.h"

// A plain screen with a name for assertions.
class QEMTestScreen : public platform::ui::ViewController {
 public:
  explicit QEMTestScreen(std::string name = {}) : name_(std::move(name)) {}
  static std::shared_ptr<QEMTestScreen> make(std::string name = {}) {
    return std::make_shared<QEMTestScreen>(std::move(name));
  }
  const char* typeName() const override { return "QEMTestScreen"; }
  const std::string& name() const { return name_; }

 private:
  std::string name_;
};

// A work that never reports its end, and records where it ran.
class QEMStuckTestWork : public QEMNavigationOperationWork {
 public:
  void performWork(const std::shared_ptr<QEMNavigationStackAdapter>&, const OIVNavigationOptions&,
                   CompletionCallback) override {
    ++runs;
    ranOnMainThread = platform::dispatch::isMainThread();
  }
  int runs = 0;
  bool ranOnMainThread = false;
};

// Options (animated as asked) whose completion appends |label| to |log|.
inline OIVNavigationOptions::Ptr QEMTestOptions(std::vector<std::string>& log, std::string label,
                                                bool animated = true) {
  auto builder = OIVNavigationOptions::builder();
  builder->setAnimated(animated);
  builder->setCompletionBlock([&log, label] { log.push_back(label); });
  return builder->build();
}
