#include "voskkit/CallSettings/WDFCallSettingsHelper.h"

#include "app/Logging/EUKLog.h"
#include "protos/wire/zintra/rtc/meetings/v1/meeting_resources.pb.h"
#include "voskkit/Meeting/WDFImpressionReporter.h"

namespace {

namespace v1 = zintra::rtc::meetings::v1;
using CallSettings = v1::MeetingSpace_CallInfo_CallSettings;
using StoredSettings = v1::MeetingSpace_Settings;

const char* WDFCallSettingsOnOff(bool on) { return on ? "ON" : "OFF"; }

std::vector<std::string> WDFCallSettingsMask(const std::string& field, bool persisted) {
  // The stored-settings path comes first.
  if (persisted) return {"settings." + field, "call_info.settings." + field};
  return {"call_info.settings." + field};
}

// The change was never sent: the caller hears of it, but there is no
// answer to log or report.
bool WDFCallSettingsIsMissingSpace(const std::optional<Error>& error) {
  return error && error->is(kWDFMeetingSpaceIDMissingErrorDomain, -1);
}

}  // namespace

// One boolean setting: where it lives in both messages, its mask name, its
// impressions and its log lines.
struct WDFCallSettingsHelper::LockSetting {
  const char* field;
  void (CallSettings::*setCall)(bool);
  bool (CallSettings::*getCall)() const;
  // Null: never stored (the audio and video locks).
  void (StoredSettings::*setStored)(bool);
  int32_t onSuccess, onFailure, offSuccess, offFailure;
  void (*logSuccess)(const char* onOff);
  void (*logFailure)(const Error& error);
};

WDFCallSettingsHelper::WDFCallSettingsHelper(std::shared_ptr<WDFSpaceCollection> spaceCollection,
                                             std::shared_ptr<WDFImpressionReporter> impressionReporter)
    : spaceCollection_(std::move(spaceCollection)), impressionReporter_(std::move(impressionReporter)) {}

void WDFCallSettingsHelper::setAccessLockOn(bool on, bool shouldPersist, CompletionHandler completionHandler) {
  static const LockSetting kSetting{
      "access_lock", &CallSettings::set_access_lock, &CallSettings::access_lock, &StoredSettings::set_access_lock,
      7332, 7333, 7341, 7342,
      [](const char* v) { EUK_LOG_INFO("Successfully set access lock to: %@", v); },
      [](const Error& e) { EUK_LOG_ERROR("Failed to update the access lock with error: %@", e.description()); }};
  setLock(kSetting, on, shouldPersist, std::move(completionHandler));
}

void WDFCallSettingsHelper::setJoinBeforeHostLockOn(bool on, bool shouldPersist,
                                                    CompletionHandler completionHandler) {
  static const LockSetting kSetting{
      "allow_joining_before_host", &CallSettings::set_allow_joining_before_host,
      &CallSettings::allow_joining_before_host, &StoredSettings::set_allow_joining_before_host,
      9700, 9701, 9702, 9703,
      [](const char* v) { EUK_LOG_INFO("Successfully set join before host to: %@", v); },
      [](const Error& e) { EUK_LOG_ERROR("Failed to update join before host with error: %@", e.description()); }};
  setLock(kSetting, on, shouldPersist, std::move(completionHandler));
}

void WDFCallSettingsHelper::setChatLockOn(bool on, bool shouldPersist, CompletionHandler completionHandler) {
  static const LockSetting kSetting{
      "chat_lock", &CallSettings::set_chat_lock, &CallSettings::chat_lock, &StoredSettings::set_chat_lock,
      7336, 7337, 7345, 7346,
      [](const char* v) { EUK_LOG_INFO("Successfully set chat lock to: %@", v); },
      [](const Error& e) { EUK_LOG_ERROR("Failed to update the chat lock with error: %@", e.description()); }};
  setLock(kSetting, on, shouldPersist, std::move(completionHandler));
}

