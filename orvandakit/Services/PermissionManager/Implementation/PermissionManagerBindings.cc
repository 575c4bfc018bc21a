#include "orvandakit/Services/PermissionManager/Implementation/PermissionManagerBindings.h"

#include "app/ServiceRegistry/SRLBindings.h"
#include "app/ServiceRegistry/SRLBindingsModule.h"
#include "orvandakit/Common/Log/OrvandaLog.h"
#include "orvandakit/Services/PermissionManager/Implementation/UserDefaultsPermissionManager.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Window.h"

namespace {

struct PermissionManagerRunPresets {
  std::string presets;
};

platform::ui::ViewController::Ptr TopViewController() {
  auto window = platform::ui::Window::keyWindow();
  platform::ui::ViewController::Ptr current = window ? window->rootViewController() : nullptr;
  while (current) {
    auto presented = current->presentedViewController();
    if (!presented || presented->isBeingDismissed()) break;
    current = presented;
  }
  return current;
}

void AskWithAlert(UserDefaultsPermissionManager::Kind, const std::string& title, const std::string& allowTitle,
                  const std::string& denyTitle, std::function<void(std::optional<bool>)> answer) {
  auto top = TopViewController();
  if (!top) {
    orvandakit::Log::error("PermissionManager: no window to ask in; the permission stays undetermined.");
    answer(std::nullopt);
    return;
  }
  auto alert = platform::ui::AlertController::create(title, "");
  alert->addAction(platform::ui::AlertAction::create(denyTitle, platform::ui::AlertActionStyle::Cancel,
                                                     [answer](const auto&) { answer(false); }));
  alert->addAction(platform::ui::AlertAction::create(allowTitle, platform::ui::AlertActionStyle::Default,
                                                     [answer](const auto&) { answer(true); }));
  top->present(alert, true);
}

// The setting's presets when set, else the run's.
std::string PermissionPresetsToApply(const std::optional<std::string>& setting, const std::string& runPresets) {
  return setting && !setting->empty() ? *setting : runPresets;
}

}  // namespace

SRL_CONFIGURED_IMPLEMENTATION(UserDefaultsPermissionManager, PermissionManagerRunPresets, false,
                              SRLScopeTypeApplication, SRLLifetimeMemoized, PermissionManager) {
  auto defaults = platform::storage::UserDefaults::standard();
  auto manager = std::make_shared<UserDefaultsPermissionManager>(defaults, AskWithAlert);
  const auto runPresets = context.configuration();
  const std::string presets = PermissionPresetsToApply(
      defaults ? defaults->stringForKey(kPermissionPresetsSettingKey) : std::nullopt,
      runPresets ? runPresets->presets : "");
  if (!presets.empty()) manager->applyPresets(presets);
  return manager;
}

void TUOAddPermissionManagerBindings(SRLBindingsModuleBuilder& builder) {
  builder.bind<PermissionManager, UserDefaultsPermissionManager>();
}

void TUOAddPermissionManagerRunPresets(SRLBindingsModuleBuilder& builder, std::string runPresets) {
  builder.addConfiguration<UserDefaultsPermissionManager>([runPresets] {
    return std::make_shared<PermissionManagerRunPresets>(PermissionManagerRunPresets{runPresets});
  });
}
