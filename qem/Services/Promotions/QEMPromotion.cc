#include "qem/Services/Promotions/QEMPromotion.h"

#include <map>
#include <mutex>

#include "app/Logging/EUKLog.h"
#include "app/ServiceRegistry/SRLServiceLookup.h"
#include "platform/app/Application.h"
#include "qem/Libraries/Logging/QEMLogMetadata.h"
#include "qem/Services/Promotions/QEMPromotionPermissions.h"

namespace {

// The texts of the host's string tables this module reads.
std::string localizedString(const std::string& key, const std::string& table) {
  static const std::map<std::pair<std::string, std::string>, std::string> strings = {
      {{"QEMCommon", "QEMCommonDismiss"}, "Dismiss"},
      {{"QEMPromotionUIService", "QEMPromotionUIActionSettings"}, "Settings"},
  };
  auto it = strings.find({table, key});
  return it == strings.end() ? key : it->second;
}

std::mutex& kindsMutex() {
  static auto* mutex = new std::mutex;
  return *mutex;
}
std::map<std::string, QEMPromotionID::Factory>& kinds() {
  static auto* table = new std::map<std::string, QEMPromotionID::Factory>{
      {QEMPromotionID::kClassName, [] { return std::make_shared<QEMPromotionID>(); }}};
  return *table;
}

}  // namespace

std::shared_ptr<QEMPromotion> QEMPromotionID::createPromotion() const {
  EUK_LOG_WITH_METADATA(EUKLogLevelFault, QEMLogMetadata(), "You must override createPromotion in a subclass");
  return std::make_shared<QEMPromotion>(weak_from_this().lock(), "Promotion", nullptr, std::nullopt, std::nullopt,
                                        std::vector<std::shared_ptr<QEMPromotionAction>>{QEMPromotionAction::dismiss()});
}

void QEMPromotionID::registerKind(const std::string& className, Factory factory) {
  std::lock_guard lock(kindsMutex());
  kinds()[className] = std::move(factory);
}

std::shared_ptr<QEMPromotionID> QEMPromotionID::makeKind(const std::string& className) {
  Factory factory;
  {
    std::lock_guard lock(kindsMutex());
    auto it = kinds().find(className);
    if (it == kinds().end()) return nullptr;
    factory = it->second;
  }
  return factory ? factory() : nullptr;
}

std::shared_ptr<QEMPromotionAction> QEMPromotionAction::dismiss() {
  return std::make_shared<QEMPromotionAction>(localizedString("QEMCommonDismiss", "QEMCommon"), nullptr);
}

std::shared_ptr<QEMPromotionAction> QEMPromotionAction::openSettingsWithURL(std::optional<platform::app::URL> url) {
  return std::make_shared<QEMPromotionAction>(
      localizedString("QEMPromotionUIActionSettings", "QEMPromotionUIService"), [url] {
        if (!url) return;
        if (auto* application = platform::app::Application::shared()) application->openURL(*url, {}, nullptr);
      });
}

std::shared_ptr<QEMPromotionAction> QEMPromotionAction::requestPermissions(uint64_t permissions, std::string title) {
  return std::make_shared<QEMPromotionAction>(std::move(title), [permissions] {
    if (permissions & 1) {
      if (auto service = SRLOptionalService<QEMCameraPermissionService>()) {
        service->requestCameraPermissionWithPrompt(std::make_shared<QEMNoPermissionsPrompt>("QEMPromotionCameraPermissions"));
      }
    }
    if (permissions & 2) {
      if (auto service = SRLOptionalService<QEMContactsPermissionService>()) {
        service->requestContactsPermissionWithPrompt(
            std::make_shared<QEMNoPermissionsPrompt>("QEMPromotionContactsPermissions"));
      }
    }
    if (permissions & 4) {
      if (auto service = SRLOptionalService<QEMMicrophonePermissionService>()) {
        service->requestMicrophonePermissionWithPrompt(std::make_shared<QEMNoPermissionsPrompt>("QEMPromotionMicPermissions"));
      }
    }
    if (permissions & 8) {
      if (auto service = SRLOptionalService<QEMPhotosPermissionService>()) {
        service->requestPhotosPermissionWithPrompt(std::make_shared<QEMNoPermissionsPrompt>("QEMPromotionPhotosPermissions"));
      }
    }
  });
}

QEMPromotion::QEMPromotion(QEMPromotionIDRef promotionID, std::optional<std::string> title,
                           platform::ui::Image::Ptr icon, std::optional<std::string> subtitle,
                           std::optional<std::string> details, std::vector<std::shared_ptr<QEMPromotionAction>> actions)
    : promotionID_(std::move(promotionID)),
      icon_(std::move(icon)),
      subtitle_(std::move(subtitle)),
      details_(std::move(details)),
      actions_(std::move(actions)) {
  if (!title || title->empty()) {
    EUK_LOG_WITH_METADATA(EUKLogLevelFault, QEMLogMetadata(), "Title cannot be empty!");
  } else {
    title_ = std::move(*title);
  }
  std::erase(actions_, nullptr);
  if (actions_.empty()) {
    EUK_LOG_WITH_METADATA(EUKLogLevelFault, QEMLogMetadata(), "Actions cannot be empty!");
    actions_.push_back(QEMPromotionAction::dismiss());
  }
}
