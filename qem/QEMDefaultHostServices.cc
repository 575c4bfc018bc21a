#include "qem/QEMDefaultHostServices.h"

#include "app/Logging/EUKLog.h"
#include "app/Logging/EUKLogFilters.h"
#include "app/Logging/Host/CLIClientLogger.h"
#include "app/Logging/EUKLogMultiplexer.h"
#include "app/Logging/EUKOSLogLogger.h"
#include "app/Logging/EUKZEBBridges.h"
#include "app/Logging/QEMGlobalLogFilter.h"
#include "app/ServiceRegistry/SRLBindingsModule.h"

QEMDebugLoggingServiceImpl::QEMDebugLoggingServiceImpl(const QEMDebugLoggingOptions& options) {
  auto multiplexer = EUKLogMultiplexer::sharedInstance();
  EUKRerouteToolkitLogger();
  globalFilter_ = std::make_shared<QEMGlobalLogFilter>(options.minimumLevel);
  multiplexer->addLogFilter(globalFilter_);
  if (options.consoleLoggingEnabled) {
    syncLoggers_.push_back(std::make_shared<EUKOSLogLogger>(nullptr, false));
  }
  for (auto& logger : syncLoggers_) multiplexer->addSyncLogger(logger);
  if (auto clientLogger = CLIClientLogger::create(
          options.applicationName.empty() ? std::nullopt : std::optional<std::string>(options.applicationName),
          std::make_shared<EUKLogMinimumLevelFilter>(EUKLogLevelError))) {
    asyncLoggers_.push_back(clientLogger);
  }
  for (auto& logger : asyncLoggers_) multiplexer->addAsyncLogger(logger);
}

QEMDebugLoggingServiceImpl::~QEMDebugLoggingServiceImpl() { removeLoggers(); }

void QEMDebugLoggingServiceImpl::removeLoggers() {
  std::lock_guard lock(mutex_);
  auto multiplexer = EUKLogMultiplexer::sharedInstance();
  if (globalFilter_) multiplexer->removeLogFilter(globalFilter_);
  globalFilter_ = nullptr;
  for (auto& logger : syncLoggers_) multiplexer->removeSyncLogger(logger);
  syncLoggers_.clear();
  for (auto& logger : asyncLoggers_) multiplexer->removeAsyncLogger(logger);
  asyncLoggers_.clear();
}

void QEMAddHostBindings(SRLBindingsModuleBuilder& builder) {
  builder.bind<QEMVandleService, QEMVandleServiceImpl>();
  builder.bind<QEMDebugLoggingService, QEMDebugLoggingServiceImpl>();
  builder.declareUnbound<QEMCrossPlatformService>();
}
