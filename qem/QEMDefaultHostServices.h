#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/ServiceRegistry/SRLBindings.h"
#include "qem/QEMHostServices.h"

class SRLBindingsModuleBuilder;

// The host's own services that no other host service provides: the metrics
// service and the debug logging. The app delegate, application and router
// services are bound with the host spine and the routers.

class QEMVandleServiceImpl : public QEMVandleService {
 public:
  void start() override { started_.store(true); }
  bool started() const { return started_.load(); }

 private:
  std::atomic<bool> started_{false};
};

// Options of the debug logging, given by the host's configuration function.
struct QEMDebugLoggingOptions {
  // Messages below this level are dropped for every logger (1 debug .. 4 fault).
  uint64_t minimumLevel = 2;
  bool consoleLoggingEnabled = true;
  // Name the client error logger reports; empty: no client error logger.
  std::string applicationName = "Orvanda";
};

class EUKLogFilter;
class EUKSyncLogger;
class EUKAsyncLogger;

// Creating it sets up the debug logging: reroutes the older logging package
// into the multiplexer, adds the global level filter, the console logger and
// the client error logger (errors and faults, log source 327).
class QEMDebugLoggingServiceImpl : public QEMDebugLoggingService {
 public:
  explicit QEMDebugLoggingServiceImpl(const QEMDebugLoggingOptions& options);
  ~QEMDebugLoggingServiceImpl() override;
  void removeLoggers() override;

 private:
  std::mutex mutex_;
  std::shared_ptr<EUKLogFilter> globalFilter_;
  std::vector<std::shared_ptr<EUKSyncLogger>> syncLoggers_;
  std::vector<std::shared_ptr<EUKAsyncLogger>> asyncLoggers_;
};

SRL_IMPLEMENTATION(QEMVandleServiceImpl, SRLScopeTypeApplication, SRLLifetimeMemoized, QEMVandleService) {
  return std::make_shared<QEMVandleServiceImpl>();
}
SRL_CONFIGURED_IMPLEMENTATION(QEMDebugLoggingServiceImpl, QEMDebugLoggingOptions, false, SRLScopeTypeApplication,
                              SRLLifetimeMemoized, QEMDebugLoggingService) {
  auto options = context.configuration();
  return std::make_shared<QEMDebugLoggingServiceImpl>(options ? *options : QEMDebugLoggingOptions{});
}

// Adds the host services above to a bindings module; the cross-platform
// service is declared without an implementation.
void QEMAddHostBindings(SRLBindingsModuleBuilder& builder);
