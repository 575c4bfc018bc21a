#pragma once

// The host's performance tracer as the kit uses it: named periods that run
// until stopped, and sections (synchronous or asynchronous) inside them,
// each open until ended; periods and sections take annotations.
// Threading: any thread.
// Ownership: the process-wide table keeps one tracer per name for the life
// of the process; periods and sections belong to whoever started them.
// Until the host's tracer is linked in, the table makes tracers that record
// nothing.

#include <memory>
#include <optional>
#include <string>

class BOJTraceSection {
 public:
  virtual ~BOJTraceSection() = default;
  virtual void end() = 0;
  virtual void annotateBool(bool value, const std::string& key) = 0;
};

class BOJTracePeriod {
 public:
  virtual ~BOJTracePeriod() = default;
  virtual void stop() = 0;
  virtual void annotateBool(bool value, const std::string& key) = 0;
  virtual void annotateString(const std::optional<std::string>& value, const std::string& key) = 0;
};

class BOJTracer {
 public:
  virtual ~BOJTracer() = default;
  virtual std::shared_ptr<BOJTracePeriod> startTracePeriod(const std::string& name) = 0;
  virtual std::shared_ptr<BOJTraceSection> beginSection(const std::string& name, int level) = 0;
  virtual std::shared_ptr<BOJTraceSection> beginAsyncSection(const std::string& name, int level) = 0;
};

// The process-wide tracer of that name, made on first use.
std::shared_ptr<BOJTracer> BOJTracerNamed(const std::string& name);
