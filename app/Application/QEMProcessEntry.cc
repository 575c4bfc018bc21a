#include "app/Application/QEMProcessEntry.h"

#include <atomic>

#include "app/Application/QEMAppDelegate.h"
#include "app/Application/QEMApplication.h"
#include "app/Dispatch/QEMDispatch.h"
#include "app/ServiceRegistry/SRLServiceLookup.h"
#include "flags/QEMDeviceStable.h"
#include "metrics/QEMCrashReportStartUpService.h"
#include "metrics/VDLCoreManager.h"
#include "metrics/VDLLaunchMarks.h"
#include "qem/QEMBreakpadHelper.h"
#include "qem/QEMHostServices.h"
#include "qem/QEMMediaTime.h"
#include "qem/QEMTracer.h"

// The start-up trace opens the "Start" period in this build.
inline constexpr bool kQEMStartTracePeriod = true;

namespace {
std::atomic<bool> gMainTracesStarted{false};
// -1 unset, 0 helper, 1 start-up service.
std::atomic<int> gCrashSetUpOverride{-1};
}  // namespace

void QEMSetCrashSetUpOverride(std::optional<bool> useCrashReportStartUpService) {
  gCrashSetUpOverride.store(useCrashReportStartUpService ? (*useCrashReportStartUpService ? 1 : 0) : -1);
}

bool QEMMainTracesStarted() { return gMainTracesStarted.load(); }
void QEMResetMainTracesStartedForTesting() { gMainTracesStarted.store(false); }

void QEMSetUpCrashHandling() {
  bool useCrashReportStartUpService = false;
  if (const int forced = gCrashSetUpOverride.load(); forced >= 0) {
    useCrashReportStartUpService = forced == 1;
  } else {
    auto deviceStable = SRLService<QEMDeviceStable>();
    useCrashReportStartUpService = deviceStable && deviceStable->CrashpadMigrationFeature__enabled();
  }
  auto& coreManager = VDLCoreManager::sharedInstance();
  // In both branches the continuous collectible of the crash system not in
  // use is left out, after handlers are installed and before reports move.
  if (useCrashReportStartUpService) {
    auto service = SRLOptionalService<QEMCrashReportStartUpService>();
    if (service) service->setUpCrashHandlers();
    coreManager.denylistDefaultCollectibleSetupwithClass(kVDLCrashContinuousCollectibleClassName);
    if (service) service->startProcessingAndUploading();
  } else {
    auto& helper = QEMBreakpadHelper::sharedHelper();
    helper.registerCrashHandlers();
    coreManager.denylistDefaultCollectibleSetupwithClass(kVDLCrashpadCrashContinuousCollectibleClassName);
    helper.startUploading();
  }
}

void QEMBeginStartupTraces() {
  const double now = QEMCurrentMediaTime();
  const double sinceMainEntry = now - QEMRecordMainEntryTime();
  auto tracer = QEMTracer::tracerWithName(kQEMPerformanceMonitoringTracer);
  std::shared_ptr<QEMTracePeriod> period;
  if (kQEMStartTracePeriod) {
    // The period begins at main entry, so its delta is never positive.
    period = tracer->startTracePeriodWithName("Start", -sinceMainEntry);
  }
  tracer->instantWithName("QEMPerformanceMonitoringStartMainTraces", 0);
  if (period) period->annotateDouble(sinceMainEntry, "enterMainToFirstTraceDelay");

  auto mainQueue = QEMDispatch::hostInstance()->mainQueue();
  mainQueue->async([tracer, mainQueue] {
    tracer->instantWithName("QEMPerformanceMonitoringStartMainTraces async", 0);
    mainQueue->async([tracer] {
      tracer->instantWithName("QEMPerformanceMonitoringStartMainTraces double async", 0);
      gMainTracesStarted.store(true);
    });
  });
}

int QEMProcessEntryWithMainLoop(int argc, char** argv, const QEMMainLoopRunner& runMainLoop) {
  VDLLaunchMarks::recordProcessStart();
  QEMRecordMainEntryTime();

  QEMSetUpCrashHandling();

  // Creating the service sets up the debug log writers.
  (void)SRLService<QEMDebugLoggingService>();

  if (auto crossPlatform = SRLOptionalService<QEMCrossPlatformService>()) crossPlatform->didEnterMain();

  QEMBeginStartupTraces();

  if (auto vandle = SRLService<QEMVandleService>()) vandle->start();

  return runMainLoop(
      argc, argv, [] { return std::make_shared<QEMApplication>(); },
      [] { return std::make_shared<QEMAppDelegate>(); });
}

int QEMProcessEntry(int argc, char** argv) {
  return QEMProcessEntryWithMainLoop(argc, argv, platform::app::ApplicationMain);
}
