#pragma once

// The permission manager until the device prompts exist: statuses kept in
// user defaults; a request while a status is not determined shows an alert
// ("Allow", "Don't allow") and stores 3 or 2. Notifications likewise.

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "orvandakit/Services/PermissionManager/API/PermissionManager.h"
#include "platform/storage/UserDefaults.h"

// The user-defaults key of the presets: "microphone=3,camera=2"; each named
// status is stored when the run starts (a headless run never waits on a
// prompt).
inline constexpr const char* kPermissionPresetsSettingKey = "PermissionPresets";

class UserDefaultsPermissionManager final : public PermissionManager {
 public:
  enum class Kind { camera, microphone, notifications };
  // Shows the alert; |answer| runs once with whether "Allow" was chosen, or
  // with nothing when no alert could be shown (the status stays not
  // determined).
  using AskUser =
      std::function<void(Kind kind, const std::string& title, const std::string& allowTitle,
                         const std::string& denyTitle, std::function<void(std::optional<bool> allowed)> answer)>;

  UserDefaultsPermissionManager(platform::storage::UserDefaults::Ptr defaults, AskUser askUser);

  int64_t authorizationStatus(PermissionResourceType resource) const override;
  void requestAccess(PermissionResourceType resource, bool showsSettingsPrompt, Completion completion) override;
  void requestNotificationAuthorizationIfNeeded() override;
  int64_t notificationAuthorizationStatus() const;

  // Stores each status that |presets| names; unknown names and values
  // outside 0-3 are skipped with a log line. Answers how many were stored.
  int applyPresets(const std::string& presets);

 private:
  int64_t status(Kind kind) const;
  void request(Kind kind, Completion completion);

  const platform::storage::UserDefaults::Ptr defaults_;
  const AskUser askUser_;
  std::mutex mutex_;
  // Requests waiting for the alert on screen, by kind.
  std::map<Kind, std::vector<Completion>> waiting_;
};

const char* PermissionStatusKey(UserDefaultsPermissionManager::Kind kind);