void WDFCallSettingsHelper::setPresentLockOn(bool on, bool shouldPersist, CompletionHandler completionHandler) {
  static const LockSetting kSetting{
      "present_lock", &CallSettings::set_present_lock, &CallSettings::present_lock,
      &StoredSettings::set_present_lock, 7334, 7335, 7343, 7344,
      [](const char* v) { EUK_LOG_INFO("Successfully set present lock to: %@", v); },
      [](const Error& e) { EUK_LOG_ERROR("Failed to update the present lock with error: %@", e.description()); }};
  setLock(kSetting, on, shouldPersist, std::move(completionHandler));
}

void WDFCallSettingsHelper::setAudioLockOn(bool on, CompletionHandler completionHandler) {
  static const LockSetting kSetting{
      "audio_lock", &CallSettings::set_audio_lock, &CallSettings::audio_lock, nullptr, 8192, 8193, 8196, 8197,
      [](const char* v) { EUK_LOG_INFO("Successfully set audio lock to: %@", v); },
      [](const Error& e) { EUK_LOG_ERROR("Failed to update the audio lock with error: %@", e.description()); }};
  setLock(kSetting, on, false, std::move(completionHandler));
}

void WDFCallSettingsHelper::setVideoLockOn(bool on, CompletionHandler completionHandler) {
  static const LockSetting kSetting{
      "video_lock", &CallSettings::set_video_lock, &CallSettings::video_lock, nullptr, 8194, 8195, 8198, 8199,
      [](const char* v) { EUK_LOG_INFO("Successfully set video lock to: %@", v); },
      [](const Error& e) { EUK_LOG_ERROR("Failed to update the video lock with error: %@", e.description()); }};
  setLock(kSetting, on, false, std::move(completionHandler));
}

void WDFCallSettingsHelper::setReactionsLockOn(bool on, bool shouldPersist, CompletionHandler completionHandler) {
  static const LockSetting kSetting{
      "reactions_lock", &CallSettings::set_reactions_lock, &CallSettings::reactions_lock,
      &StoredSettings::set_reactions_lock, 8990, 8991, 8992, 8993,
      [](const char* v) { EUK_LOG_INFO("Successfully set reactions lock to: %@", v); },
      [](const Error& e) { EUK_LOG_ERROR("Failed to update the reactions lock with error: %@", e.description()); }};
  setLock(kSetting, on, shouldPersist, std::move(completionHandler));
}

Promise<Void> WDFCallSettingsHelper::setHostManagementOn(bool on, bool shouldPersist) {
  static const LockSetting kSetting{
      "moderation_enabled", &CallSettings::set_moderation_enabled, &CallSettings::moderation_enabled,
      &StoredSettings::set_moderation_enabled, 7929, 7930, 7931, 7932,
      [](const char* v) { EUK_LOG_INFO("Successfully set host management to: %@", v); },
      [](const Error& e) {
        EUK_LOG_ERROR("Failed to update the host management lock with error: %@", e.description());
      }};
  Promise<Void> promise;
  setLock(kSetting, on, shouldPersist, [promise](std::optional<Error> error) {
    if (error) {
      promise.reject(std::move(*error));
    } else {
      promise.resolve();
    }
  });
  return promise;
}

void WDFCallSettingsHelper::setLock(const LockSetting& setting, bool on, bool shouldPersist,
                                    CompletionHandler completionHandler) {
  CallSettings callSettings;
  (callSettings.*setting.setCall)(on);
  StoredSettings stored;
  if (setting.setStored && shouldPersist) (stored.*setting.setStored)(on);
  // The audio and video locks still carry an empty stored-settings message,
  // which their mask leaves out.
  const bool sendsStored = !setting.setStored || shouldPersist;
  const bool persisted = setting.setStored && shouldPersist;
  updateCallSettings(
      callSettings, sendsStored ? &stored : nullptr, WDFCallSettingsMask(setting.field, persisted),
      [weakSelf = weak_from_this(), &setting, on, completionHandler = std::move(completionHandler)](
          WDFMeetingSpaceRef space, std::optional<Error> error) {
        auto self = weakSelf.lock();
        if (self && !WDFCallSettingsIsMissingSpace(error)) {
          if (error) {
            setting.logFailure(*error);
          } else {
            const bool value = space ? (space->call_info().settings().*setting.getCall)() : on;
            setting.logSuccess(WDFCallSettingsOnOff(value));
          }
          int32_t impression = on ? (error ? setting.onFailure : setting.onSuccess)
                                  : (error ? setting.offFailure : setting.offSuccess);
          if (self->impressionReporter_) self->impressionReporter_->reportImpression(impression);
        }
        if (completionHandler) completionHandler(std::move(error));
      });
}

