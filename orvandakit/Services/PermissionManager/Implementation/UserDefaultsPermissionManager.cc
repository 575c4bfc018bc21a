#include "orvandakit/Services/PermissionManager/Implementation/UserDefaultsPermissionManager.h"

#include "app/Logging/FrontEnd/LogMessage.h"
#include "orvandakit/Common/Localization/LocalizedString.h"
#include "orvandakit/Common/Log/OrvandaLog.h"

namespace {

using Kind = UserDefaultsPermissionManager::Kind;

Kind KindOf(PermissionResourceType resource) {
  return resource == PermissionResourceType::camera ? Kind::camera : Kind::microphone;
}

std::string TitleFor(Kind kind) {
  switch (kind) {
    case Kind::camera:
      return orvandakit::localizedString("Permissions_cameraPrompt", "Allow Vosk to use your camera?");
    case Kind::microphone:
      return orvandakit::localizedString("Permissions_microphonePrompt", "Allow Vosk to use your microphone?");
    case Kind::notifications:
      return orvandakit::localizedString("Permissions_notificationsPrompt", "Allow Vosk to send you notifications?");
  }
  return "";
}

}  // namespace

const char* PermissionStatusKey(Kind kind) {
  switch (kind) {
    case Kind::camera:
      return "PermissionStatus.camera";
    case Kind::microphone:
      return "PermissionStatus.microphone";
    case Kind::notifications:
      return "PermissionStatus.notifications";
  }
  return "";
}

UserDefaultsPermissionManager::UserDefaultsPermissionManager(platform::storage::UserDefaults::Ptr defaults,
                                                             AskUser askUser)
    : defaults_(std::move(defaults)), askUser_(std::move(askUser)) {}

int64_t UserDefaultsPermissionManager::status(Kind kind) const {
  const auto stored = defaults_ ? defaults_->integerForKey(PermissionStatusKey(kind)) : std::nullopt;
  // A damaged value counts as not determined: the user is asked again.
  if (!stored || *stored < 0 || *stored > PermissionAuthorizationStatusAuthorized) {
    return PermissionAuthorizationStatusNotDetermined;
  }
  return *stored;
}

int64_t UserDefaultsPermissionManager::authorizationStatus(PermissionResourceType resource) const {
  return status(KindOf(resource));
}

int64_t UserDefaultsPermissionManager::notificationAuthorizationStatus() const { return status(Kind::notifications); }

void UserDefaultsPermissionManager::requestAccess(PermissionResourceType resource, bool, Completion completion) {
  request(KindOf(resource), std::move(completion));
}

void UserDefaultsPermissionManager::requestNotificationAuthorizationIfNeeded() {
  request(Kind::notifications, nullptr);
}

void UserDefaultsPermissionManager::request(Kind kind, Completion completion) {
  const int64_t current = status(kind);
  if (current != PermissionAuthorizationStatusNotDetermined || !askUser_) {
    if (completion) completion(current);
    return;
  }
  {
    std::lock_guard lock(mutex_);
    auto& waiting = waiting_[kind];
    waiting.push_back(std::move(completion));
    // One alert answers every request made while it is up.
    if (waiting.size() > 1) return;
  }
  askUser_(kind, TitleFor(kind), orvandakit::localizedString("Permissions_allow", "Allow"),
           orvandakit::localizedString("Permissions_dontAllow", "Don't allow"), [this, kind](std::optional<bool> allowed) {
             int64_t answer = PermissionAuthorizationStatusNotDetermined;
             if (allowed) {
               answer = *allowed ? PermissionAuthorizationStatusAuthorized : PermissionAuthorizationStatusDenied;
               if (defaults_) defaults_->setInteger(PermissionStatusKey(kind), answer);
             }
             std::vector<Completion> waiting;
             {
               std::lock_guard lock(mutex_);
               waiting.swap(waiting_[kind]);
             }
             for (auto& completion : waiting) {
               if (completion) completion(answer);
             }
           });
}

int UserDefaultsPermissionManager::applyPresets(const std::string& presets) {
  int stored = 0;
  size_t start = 0;
  while (start < presets.size()) {
    size_t comma = presets.find(',', start);
    if (comma == std::string::npos) comma = presets.size();
    const std::string item = presets.substr(start, comma - start);
    start = comma + 1;
    const size_t eq = item.find('=');
    const std::string name = item.substr(0, eq);
    const std::string value = eq == std::string::npos ? "" : item.substr(eq + 1);
    std::optional<Kind> kind;
    if (name == "camera") kind = Kind::camera;
    if (name == "microphone") kind = Kind::microphone;
    if (name == "notifications") kind = Kind::notifications;
    if (!kind || value.size() != 1 || value[0] < '0' || value[0] > '3') {
      orvandakit::Log::error([&] {
        return LogMessage{"PermissionManager: preset skipped: ",
                          LogValue(item, DataClassification::serverKnownUserData)};
      });
      continue;
    }
    if (defaults_ && defaults_->setInteger(PermissionStatusKey(*kind), value[0] - '0')) ++stored;
  }
  return stored;
}
