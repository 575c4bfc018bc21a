#pragma once

// Test helpers of the host services: log capture and a registry built from
// one bindings function.

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

#include "app/Logging/EUKLogMultiplexer.h"
#include "app/Logging/EUKLogTestSupport.h"
#include "app/ServiceRegistry/SRLBindingsModule.h"
#include "app/ServiceRegistry/SRLRegistry.h"

namespace qem_host_test {

// Records every log line written while it lives.
class LogCapture {
 public:
  LogCapture() : logger_(std::make_shared<RecordingSyncLogger>()) {
    EUKLogMultiplexer::sharedInstance()->addSyncLogger(logger_);
  }
  ~LogCapture() { EUKLogMultiplexer::sharedInstance()->removeSyncLogger(logger_); }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  // Lines at |level| whose text contains |text|.
  size_t count(uint64_t level, const std::string& text) const {
    auto messages = logger_->messages();
    return std::count_if(messages.begin(), messages.end(), [&](const auto& m) {
      return m->level() == level && m->formattedString() && m->formattedString()->find(text) != std::string::npos;
    });
  }
  // Fault lines carrying the host log metadata.
  size_t hostFaults(const std::string& text) const {
    auto messages = logger_->messages();
    return std::count_if(messages.begin(), messages.end(), [&](const auto& m) {
      return m->level() == 4 && m->formattedString() && m->formattedString()->find(text) != std::string::npos &&
             m->logMetadata() && m->logMetadata()->component() == std::string("com.zintra.qem");
    });
  }

 private:
  std::shared_ptr<RecordingSyncLogger> logger_;
};

// A fresh registry with the bindings that |addBindings| adds.
inline std::shared_ptr<SRLRegistry> makeRegistry(const std::function<void(SRLBindingsModuleBuilder&)>& addBindings) {
  SRLBindingsModuleBuilder builder;
  addBindings(builder);
  auto registry = SRLRegistry::create();
  registry->internalRegisterBindings({builder.build()});
  return registry;
}

template <typename API>
std::shared_ptr<API> lookup(const std::shared_ptr<SRLRegistry>& registry, const SRLScopeTagSet& tags = {}) {
  return std::static_pointer_cast<API>(registry->internalService(&SRLAPIRecord<API>, tags));
}

template <typename API>
std::shared_ptr<API> optionalLookup(const std::shared_ptr<SRLRegistry>& registry, const SRLScopeTagSet& tags = {}) {
  return std::static_pointer_cast<API>(registry->internalOptionalService(&SRLAPIRecord<API>, tags));
}

}  // namespace qem_host_test