void WDFCallSettingsHelper::setAccessType(int32_t accessType, bool shouldPersist,
                                          CompletionHandler completionHandler) {
  CallSettings callSettings;
  StoredSettings stored;
  // Raw values pass unchanged: the enum is open.
  callSettings.set_access_type(static_cast<v1::AccessType>(accessType));
  if (shouldPersist) stored.set_access_type(static_cast<v1::AccessType>(accessType));
  updateCallSettings(callSettings, shouldPersist ? &stored : nullptr,
                     WDFCallSettingsMask("access_type", shouldPersist),
                     [weakSelf = weak_from_this(), accessType, completionHandler = std::move(completionHandler)](
                         WDFMeetingSpaceRef, std::optional<Error> error) {
                       auto self = weakSelf.lock();
                       if (self && !WDFCallSettingsIsMissingSpace(error)) {
                         if (error) {
                           EUK_LOG_ERROR("Failed to update the access type with error: %@", error->description());
                         } else {
                           EUK_LOG_INFO("Successfully set access type to: %d", accessType);
                         }
                         self->logAccessTypeImpression(accessType, !error);
                       }
                       if (completionHandler) completionHandler(std::move(error));
                     });
}

void WDFCallSettingsHelper::updateCallSettings(const CallSettings& callSettings,
                                               const StoredSettings* persistentSettings,
                                               std::vector<std::string> updateMaskPaths,
                                               UpdateCompletionHandler completionHandler) {
  WDFMeetingSpaceRef current = spaceCollection_ ? spaceCollection_->resource() : nullptr;
  if (!current || current->meeting_space_id().empty()) {
    EUK_LOG_ERROR("Do not have a meeting space ID. Cannot update the call settings.");
    if (completionHandler) completionHandler(nullptr, Error(kWDFMeetingSpaceIDMissingErrorDomain, -1));
    return;
  }
  v1::MeetingSpace update;
  update.set_meeting_space_id(current->meeting_space_id());
  *update.mutable_call_info()->mutable_settings() = callSettings;
  if (persistentSettings) *update.mutable_settings() = *persistentSettings;
  spaceCollection_->update(update, std::move(updateMaskPaths),
                           [completionHandler = std::move(completionHandler)](WDFMeetingSpaceRef space,
                                                                              std::optional<Error> error) {
                             if (completionHandler) completionHandler(std::move(space), std::move(error));
                           });
}

void WDFCallSettingsHelper::logAccessTypeImpression(int32_t accessType, bool success) {
  if (!v1::AccessType_IsValid(accessType)) {
    EUK_LOG_ERROR("Received unrecognized which is not supported");
    return;
  }
  std::vector<int32_t> impressions;
  // Each open level also counts as the stricter levels below it.
  switch (accessType) {
    case v1::ACCESS_TYPE_UNSPECIFIED:
      EUK_LOG_ERROR("Received unspecified which is not a handled type");
      return;
    case v1::ACCESS_TYPE_OPEN:
      impressions = success ? std::vector<int32_t>{10074, 10076, 10078} : std::vector<int32_t>{10075, 10077, 10079};
      break;
    case v1::ACCESS_TYPE_TRUSTED:
      impressions = success ? std::vector<int32_t>{10076, 10078} : std::vector<int32_t>{10077, 10079};
      break;
    case v1::ACCESS_TYPE_RESTRICTED:
      impressions = {success ? 10078 : 10079};
      break;
    default:
      break;
  }
  if (!impressionReporter_) return;
  for (int32_t impression : impressions) impressionReporter_->reportImpression(impression);
}
