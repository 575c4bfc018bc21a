#include "qem/Services/AppStateManager/QEMPlatformApplicationState.h"

#include <atomic>
#include <vector>

#include "platform/app/Application.h"
#include "platform/storage/NotificationCenter.h"
#include "qem/Services/AppStateManager/QEMAppStateManager.h"

namespace {

class QEMNotifiedPlatformApplicationState : public QEMPlatformApplicationStateSource {
 public:
  QEMNotifiedPlatformApplicationState() {
    auto& center = platform::storage::NotificationCenter::defaultCenter();
    const std::pair<const char*, int64_t> transitions[] = {
        {kQEMApplicationDidFinishLaunchingNotification, QEMPlatformApplicationStateInactive},
        {kQEMApplicationDidBecomeActiveNotification, QEMPlatformApplicationStateActive},
        {kQEMApplicationWillResignActiveNotification, QEMPlatformApplicationStateInactive},
        {platform::storage::kApplicationDidEnterBackgroundNotification, QEMPlatformApplicationStateBackground},
        {platform::storage::kApplicationWillEnterForegroundNotification, QEMPlatformApplicationStateBackground},
    };
    for (const auto& [name, state] : transitions) {
      const int64_t next = state;
      tokens_.push_back(center.addObserver(name, nullptr, nullptr, [this, next](const auto&) { state_ = next; }));
    }
  }

  bool hasSharedApplication() const override { return platform::app::Application::shared() != nullptr; }
  int64_t applicationState() const override { return state_.load(); }

 private:
  std::atomic<int64_t> state_{QEMPlatformApplicationStateInactive};
  std::vector<platform::storage::NotificationObserverToken> tokens_;
};

}  // namespace

std::shared_ptr<QEMPlatformApplicationStateSource> QEMDefaultPlatformApplicationStateSource() {
  // Kept for the process: its observers capture it.
  static auto* source = new std::shared_ptr<QEMPlatformApplicationStateSource>(
      std::make_shared<QEMNotifiedPlatformApplicationState>());
  return *source;
}
