#include "app/Application/Join/QEMScreenStandIns.h"

#include <memory>

#include "app/Logging/EUKLog.h"
#include "app/ServiceRegistry/SRLBindings.h"
#include "app/ServiceRegistry/SRLBindingsModule.h"
#include "orvandakit/Services/VideoCallProvider/Neighbours.h"

namespace {

using namespace video_call_provider_deps;

class HeadlessInCallScreen final : public VideoCallViewController {
 public:
  void callDidLeave(const std::shared_ptr<const CallLeftEvent>&) override {}
  void willPresentAgain() override {}
};

class InCallScreenStandIn final : public VideoCallViewControllerFactory {
 public:
  VideoCallViewControllerRef makeVideoCallViewController(const CallContextRef&) override {
    return std::make_shared<HeadlessInCallScreen>();
  }
};

class PreJoinScreenStandIn final : public GreenRoomViewControllerFactory {
 public:
  platform::ui::ViewController::Ptr makeGreenRoomViewController(const CallContextRef&) override {
    return std::make_shared<platform::ui::ViewController>();
  }
};

class AlertStandIn final : public AlertUIService {
 public:
  platform::ui::ViewController::Ptr makeConfirmationAlert(Confirmation confirmation) override {
    // Nobody can answer a headless alert: it is shown as a log line only.
    EUK_LOG_INFO("Alert: %@", confirmation.message);
    return std::make_shared<platform::ui::ViewController>();
  }
};

}  // namespace

SRL_IMPLEMENTATION(InCallScreenStandIn, SRLScopeTypeAccount, SRLLifetimeMemoized, VideoCallViewControllerFactory) {
  return std::make_shared<InCallScreenStandIn>();
}
SRL_IMPLEMENTATION(PreJoinScreenStandIn, SRLScopeTypeAccount, SRLLifetimeMemoized, GreenRoomViewControllerFactory) {
  return std::make_shared<PreJoinScreenStandIn>();
}
SRL_IMPLEMENTATION(AlertStandIn, SRLScopeTypeApplication, SRLLifetimeMemoized, AlertUIService) {
  return std::make_shared<AlertStandIn>();
}

void QEMAddScreenStandInBindings(SRLBindingsModuleBuilder& builder) {
  builder.bind<VideoCallViewControllerFactory, InCallScreenStandIn>();
  builder.bind<GreenRoomViewControllerFactory, PreJoinScreenStandIn>();
  builder.bind<AlertUIService, AlertStandIn>();
}
