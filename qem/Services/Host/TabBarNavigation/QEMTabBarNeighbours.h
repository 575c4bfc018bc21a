#pragma once

// The least of the services of other subsystems the tab bar calls that no
// module declares yet. They live under a namespace of their own until their
// subsystems declare them, so they cannot clash with those declarations.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "app/ServiceRegistry/SRLAPI.h"
#include "logging/HUVVisualElements.h"
#include "platform/ui/Color.h"
#include "platform/ui/ViewController.h"
#include "qem/Services/AppConfiguration/QEMAppAvailabilityService.h"

namespace qem_tabbar_deps {

// The host's brand colours of the bottom bar.
class QEMColorScheme {
 public:
  virtual ~QEMColorScheme() = default;
  // Selected tab tint.
  virtual platform::ui::Color bottomNavigationBarPrimaryColor() const = 0;
  // Bar background and badge border.
  virtual platform::ui::Color bottomNavigationBarBackgroundColor() const = 0;
};

// Makes the root interaction-logging element of an account.
class QEMClientVisualElementService {
 public:
  virtual ~QEMClientVisualElementService() = default;
  virtual std::shared_ptr<HUVClientVisualElement> rootCveWithVisualElementID(int32_t visualElementID) = 0;
};

// Optional: switches on the bottom bar's performant shadow.
class QEMVellorNewShadowFeatureService {
 public:
  virtual ~QEMVellorNewShadowFeatureService() = default;
  virtual bool enabled() const = 0;
};

// The availability service of a toggle-capable host: its values are known
// only after the enablement states are set. Optional; not bound in this
// product.
class QEMProtectedAppAvailabilityService : public QEMAppAvailabilityService {
 public:
  virtual void executeBlockAfterEnablementStatesSet(std::function<void()> block) = 0;
};

// Capabilities of the host upgrade and performance services beyond what the
// start-up services declare; found with dynamic_cast on those services.
class QEMHostUpgradeHardBricking {
 public:
  virtual ~QEMHostUpgradeHardBricking() = default;
  // The blocking screen shown in place of |tab| while the app must be updated.
  virtual platform::ui::ViewController::Ptr hardBrickingVCForTab(int64_t tab, bool shouldShowAppBar) = 0;
};
class QEMTabSwitchPerformanceMonitoring {
 public:
  virtual ~QEMTabSwitchPerformanceMonitoring() = default;
  virtual void qemWillSwitchToTab(int64_t tab, bool atRoot, int64_t fromTab) = 0;
};

}  // namespace qem_tabbar_deps

SRL_API(qem_tabbar_deps::QEMColorScheme, SRLScopeTypeApplication);
SRL_API(qem_tabbar_deps::QEMClientVisualElementService, SRLScopeTypeAccount);
SRL_API(qem_tabbar_deps::QEMVellorNewShadowFeatureService, SRLScopeTypeApplication);
SRL_API(qem_tabbar_deps::QEMProtectedAppAvailabilityService, SRLScopeTypeAccount);

// Sets an upload parameter of the older crash helper (value, key). The
// process entry installs the crash helper's setter; without one the value
// is dropped.
using QEMBreakpadUploadParameterSetter = std::function<void(const std::string& value, const std::string& key)>;
void QEMSetBreakpadUploadParameterSetter(QEMBreakpadUploadParameterSetter setter);
void QEMSetBreakpadUploadParameter(const std::string& value, const std::string& key);

// The bottom bar's performant shadow, a setting of the whole bar class.
void QEMSetBottomNavigationBarPerformantShadowEnabled(bool enabled);
bool QEMBottomNavigationBarPerformantShadowEnabled();
