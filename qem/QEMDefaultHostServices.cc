#include "qem/QEMDefaultHostServices.h"

#include "app/Logging/EUKLog.h"
#include "app/Logging/EUKLogFilters.h"
#include "app/Logging/Host/CLIClientLogger.h"
#include "app/Logging/EUKLogMultiplexer.h"
#include "app/Logging/EUKOSLogLogger.h"
#include "app/Logging/EUKZEBBridges.h"
#include "app/Logging/QEMGlobalLogFilter.h"
#include "app/ServiceRegistry/SRLBindingsModule.h"

using platform::app::Application;
using platform::app::Dictionary;

bool QEMMinimalAppDelegateService::willFinishLaunchingWithOptions(Application&, const Dictionary&) {
  EUK_LOG_DEBUG("QEMAppDelegateService: will finish launching");
  return true;
}

bool QEMMinimalAppDelegateService::didFinishLaunchingWithOptions(Application&, const Dictionary&) {
  EUK_LOG_INFO("QEMAppDelegateService: did finish launching");
  return true;
}

void QEMMinimalAppDelegateService::applicationDidBecomeActive(Application&) {
  EUK_LOG_INFO("QEMAppDelegateService: did become active");
}

void QEMMinimalAppDelegateService::applicationWillResignActive(Application&) {
  EUK_LOG_DEBUG("QEMAppDelegateService: will resign active");
}

void QEMMinimalAppDelegateService::applicationDidEnterBackground(Application&) {
  EUK_LOG_DEBUG("QEMAppDelegateService: did enter background");
}

void QEMMinimalAppDelegateService::applicationWillTerminate(Application&) {
  EUK_LOG_INFO("QEMAppDelegateService: will terminate");
}

std::shared_ptr<platform::app::Window> QEMMinimalAppDelegateService::window() const {
  std::lock_guard lock(mutex_);
  return window_;
}

void QEMMinimalAppDelegateService::setWindow(std::shared_ptr<platform::app::Window> window) {
  std::lock_guard lock(mutex_);
  window_ = std::move(window);
}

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
  builder.bind<QEMAppDelegateService, QEMMinimalAppDelegateService>();
  builder.bind<QEMApplicationService, QEMMinimalApplicationService>();
  builder.bind<QEMAppRouterService, QEMMinimalAppRouterService>();
  builder.bind<QEMVandleService, QEMVandleServiceImpl>();
  builder.bind<QEMDebugLoggingService, QEMDebugLoggingServiceImpl>();
  builder.declareUnbound<QEMCrossPlatformService>();
}
