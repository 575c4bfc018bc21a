#include "tolvaneskit/Analytics/Tracing/BOJTracer.h"

#include <map>
#include <mutex>

namespace {

class BOJSilentTraceSection : public BOJTraceSection {
 public:
  void end() override {}
  void annotateBool(bool, const std::string&) override {}
};

class BOJSilentTracePeriod : public BOJTracePeriod {
 public:
  void stop() override {}
  void annotateBool(bool, const std::string&) override {}
  void annotateString(const std::optional<std::string>&, const std::string&) override {}
};

class BOJSilentTracer : public BOJTracer {
 public:
  std::shared_ptr<BOJTracePeriod> startTracePeriod(const std::string&) override {
    return std::make_shared<BOJSilentTracePeriod>();
  }
  std::shared_ptr<BOJTraceSection> beginSection(const std::string&, int) override {
    return std::make_shared<BOJSilentTraceSection>();
  }
  std::shared_ptr<BOJTraceSection> beginAsyncSection(const std::string&, int) override {
    return std::make_shared<BOJSilentTraceSection>();
  }
};

}  // namespace

std::shared_ptr<BOJTracer> BOJTracerNamed(const std::string& name) {
  static std::mutex mutex;
  static auto* tracers = new std::map<std::string, std::shared_ptr<BOJTracer>>();
  std::lock_guard<std::mutex> lock(mutex);
  std::shared_ptr<BOJTracer>& tracer = (*tracers)[name];
  if (!tracer) tracer = std::make_shared<BOJSilentTracer>();
  return tracer;
}
