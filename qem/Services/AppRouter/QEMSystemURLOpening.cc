#include "qem/Services/AppRouter/QEMSystemURLOpening.h"

#include "platform/dispatch/DispatchQueue.h"

namespace {

class QEMPlatformSystemURLOpening : public QEMSystemURLOpening {
 public:
  bool canOpenURL(const platform::app::URL&) override { return false; }

  void openURL(const platform::app::URL& url, const platform::app::Dictionary& options,
               std::function<void(bool)> completion) override {
    if (auto* application = platform::app::Application::shared()) {
      application->openURL(url, options, std::move(completion));
      return;
    }
    if (completion) {
      platform::dispatch::DispatchQueue::main()->async([completion = std::move(completion)] { completion(false); });
    }
  }
};

}  // namespace

std::shared_ptr<QEMSystemURLOpening> QEMSystemURLOpening::platformOpener() {
  static const auto opener = std::make_shared<QEMPlatformSystemURLOpening>();
  return opener;
}
