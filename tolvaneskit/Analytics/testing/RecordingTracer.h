#pragma once

// A tracer back end that records every call as one line of text:
//   "start <period>", "stop <period>", "begin <section>",
//   "beginAsync <section>", "end <section>",
//   "annotate <name> <key>=<value>" (booleans as YES/NO, a null string as nil).
// Any thread.

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "tolvaneskit/Analytics/Tracing/BOJTracer.h"

class RecordingTracer : public BOJTracer, public std::enable_shared_from_this<RecordingTracer> {
 public:
  std::shared_ptr<BOJTracePeriod> startTracePeriod(const std::string& name) override {
    record("start " + name);
    return std::make_shared<Item>(shared_from_this(), name);
  }
  std::shared_ptr<BOJTraceSection> beginSection(const std::string& name, int level) override {
    record("begin " + name);
    return std::make_shared<Item>(shared_from_this(), name);
  }
  std::shared_ptr<BOJTraceSection> beginAsyncSection(const std::string& name, int level) override {
    record("beginAsync " + name);
    return std::make_shared<Item>(shared_from_this(), name);
  }

  void record(std::string line) {
    std::lock_guard<std::mutex> lock(mutex_);
    lines_.push_back(std::move(line));
  }
  // The lines so far; clears them.
  std::vector<std::string> take() {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<std::string> out;
    out.swap(lines_);
    return out;
  }

 private:
  class Item : public BOJTracePeriod, public BOJTraceSection {
   public:
    Item(std::shared_ptr<RecordingTracer> owner, std::string name) : owner_(std::move(owner)), name_(std::move(name)) {}
    void stop() override { owner_->record("stop " + name_); }
    void end() override { owner_->record("end " + name_); }
    void annotateBool(bool value, const std::string& key) override {
      owner_->record("annotate " + name_ + " " + key + "=" + (value ? "YES" : "NO"));
    }
    void annotateString(const std::optional<std::string>& value, const std::string& key) override {
      owner_->record("annotate " + name_ + " " + key + "=" + value.value_or("nil"));
    }

   private:
    std::shared_ptr<RecordingTracer> owner_;
    std::string name_;
  };

  std::mutex mutex_;
  std::vector<std::string> lines_;
};
