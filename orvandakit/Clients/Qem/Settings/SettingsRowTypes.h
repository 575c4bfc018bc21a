#pragma once

// The least of the host's settings screen that the meeting client's rows
// need: row objects, sections, the footer, the settings list screen and the
// host services around it. The host shell builds the full forms.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/ServiceRegistry/SRLAPI.h"

namespace qem_settings_deps {

struct QEMSettingsVisualElementParams {
  int64_t elementID = 0;
  bool operator==(const QEMSettingsVisualElementParams&) const = default;
};

struct QEMSettingsIconConfiguration {
  // The standard look.
  static QEMSettingsIconConfiguration defaultConfiguration() { return {}; }
  std::string image;
  // A colour value ("#34A853") or a colour-scheme token.
  std::string backgroundColor;
};

class QEMSettingsItem {
 public:
  virtual ~QEMSettingsItem() = default;
  std::string title;
  std::optional<std::string> subtitle;
  std::optional<QEMSettingsIconConfiguration> iconConfiguration;
  std::optional<QEMSettingsVisualElementParams> visualElementParams;
};

struct QEMSettingsToggleItemResult {
  bool isOn = false;
  // Puts the switch back.
  std::function<void()> cancel;
};

class QEMSettingsToggleItem : public QEMSettingsItem {
 public:
  bool isOn = false;
  std::function<void(const QEMSettingsToggleItemResult&)> onToggle;
  std::optional<QEMSettingsVisualElementParams> toggleOnVisualElementParams;
  std::optional<QEMSettingsVisualElementParams> toggleOffVisualElementParams;
};

class QEMSettingsNavigationItem : public QEMSettingsItem {
 public:
  std::function<void()> onSelection;
};

struct QEMSettingsSection {
  explicit QEMSettingsSection(std::vector<std::shared_ptr<QEMSettingsItem>> items) : items(std::move(items)) {}
  std::vector<std::shared_ptr<QEMSettingsItem>> items;
};

class QEMSettingsFooterView {
 public:
  explicit QEMSettingsFooterView(std::string text) : text(std::move(text)) {}
  void setTappableSubstring(std::string substring, std::function<void()> handler) {
    tappableSubstring = std::move(substring);
    tapHandler = std::move(handler);
  }
  std::string text;
  std::string tappableSubstring;
  std::function<void()> tapHandler;
};

// A settings list screen.
class QEMSettingsViewController {
 public:
  virtual ~QEMSettingsViewController() = default;
  std::string title;
  std::vector<QEMSettingsSection> sections;
  void reloadWithSections(std::vector<QEMSettingsSection> newSections) { sections = std::move(newSections); }
};

class QEMSettingsUIService {
 public:
  virtual ~QEMSettingsUIService() = default;
  virtual std::shared_ptr<QEMSettingsViewController> settingsViewController() = 0;
};

class QEMSettingsRootUIService {
 public:
  virtual ~QEMSettingsRootUIService() = default;
  virtual void reloadSettingsRootViewController() = 0;
};

class QEMSettingsLoggerService {
 public:
  virtual ~QEMSettingsLoggerService() = default;
  virtual void logLimitCallsDataUsageSettingChanged() = 0;
  virtual void logReportCallsAdditionalDiagnosticsSettingChanged() = 0;
  virtual void logRingingSettingChanged() = 0;
};

class QEMCommonSettingsProvider {
 public:
  virtual ~QEMCommonSettingsProvider() = default;
  // The host's usage-identifier row.
  virtual std::shared_ptr<QEMSettingsItem> zintraIDSettingsItem() = 0;
};

class QEMSettingsNavigationService {
 public:
  virtual ~QEMSettingsNavigationService() = default;
  virtual bool navigateToViewController(const std::shared_ptr<QEMSettingsViewController>& viewController) = 0;
};

// Media permissions (microphone is media kind 1; authorised is state 3).
class PermissionManager {
 public:
  static constexpr int64_t kMediaKindMicrophone = 1;
  static constexpr int64_t kStateAuthorized = 3;
  virtual ~PermissionManager() = default;
  virtual int64_t authorizationState(int64_t mediaKind) const = 0;
  // Asks the user (with the prompt); |completion| gets the resulting state on
  // any thread.
  virtual void requestAccess(int64_t mediaKind, std::function<void(int64_t state)> completion) = 0;
};

// Motion permission states: 3 denied, 4 dismissed, 5 not determined, 6 granted.
class MotionService {
 public:
  virtual ~MotionService() = default;
  // None when the state cannot be read.
  virtual std::optional<int64_t> motionPermissionStatus() const = 0;
};

class TUORingingSettingManager {
 public:
  virtual ~TUORingingSettingManager() = default;
  virtual bool isRingingEnabled() const = 0;
  virtual void setIsRingingEnabled(bool enabled) = 0;
};

class AVPictureInPictureControllerFactory {
 public:
  virtual ~AVPictureInPictureControllerFactory() = default;
  virtual bool isPictureInPictureSupported() const = 0;
};

// Opens the app's page in the system settings.
class SystemSettingsOpener {
 public:
  virtual ~SystemSettingsOpener() = default;
  virtual void openAppSettings() = 0;
};

}  // namespace qem_settings_deps

SRL_API_DECLARATION(qem_settings_deps::QEMSettingsUIService, "QEMSettingsUIService", SRLScopeTypeApplication, false,
                    false);
SRL_API_DECLARATION(qem_settings_deps::QEMSettingsRootUIService, "QEMSettingsRootUIService", SRLScopeTypeAccount,
                    false, false);
SRL_API_DECLARATION(qem_settings_deps::QEMSettingsLoggerService, "QEMSettingsLoggerService", SRLScopeTypeAccount,
                    false, false);
SRL_API_DECLARATION(qem_settings_deps::QEMCommonSettingsProvider, "QEMCommonSettingsProvider", SRLScopeTypeAccount,
                    false, false);
SRL_API_DECLARATION(qem_settings_deps::QEMSettingsNavigationService, "QEMSettingsNavigationService",
                    SRLScopeTypeApplication, false, false);
SRL_API_DECLARATION(qem_settings_deps::PermissionManager, "PermissionManager", SRLScopeTypeApplication, false, false);
SRL_API_DECLARATION(qem_settings_deps::MotionService, "MotionService", SRLScopeTypeApplication, false, false);
SRL_API_DECLARATION(qem_settings_deps::TUORingingSettingManager, "TUORingingSettingManager", SRLScopeTypeAccount, false,
                    false);
SRL_API_DECLARATION(qem_settings_deps::AVPictureInPictureControllerFactory, "AVPictureInPictureControllerFactory",
                    SRLScopeTypeApplication, false, false);
SRL_API_DECLARATION(qem_settings_deps::SystemSettingsOpener, "SystemSettingsOpener", SRLScopeTypeApplication, false,
                    false);
