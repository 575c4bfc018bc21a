#include <memory>
#include <vector>

#include "app/Application/QEMStartupBindings.h"
#include "app/ServiceRegistry/SRLServiceLookup.h"
#include "platform/app/ApplicationNotifications.h"
#include "platform/dispatch/DispatchQueue.h"
#include "qem/Services/AppStateManager/QEMAppStateManager.h"
#include "qem/Services/CrashReport/QEMBreakpadHelper.h"
#include "qem/Services/CrashReport/VDLCrashMetricsManager.h"
#include "qem/Services/Host/TabBarNavigation/QEMTabBarNeighbours.h"

namespace {

int64_t currentApplicationState() {
  auto manager = SRLOptionalService<QEMAppStateManager>();
  return manager ? manager->applicationState() : QEMApplicationStateUnknown;
}

// Lifecycle observations that live as long as the process.
std::vector<platform::storage::NotificationObserverToken>& observations() {
  static auto* tokens = new std::vector<platform::storage::NotificationObserverToken>();
  return *tokens;
}

}  // namespace

void QEMInstallStartupHooks() {
  QEMRunAccountsStartupTasks();
  QEMSetBreakpadUploadParameterSetter([](const std::string& value, const std::string& key) {
    QEMBreakpadHelper::sharedHelper().setUploadParameter(value, key);
  });
  QEMBreakpadHelper::setApplicationStateProvider(currentApplicationState);

  // The crash metrics start once launching is done (after the crash set-up
  // has left out the collectible of the crash system not in use) and follow
  // the application state from then on.
  auto& center = platform::storage::NotificationCenter::defaultCenter();
  auto main = platform::dispatch::DispatchQueue::main();
  observations().push_back(center.addObserver(platform::app::kApplicationDidFinishLaunchingNotification, nullptr,
                                              nullptr, [](const platform::storage::Notification&) {
                                                auto metrics = VDLCrashMetricsManager::sharedInstance();
                                                metrics->setApplicationState(currentApplicationState());
                                                metrics->setUpCrashContinuousCollectible();
                                              }));
  for (const char* name : {platform::app::kApplicationDidBecomeActiveNotification,
                           platform::app::kApplicationWillResignActiveNotification,
                           platform::app::kApplicationDidEnterBackgroundNotification,
                           platform::app::kApplicationWillEnterForegroundNotification}) {
    // Queued: the state manager observes the same notification and must have
    // seen it first.
    observations().push_back(center.addObserver(name, nullptr, main, [](const platform::storage::Notification&) {
      VDLCrashMetricsManager::sharedInstance()->setApplicationState(currentApplicationState());
    }));
  }
}
